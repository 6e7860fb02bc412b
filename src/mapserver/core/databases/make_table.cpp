/*
 * Creates the tables of the map databases from the definitions in map_tables and repairs tiles
 * that lack some of them. MakeTable branches on the mode: file modes go through makeFile, the
 * cache mode calls MakeTable again for its parts, and the rest append their tables and then their
 * first rows. Work runs as separate steps, so a failure is counted and the next step still runs.
 * Messages collect in the caller's LastError through SchemaContext, and a new tile's InfoDB note
 * copies that text, so the row is written after the parts.
 */
#include "mapserver/core/databases/make_table.h"

#include "common/files/file_functions.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"
#include "platform/dao/handles/whole_creation.h"

#include <functional>
#include <optional>

namespace korvian::mapserver {
namespace {

const QString kLicenceText = QStringLiteral("OpenStreetMap Datas under Open Database Licence (ODbL) 1.0");
const QString kLicenceSource = QStringLiteral("https://www.openstreetmap.org");
const QString kLicenceLink = QStringLiteral("https://opendatacommons.org/licenses/odbl/1-0/");

// The empty box of a new LevelInfo row: west at +180, north at -90, east at -180, south at +90.
constexpr int kEmptyWest = 18000000;
// Coordinates count 1/100000 degree, so 90 degrees are 9000000. With west above east and north
// below south no point lies inside the box, and taking the minimum or maximum with a first point
// moves both opposite edges onto that point.
constexpr int kEmptyNorth = -9000000;
constexpr int kEmptyEast = -18000000;
constexpr int kEmptySouth = 9000000;

}  // namespace

namespace {

// Appends the column to the table definition (on an appended table this adds the column).
void appendColumn(dao::TableDef& table, const ColumnDefinition& column) {
  // The attributes are set while the field is still detached, because DAO fixes the auto-increment
  // attribute once a field is appended. A width of 0 gives a Text column of 255, as the schema
  // tests expect.
  dao::Field field = table.CreateField(column.name, column.type, column.width);
  if (column.autoIncrement) field.setAttributes(dao::dbAutoIncrField);
  if (column.zeroLength) field.setAllowZeroLength(true);
  table.Fields().Append(field);
}

// Field order counts: an index on (TypNr, WayID) does not match a definition of (WayID, TypNr).
// Names compare without case, as the database engine treats them.
bool sameIndex(dao::Index index, const IndexDefinition& definition) {
  const QStringList fields = index.FieldNames();
  if (index.Primary() != definition.primary || fields.size() != definition.fields.size()) return false;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (fields[i].compare(definition.fields[i], Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

}  // namespace

// The definition is filled in memory first, columns before the indexes that name them, and the
// last line adds the table to the database. An error before that line leaves the database without
// the table.
void AppendTable(dao::Database& db, const TableDefinition& definition) {
  dao::TableDef table = db.CreateTableDef(definition.name);
  for (const ColumnDefinition& column : definition.columns) appendColumn(table, column);
  for (const IndexDefinition& index : definition.indexes) table.AppendIndex(index.name, index.fields, index.primary);
  db.TableDefs().Append(table);
}

namespace {

// The steps of one MakeTable call and the failures among them ("table exists" is none).
class TableSteps {
 public:
  // An existing table does not raise the count, yet the runner still holds its error, so MakeTable
  // reports it in LastError all the same.
  void run(const std::function<void()>& step) {
    if (!steps_.run(step) && steps_.lastError() != dao::errTableExists) ++failures_;
  }
  // Takes over the count of a nested MakeTable without its error text, which that call has already
  // appended to LastError itself.
  void add(int failures) { failures_ += failures; }
  const StepRunner& runner() const { return steps_; }
  int failures() const { return failures_; }

 private:
  StepRunner steps_;
  int failures_ = 0;
};

// The rows a table is made with (the InfoDB row of a new file is written by makeFile).
using StepRun = std::function<void(const std::function<void()>&)>;

// Picks the rows by table name; other tables start empty. The caller passes its own step runner,
// so MakeTable and CompleteTile each handle failures in their own way.
void insertRows(const QString& table, dao::Database& db, const StepRun& run) {
  if (table == QLatin1String("Licence")) {
    run([&] {
      db.Execute(QStringLiteral("INSERT INTO [Licence] VALUES (?,?,?)"),
                 {kLicenceText, kLicenceSource, kLicenceLink});
    });
  } else if (table == QLatin1String("LevelInfo")) {
    for (int level = 1; level <= 15; ++level) {
      // One step for each level: a row refused by the primary key on Level does not keep the
      // others out. The values follow the column order of LevelInfo in map_tables.cpp.
      run([&] {
        db.Execute(QStringLiteral("INSERT INTO [LevelInfo] VALUES (?,?,?,?,?,?)"),
                   {level, kEmptyWest, kEmptyNorth, kEmptyEast, kEmptySouth, 1});
      });
    }
  }
}

dao::Workspace workspaceFor(int mode, const SchemaContext& context) {
  if (mode == kModeNodeTmp && context.importWorkspace) return *context.importWorkspace;
  return dao::DBEngine::instance().Workspaces(0);
}

// A tile holding some of its tables gets through CompleteTile what it lacks (a killed import of
// an earlier version could leave tables without their indexes). One holding none is left as it
// is: it stands for a missing tile (bare_tiles.h).
void completeTile(dao::Database& db, SchemaContext& context, TableSteps& steps) {
  if (db.TableDefs().Count() == 0) return;
  // CompleteTile raises one error however many of its steps fail, so this adds at most one to the
  // count.
  steps.run([&] { CompleteTile(db, context); });
}

// Modes 1 and 15: an existing file is opened as it is (a tile's missing tables made); a new one
// gets its tables.
void makeFile(int mode, dao::Database& db, const QString& fileName, SchemaContext& context,
              TableSteps& steps) {
  dao::Workspace workspace = workspaceFor(mode, context);
  if (DateiExistiert(fileName)) {
    steps.run([&] { db = workspace.OpenDatabase(fileName); });
    if (mode == kModeTile && db.IsOpen()) completeTile(db, context, steps);
    return;
  }
  // The new file takes its name only with every table it gets (whole_creation.h).
  const auto build = [&](dao::Database& built) {
    // The node table is appended directly, because MakeTable with this mode would lead back into
    // makeFile. This database gets no InfoDB row.
    if (mode == kModeNodeTmp) {
      for (const TableDefinition& table : TablesOfMode(kModeNodeTmp)) steps.run([&] { AppendTable(built, table); });
      return;
    }
    for (int part : PartsOfMode(mode)) steps.add(MakeTable(part, built, {}, context));
    // Runs after the parts, since one of them makes InfoDB and their messages belong in the note.
    // With an empty LastError the note is a single space.
    steps.run([&] {
      InsertInfoRow(built, context.serverVersion, context.today, QStringLiteral("Create"),
                    context.lastError + QLatin1Char(' '));
    });
  };
  // Failures inside build are caught by its own steps, so this step fails when the creation or the
  // opening itself does. The finished file is then opened through the workspace chosen above.
  steps.run([&] {
    dao::CreateDatabaseWhole(fileName, QString::fromLatin1(dao::dbLangGeneral), build);
    db = workspace.OpenDatabase(fileName);
  });
}

}  // namespace

void CompleteTile(dao::Database& db, SchemaContext& context) {
  StepRunner steps;
  std::optional<VbError> first;
  const auto run = [&](const std::function<void()>& step) {
    // The step runs before first is looked at, so later steps are still tried after a failure
    // while the earliest error is kept.
    if (steps.run(step) || first) return;
    first.emplace(steps.lastError(), steps.lastErrorDescription());
  };
  for (const int part : PartsOfMode(kModeTile)) {
    for (const TableDefinition& definition : TablesOfMode(part)) {
      if (!db.TableDefs().Contains(definition.name)) {
        run([&] { AppendTable(db, definition); });
        insertRows(definition.name, db, run);
        if (definition.name == QLatin1String("InfoDB")) {
          run([&] { InsertInfoRow(db, context.serverVersion, context.today, QStringLiteral("Create"), QString()); });
        }
        // A table made just now already has its columns and indexes from AppendTable.
        continue;
      }
      dao::TableDef table = db.TableDefs()(definition.name);
      // Columns come before indexes, because a missing index may name a missing column. Columns
      // are matched by name alone.
      for (const ColumnDefinition& column : definition.columns) {
        if (!table.Fields().Contains(column.name)) run([&] { appendColumn(table, column); });
      }
      for (const IndexDefinition& index : definition.indexes) {
        if (table.Indexes().Contains(index.name)) {
          if (sameIndex(table.Indexes()(index.name), index)) continue;
          // The old index has to go first, as a table cannot hold two indexes of one name.
          run([&] { table.Indexes().Delete(index.name); });
        }
        run([&] { table.AppendIndex(index.name, index.fields, index.primary); });
      }
    }
  }
  if (first) throw *first;
}

// Applies the same tests as CompleteTile without changing anything, and stops at the first
// difference. Rows are not looked at.
bool IsWholeTile(dao::Database& db) {
  for (const int part : PartsOfMode(kModeTile)) {
    for (const TableDefinition& definition : TablesOfMode(part)) {
      if (!db.TableDefs().Contains(definition.name)) return false;
      dao::TableDef table = db.TableDefs()(definition.name);
      for (const ColumnDefinition& column : definition.columns) {
        if (!table.Fields().Contains(column.name)) return false;
      }
      for (const IndexDefinition& index : definition.indexes) {
        if (!table.Indexes().Contains(index.name) || !sameIndex(table.Indexes()(index.name), index)) return false;
      }
    }
  }
  return true;
}

void InsertInfoRow(dao::Database& db, const QString& version, const QDate& day,
                   const QString& status, const QString& note) {
  // Midnight in UTC keeps the stored day independent of the machine's time zone. Both date columns
  // get this value.
  const QDateTime date(day, QTime(0, 0), Qt::UTC);
  // Bound parameters let a note with quotation marks, such as an error text, be stored as it is.
  db.Execute(QStringLiteral("INSERT INTO [InfoDB] VALUES (?,?,?,?,?)"),
             {version, date, date, status, note});
}

int MakeTable(int mode, dao::Database& db, const QString& fileName, SchemaContext& context) {
  TableSteps steps;
  if (mode == kModeNodeTmp || mode == kModeTile) {
    makeFile(mode, db, fileName, context, steps);
  } else if (mode == kModeCache) {
    for (int part : PartsOfMode(mode)) steps.add(MakeTable(part, db, {}, context));
  } else {
    const std::vector<TableDefinition> tables = TablesOfMode(mode);
    for (const TableDefinition& table : tables) steps.run([&] { AppendTable(db, table); });
    for (const TableDefinition& table : tables) {
      insertRows(table.name, db, [&](const std::function<void()>& step) { steps.run(step); });
    }
  }
  // Tests the runner and not the count, so refusals of existing tables are reported too. Making
  // the Nodes_ tables twice gives 15 refusals, one message with 3010 and a return value of 0. A
  // composite call does not run its parts in its own runner, so their errors are not reported
  // twice.
  if (steps.runner().lastError() != 0) {
    context.lastError += QStringLiteral("*MakeTable Error: %1/%2")
                             .arg(steps.runner().lastError())
                             .arg(steps.runner().lastErrorDescription());
  }
  return steps.failures();
}

}  // namespace korvian::mapserver
