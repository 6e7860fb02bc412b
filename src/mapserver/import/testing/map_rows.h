#pragma once

// The rows of a map folder, for comparing two imports.

#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QStringList>

#include <map>
#include <utility>

namespace korvian::mapserver::testing {

// Every row of every table of one database file, sorted, per table.
inline std::map<QString, QStringList> tableRows(const QString& file) {
  std::map<QString, QStringList> rows;
  dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file, false, true);
  for (int i = 0; i < db.TableDefs().Count(); ++i) {
    const QString table = db.TableDefs().Item(i).Name();
    QStringList& lines = rows[table];
    dao::Recordset all = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::dbOpenForwardOnly);
    for (; !all.Eof(); all.MoveNext()) {
      QStringList fields;
      for (int f = 0; f < all.FieldCount(); ++f) fields << all.Fields(f).toString();
      lines << fields.join(u'|');
    }
    lines.sort();
  }
  db.Close();
  return rows;
}

// Every row of every table but the file's own info rows, sorted, per file.
inline std::map<QString, QStringList> allRows(const QString& folder) {
  std::map<QString, QStringList> rows;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.mdb")})) {
    for (auto& [table, lines] : tableRows(QDir(folder).filePath(name))) {
      if (table != QLatin1String("InfoDB")) rows[name + u'/' + table] = std::move(lines);
    }
  }
  return rows;
}

}  // namespace korvian::mapserver::testing
