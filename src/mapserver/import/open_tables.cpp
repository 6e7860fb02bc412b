/*
 * Keeps recordsets open under database name plus table, so lookups in one batch reuse them, and
 * seeks a key to choose between edit and add.
 */
#include "mapserver/import/open_tables.h"

namespace korvian::mapserver {

dao::Recordset& OpenTables::get(dao::Database& db, const QString& table, const QString& index) {
  // The index is not part of the key: it is set on opening only.
  dao::Recordset& recordset = tables_[db.Name() + u'|' + table];
  if (!recordset.IsOpen()) {
    recordset = db.OpenRecordset(table);
    if (!index.isEmpty()) recordset.setIndex(index);
  }
  return recordset;
}

void OpenTables::closeAll() {
  for (auto& [key, recordset] : tables_) {
    if (recordset.IsOpen()) recordset.Close();
  }
  tables_.clear();
}

bool editOrAdd(dao::Recordset& table, const QVariant& key) {
  table.Seek(QStringLiteral("="), {key});
  if (!table.NoMatch()) {
    table.Edit();
    return true;
  }
  table.AddNew();
  return false;
}

}  // namespace korvian::mapserver
