#pragma once

#include "platform/dao/handles/table_def.h"
#include "platform/dao/storage/schema.h"

#include <memory>
#include <vector>

namespace korvian::dao::detail {

class DatabaseState;

struct FieldState {
  FieldLayout layout;
  std::weak_ptr<TableState> table;  // set while the field belongs to a table definition
};

struct IndexState {
  IndexLayout layout;
  std::vector<Field> fields;
};

// A table definition; appended when database is set (its changes then go to the file).
struct TableState {
  QString name;
  std::vector<Field> fields;
  std::vector<Index> indexes;
  std::shared_ptr<DatabaseState> database;

  bool appended() const { return database != nullptr; }
  TableLayout layout() const;
};

}  // namespace korvian::dao::detail
