#pragma once

#include "platform/dao/storage/dao_types.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/sqlite_statement.h"

#include <QVariant>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::dao::detail {

class DatabaseState;

// The shared state behind Recordset handles. Only a forward-only recordset over more rows than
// it reads ahead keeps its query running between calls (until its end); the others hold no
// read snapshot, so every move, seek and count sees the file's latest commits. Table-type recordsets read a few rows ahead and
// drop them once the file changed.
// Opening and moving: recordset_state.cpp, table-type walking and Seek: recordset_table.cpp,
// dynaset, snapshot and forward-only rows: recordset_rows.cpp.
class RecordsetState {
 public:
  enum class Kind { Table, Dynaset, Static, ForwardOnly };

  static std::shared_ptr<RecordsetState> open(const std::shared_ptr<DatabaseState>& database, const QString& source,
                                              RecordsetType type, int options, const QVariantList& params);
  ~RecordsetState();

  Kind kind() const { return kind_; }
  const QString& name() const { return name_; }
  bool isOpen() const { return open_; }
  bool updatable() const { return updatable_; }
  bool eof() const;
  bool bof() const;
  bool noMatch() const;
  int editMode() const;

  int fieldCount() const;
  int fieldPosition(const QString& name) const;  // 3265 when missing
  const FieldLayout& field(int column) const;
  QVariant value(int column) const;
  void setValue(int column, const QVariant& value);

  void moveFirst();
  void moveLast();
  void moveNext();
  void movePrevious();

  void addNew();
  void edit();
  void update();
  void cancelUpdate();
  void deleteCurrent();

  QString indexName() const;
  void setIndex(const QString& name);
  void seek(const QString& comparison, const QVariantList& key);

  long long recordCount();
  void close();

 private:
  RecordsetState(std::shared_ptr<DatabaseState> database, Kind kind, QString name);
  void requireOpen() const;
  Connection& connection() const;
  void requireUpdatable() const;

  void openTable(const QString& table, bool readOnly, int options);
  void openDynaset(const QString& table, const QString& sql, const QVariantList& params, bool readOnly);
  // Announces the tables a statement of the recordset reads and writes while it is open.
  void useTables(const TablesTouched& touched);
  void openQuery(const QString& sql, const QVariantList& params);

  // Table-type walking in the current index order.
  QStringList orderColumns() const;
  std::vector<int> keyColumns() const;
  void walkFromEnd(bool forward);
  void walkFromCurrent(bool forward);
  void readAhead(sqlite3_stmt* statement, bool forward);
  void takeAhead();
  void dropAhead();
  bool aheadUsable(bool forward);
  void moveTable(bool forward);
  void loadRow(sqlite3_stmt* statement);
  void loadRow(qint64 rowid, std::vector<QVariant> values);
  void clearPosition(bool atEnd);
  sqlite3_stmt* cachedStatement(const QString& key, const std::function<QString()>& sql);
  QString selectColumns() const;
  void stepQuery();
  std::optional<std::vector<QVariant>> nextQueryRow();  // nullopt (and the query gone) at its end
  bool fetchDynasetRow();
  void moveDynaset(long long position, int direction);
  long long rowsSize() const;  // Dynaset and Static: the rows to move in

  void insertBuffer();
  void updateBuffer();

  std::shared_ptr<DatabaseState> database_;
  Kind kind_;
  QString name_;
  bool open_ = true;
  bool updatable_ = false;
  TableLayout table_;                // Table and Dynaset
  std::vector<FieldLayout> fields_;  // the columns as read
  std::vector<bool> typed_;        // whether fields_[i] is a table column's definition

  std::vector<QVariant> current_;
  qint64 rowid_ = 0;
  bool hasCurrent_ = false;
  bool hasPosition_ = false;  // current_ holds the key of the place (also after Delete)
  bool eof_ = false;
  bool bof_ = false;
  bool noMatch_ = false;

  int editMode_ = 0;
  std::vector<QVariant> buffer_;

  // The uses of tables announced to other processes (deny options) while open.
  std::vector<TableUse> uses_;
  // Table: current index and the rows read ahead in the walking direction (forward-only: the
  // rows of the query read ahead).
  int index_ = -1;
  struct AheadRow {
    qint64 rowid;
    std::vector<QVariant> values;
  };
  std::deque<AheadRow> ahead_;
  bool aheadForward_ = true;
  bool aheadReachesEnd_ = false;  // no rows beyond ahead_
  Connection::ChangeStamp aheadStamp_;
  std::unordered_map<QString, StatementPtr> statements_;
  // Dynaset: row ids fixed at opening, the place in them; deleted rows are 0.
  std::vector<qint64> keys_;
  long long position_ = -1;
  StatementPtr fetch_;
  // Static: the rows read at opening.
  std::vector<std::vector<QVariant>> rows_;
  // ForwardOnly: the running query.
  StatementPtr query_;
  long long rowsRead_ = 0;

  StatementPtr insert_;
  StatementPtr update_;
  StatementPtr delete_;
};

}  // namespace korvian::dao::detail
