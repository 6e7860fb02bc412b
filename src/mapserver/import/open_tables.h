#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

#include <map>

namespace korvian::mapserver {

// Table-type recordsets of one writer batch, each opened once per database and table with its
// index set; a recordset whose database was closed meanwhile is opened again.
class OpenTables {
 public:
  dao::Recordset& get(dao::Database& db, const QString& table, const QString& index);
  void closeAll();

 private:
  std::map<QString, dao::Recordset> tables_;
};

// Positions on the row with key in the recordset's index and begins its edit, or begins a new
// row; true when the row existed.
bool editOrAdd(dao::Recordset& table, const QVariant& key);

// A text cut to a column's width.
inline QString fitted(const QString& text, int width) { return text.left(width); }

}  // namespace korvian::mapserver
