/*
 * Builds the four-table traffic database in a temporary file and puts it in the place of the
 * target in one step. Each table is described by a TableDefinition, created with its indexes and
 * then filled from the matching rows of the content. The target is probed for other users before
 * the work and again just before the swap. Database errors during the build are turned into
 * WriteError, and each failure path after the build has begun removes the temporary files.
 */
#include "main/traffic/tmcdb/tmc_db_writer.h"

#include "common/files/durable_replace.h"
#include "common/vb/vb_error.h"
#include "main/traffic/tmcdb/event_lists.h"
#include "main/traffic/tmcdb/location_list.h"
#include "platform/dao/handles/dao.h"

#include <QFile>

#include <span>
#include <tuple>

#include <unistd.h>

namespace korvian::tmcdb {

namespace {

// Rows between two calls of Idle and two progress lines: 12000 rows report at 5000 and 10000, then
// once more with the total.
constexpr std::size_t kRowsPerCommit = 5000;

struct ColumnDef {
  QString name;
  dao::DataType type;
  int width;
};

struct TableDefinition {
  QString name;
  std::vector<ColumnDef> columns;
  // Indexes: name, fields, unique.
  std::vector<std::tuple<QString, QStringList, bool>> indexes;
};

dao::DataType pointType(PointValue kind) {
  switch (kind) {
    case PointValue::Text:
      return dao::dbText;
    case PointValue::Flag:
      return dao::dbInteger;
    case PointValue::Code:
    case PointValue::Coordinate:
      return dao::dbLong;
  }
  return dao::dbLong;
}

std::vector<ColumnDef> pointColumns() {
  std::vector<ColumnDef> columns;
  for (const PointColumn& c : kPointColumns) {
    const dao::DataType type = pointType(c.kind);
    // Text columns get 255 characters; the number types carry no width of their own and pass 0.
    columns.push_back({QString::fromLatin1(c.name), type, type == dao::dbText ? 255 : 0});
  }
  return columns;
}

std::vector<ColumnDef> listColumns(std::span<const ListColumn> list) {
  std::vector<ColumnDef> columns;
  for (const ListColumn& c : list) {
    columns.push_back({QString::fromLatin1(c.name), c.type, c.width});
  }
  return columns;
}

void createTable(dao::Database& db, const TableDefinition& definition) {
  dao::TableDef td = db.CreateTableDef(definition.name);
  for (const ColumnDef& c : definition.columns) {
    td.AppendField(c.name, c.type, c.width);
  }
  // The table joins the database before its indexes are made. Each index in turn gets its fields
  // and its unique flag before it is appended.
  db.TableDefs().Append(td);
  for (const auto& [name, fields, unique] : definition.indexes) {
    dao::Index index = td.CreateIndex(name);
    for (const QString& field : fields) {
      index.Fields().Append(index.CreateField(field));
    }
    index.setUnique(unique);
    td.Indexes().Append(index);
  }
}

void fillTable(dao::Database& db, const TableDefinition& definition, const std::vector<QVariantList>& rows,
               const std::function<void(const QString&)>& progress) {
  QStringList names;
  QStringList marks;
  for (const ColumnDef& c : definition.columns) {
    // The brackets are needed for names such as "Text (German)", which hold a space and
    // parentheses.
    names.append(QLatin1Char('[') + c.name + QLatin1Char(']'));
    marks.append(QStringLiteral("?"));
  }
  const QString sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(definition.name, names.join(u','), marks.join(u','));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Values are bound by position, so a row must have the order of definition.columns. Quotes in
    // a text need no escaping this way.
    db.Execute(sql, rows[i]);
    if ((i + 1) % kRowsPerCommit == 0) {
      dao::DBEngine::instance().Idle();
      if (progress) {
        progress(QStringLiteral("%1: %2 of %3 rows").arg(definition.name).arg(i + 1).arg(rows.size()));
      }
    }
  }
  if (progress) {
    progress(QStringLiteral("%1: %2 rows").arg(definition.name).arg(rows.size()));
  }
}

// Refuses while a process holds path open; a file that cannot be read at all does not count.
void refuseWhileHeld(const QString& path, const QString& password) {
  if (!QFile::exists(path)) {
    return;
  }
  try {
    // Asks for exclusive, read-only access, which cannot be had while someone else has the
    // database open.
    dao::Database db = dao::DBEngine::instance().OpenDatabase(path, true, true, QStringLiteral(";PWD=") + password);
    db.Close();
  } catch (const VbError& e) {
    // Only these numbers count as "in use". Other errors are dropped on purpose: a damaged file or
    // one with another password may still be replaced.
    if (e.number() == 3045 || e.number() == 3356 || e.number() == 3006) {
      throw WriteError(QStringLiteral("%1 is in use by another program; end it and run tmcdb again").arg(path));
    }
  }
}

void removeWithSideFiles(const QString& path) {
  // The empty suffix stands for the file itself. Names that do not exist are passed over, as the
  // result of remove is not looked at.
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
    QFile::remove(path + QLatin1String(suffix));
  }
}

}  // namespace

void writeTmcDatabase(const QString& target, const QString& password, const TmcDbContent& content,
                      const std::function<void(const QString&)>& progress) {
  refuseWhileHeld(target, password);
  // The rows are held by pointer and not copied; content outlives the table list because the
  // caller owns it for the whole call.
  const std::vector<std::pair<TableDefinition, const std::vector<QVariantList>*>> tables{
      {{QStringLiteral("POINTS"), pointColumns(),
        {{QStringLiteral("LOCATIONCODE"), {QStringLiteral("LOCATIONCODE")}, true},
         {QStringLiteral("AREA_REFERENCE"), {QStringLiteral("AREA_REFERENCE")}, false}}},
       &content.points},
      {{QStringLiteral("EVENTLIST"), listColumns(kEventColumns), {{QStringLiteral("Code"), {QStringLiteral("Code")}, true}}},
       &content.events},
      {{QStringLiteral("INFORMATION"), listColumns(kInformationColumns),
        {{QStringLiteral("Event"), {QStringLiteral("Event")}, true}}},
       &content.information},
      {{QStringLiteral("SUBTYPES"), listColumns(kSubtypeColumns),
        {{QStringLiteral("CLASS"), {QStringLiteral("CLASS"), QStringLiteral("TYPE"), QStringLiteral("SUBTYPE")}, true}}},
       &content.subtypes},
  };
  // Lying in the target's folder keeps the rename within one file system, and the process number
  // keeps two runs apart. Leftovers of an earlier process with the same number are cleared first.
  const QString temporary = QStringLiteral("%1.%2.tmp").arg(target).arg(getpid());
  removeWithSideFiles(temporary);
  try {
    dao::Database db = dao::DBEngine::instance().CreateDatabase(
        temporary, QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + password);
    for (const auto& [definition, rows] : tables) {
      createTable(db, definition);
      fillTable(db, definition, *rows, progress);
      dao::DBEngine::instance().Idle();
    }
    db.Close();
  } catch (const VbError& e) {
    // The database handle has already been destroyed by unwinding when this runs, so the files are
    // no longer in use by it.
    removeWithSideFiles(temporary);
    throw WriteError(QStringLiteral("%1: error %2: %3").arg(target).arg(e.number()).arg(e.description()));
  }
  try {
    // Filling the tables takes time in which another program may have opened the target, so the
    // first check alone is not enough.
    refuseWhileHeld(target, password);
  } catch (const WriteError&) {
    removeWithSideFiles(temporary);
    throw;
  }
  // Journal files of an earlier database must not meet the new one.
  QFile::remove(target + QLatin1String("-wal"));
  QFile::remove(target + QLatin1String("-shm"));
  if (!replaceFileDurably(temporary, target)) {
    removeWithSideFiles(temporary);
    throw WriteError(QStringLiteral("%1: cannot be replaced").arg(target));
  }
  // The main file has moved by now; this takes away side files still lying under the temporary
  // name.
  removeWithSideFiles(temporary);
}

}  // namespace korvian::tmcdb
