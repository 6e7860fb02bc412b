/*
 * Creates the tables, indexes and first rows of the map and cache databases through DAO, working
 * from table descriptions held as constants. MakeTable maps a part to its tables; a whole-database
 * part calls MakeTable again for its member parts, while a single part drives one SchemaRun.
 * SchemaRun turns a description into DAO calls and guards each one, so a VbError costs one column,
 * index, table or row and the work goes on. The last error of a run is appended to the caller's
 * lastError text once the part is finished. Because bookkeeping stores that text in the database,
 * the order of the parts decides which errors it records.
 */
#include "garmin/server/garmin_schema.h"

#include "common/vb/vb_error.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace korvian::garmin {

namespace {

using dao::DataType;

// Filled by position in the constants below, so the member order is part of their meaning:
// {"StateID", dbLong, false, 0, true} sets autoIncrement, and {"Version", dbText, false, 5} sets a
// size of 5. A new member belongs at the end, with a default.
struct ColumnDefinition {
  const char* name;
  DataType type;
  bool allowZeroLength = false;
  // Handed to CreateField unchanged, including the 0 of a column that names no size.
  int size = 0;
  bool autoIncrement = false;
};

struct IndexDefinition {
  const char* name;
  // The order counts for an index over several fields: rows sort by the first field, then by the
  // next within equal values.
  std::vector<const char*> fields;
  bool primary = false;
};

struct TableDefinition {
  std::vector<ColumnDefinition> columns;
  std::vector<IndexDefinition> indexes;
  bool indexesAfterAppend = false;  // SubLevelCache gets its key once it is stored
};

// One run over a schema part: each step guarded, the last error kept for the report.
class SchemaRun {
 public:
  // Keeps only a reference, so the database must outlive the run.
  explicit SchemaRun(dao::Database& db) : db_(db) {}

  // Catches VbError only; an exception of another type leaves MakeTable and skips the remaining
  // steps and the report.
  void step(const std::function<void()>& work) {
    try {
      work();
    } catch (const VbError& e) {
      // A later error replaces an earlier one: if columns 2 and 5 both fail, only the error of
      // column 5 is reported.
      lastError_ = e;
    }
  }

  // Builds the definition in memory, column by column, and then appends it to the database. If
  // CreateTableDef throws, def stays default-constructed and the following steps are still tried
  // on it, so the error kept may come from one of those rather than from the first failure.
  void table(const QString& name, const TableDefinition& definition) {
    dao::TableDef def;
    step([&] { def = db_.CreateTableDef(name); });
    for (const ColumnDefinition& column : definition.columns) {
      // One guard per column, so a rejected column leaves the others in the table. The properties
      // are set before Append because DAO takes the auto-increment attribute while a field is
      // being created.
      step([&] {
        dao::Field field = def.CreateField(QString::fromLatin1(column.name), column.type, column.size);
        if (column.allowZeroLength) field.setAllowZeroLength(true);
        if (column.autoIncrement) field.setAttributes(dao::dbAutoIncrField);
        def.Fields().Append(field);
      });
    }
    // Captures def by reference, not by value: the late path below assigns the stored table to def
    // first, and the same lambda then has to work on that one.
    const auto addIndexes = [&] {
      for (const IndexDefinition& index : definition.indexes) {
        step([&] {
          QStringList fields;
          for (const char* field : index.fields) fields.append(QString::fromLatin1(field));
          def.AppendIndex(QString::fromLatin1(index.name), fields, index.primary);
        });
      }
    };
    // The usual path: the indexes are part of the definition when the table is appended, and both
    // are stored together.
    if (!definition.indexesAfterAppend) addIndexes();
    step([&] { db_.TableDefs().Append(def); });
    if (definition.indexesAfterAppend) {
      // The definition in hand is the stored table now only when the append succeeded.
      step([&] { def = db_.TableDefs(name); });
      // Runs even if the lookup above threw; def then still holds the definition built in memory.
      addIndexes();
    }
  }

  // Makes one table for each level from 0 to kCacheLevels - 1, all with the same columns and keys.
  // A failure at one level does not keep the next from being built.
  void perLevel(const char* prefix, const TableDefinition& definition) {
    for (int level = 0; level < kCacheLevels; ++level) table(levelTableName(prefix, level), definition);
  }

  // The values fill the question marks from left to right, so params must follow the column list
  // of the statement.
  void execute(const QString& sql, const QVariantList& params) {
    step([&] { db_.Execute(sql, params); });
  }

  // Appends without a separator and leaves earlier text in place, so the messages of several parts
  // stand one after another. A run without errors adds nothing. The number is filled in before the
  // description, so a percent sign in the description is not taken for a placeholder.
  void report(QString& lastError) const {
    if (!lastError_) return;
    lastError += QStringLiteral("*MakeTable Error: %1/%2").arg(lastError_->number()).arg(lastError_->description());
  }

 private:
  dao::Database& db_;
  // Empty until a step fails.
  std::optional<VbError> lastError_;
};

const TableDefinition kInfo{{{"Version", dao::dbText},
                       {"Update", dao::dbText},
                       {"Create", dao::dbText},
                       {"Beschreibung", dao::dbText},
                       {"FirstSub", dao::dbLong},
                       {"FatBlock", dao::dbLong},
                       {"Level", dao::dbText},
                       // The map file's size and modification time: a rebuilt file under the
                       // same name is not taken for the map the rows describe.
                       {"FileSize", dao::dbDouble},
                       {"FileTime", dao::dbText}},
                      {}};

// SubID is the primary key here and in the SubTRE, SubRGN, SubLBL, SubNET and SubNOD tables, so
// each holds at most one row per SubID and their rows can be matched by it.
const TableDefinition kSubFiles{{{"SubID", dao::dbLong},
                           {"Name", dao::dbText},
                           {"Typ", dao::dbText},
                           {"Part", dao::dbByte},
                           {"SubSize", dao::dbDouble},
                           {"Offset", dao::dbLong},
                           {"Header", dao::dbByte},
                           {"Locked", dao::dbBoolean}},
                          {{"SubID", {"SubID"}, true}}};

// A dbDouble column holds whole numbers exactly up to 2^53, while dbLong ends at 2,147,483,647.
const TableDefinition kSubTRE{{{"SubID", dao::dbLong},
                         {"Header", dao::dbLong},
                         {"Offset", dao::dbDouble},
                         {"DataOffsetStart", dao::dbDouble},
                         {"BNorth", dao::dbDouble},
                         {"BEast", dao::dbDouble},
                         {"BSouth", dao::dbDouble},
                         {"BWest", dao::dbDouble},
                         {"MaxSubDivs", dao::dbDouble},
                         {"LevelInfo", dao::dbText},
                         // Further header facts a reopen restores the readers with.
                         {"SubDivsOffset", dao::dbDouble},
                         {"SubDivsSize", dao::dbDouble}},
                        {{"SubID", {"SubID"}, true}}};

const TableDefinition kSubRGN{{{"SubID", dao::dbLong},
                         {"Header", dao::dbLong},
                         {"Offset", dao::dbDouble},
                         {"OffsetData", dao::dbDouble},
                         {"OffsetLength", dao::dbDouble}},
                        {{"SubID", {"SubID"}, true}}};

const TableDefinition kSubLBL{{{"SubID", dao::dbLong},
                         {"Header", dao::dbLong},
                         {"Offset", dao::dbDouble},
                         {"OffsetData", dao::dbDouble},
                         {"OffsetLength", dao::dbDouble},
                         {"OffsetMulti", dao::dbLong},
                         {"Encoding", dao::dbLong},
                         {"Sections", dao::dbText},
                         {"POIOffsetMulti", dao::dbLong},
                         {"POIGlobalMask", dao::dbLong}},
                        {{"SubID", {"SubID"}, true}}};

const TableDefinition kSubNET{{{"SubID", dao::dbLong},
                         {"Header", dao::dbLong},
                         {"Offset", dao::dbDouble},
                         {"RoadsOffset", dao::dbDouble},
                         {"RoadsLength", dao::dbDouble},
                         {"RoadsShift", dao::dbLong}},
                        {{"SubID", {"SubID"}, true}}};

const TableDefinition kSubNOD{{{"SubID", dao::dbLong}, {"Header", dao::dbLong}, {"Offset", dao::dbDouble}},
                        {{"SubID", {"SubID"}, true}}};

// The primary key is the name, not the auto-numbered StateID: a second row with the same name is
// refused, and StateID has just an ordinary index.
const TableDefinition kStates{{{"StateID", dao::dbLong, false, 0, true}, {"Name", dao::dbText}},
                        {{"StateID", {"StateID"}}, {"Name", {"Name"}, true}}};

// The reverse of States: RegionID is the primary key and Name an ordinary index, so two states can
// each have a region of the same name.
const TableDefinition kRegion{{{"RegionID", dao::dbLong, false, 0, true}, {"StateID", dao::dbLong}, {"Name", dao::dbText}},
                        {{"Name", {"Name"}}, {"RegionID", {"RegionID"}, true}}};

// The three fields of Sort identify a city together. PointID 5 under SubID 1 and PointID 5 under
// SubID 2 are two rows, but the same triple cannot be stored twice. CityID is numbered
// automatically and has no index.
const TableDefinition kCities{{{"CityID", dao::dbLong, false, 0, true},
                         {"Name", dao::dbText},
                         {"Level", dao::dbInteger},
                         {"StateID", dao::dbLong},
                         {"RegionID", dao::dbLong},
                         {"Lon", dao::dbLong},
                         {"Lat", dao::dbLong},
                         {"PointID", dao::dbLong},
                         {"SubID", dao::dbLong},
                         {"SubFile", dao::dbText}},
                        {{"Name", {"Name"}}, {"Sort", {"SubFile", "SubID", "PointID"}, true}}};

// The sizes must hold what buildBookkeeping writes: "0.9" takes 3 of 5 characters and
// "GarminFiles" 11 of 25. Note allows zero length because the error text stored in it is empty
// when nothing has failed so far.
const TableDefinition kInfoDB{{{"Version", dao::dbText, false, 5},
                         {"Function", dao::dbText, false, 25},
                         {"InfoDate", dao::dbDate},
                         {"Status", dao::dbText, false, 25},
                         {"Note", dao::dbText, true}},
                        {}};

const TableDefinition kLicence{{{"licence", dao::dbText}, {"original", dao::dbText}, {"info", dao::dbText}}, {}};

// The key spans File, Name and Offset, so one name in one file can have a row for each offset. The
// closing true selects the path that adds the index after the table is appended.
const TableDefinition kSubLevelCache{{{"File", dao::dbText},
                                {"Name", dao::dbText},
                                {"Offset", dao::dbDouble},
                                {"Level", dao::dbLong},
                                {"TopLon", dao::dbLong},
                                {"TopLat", dao::dbLong},
                                {"BotLon", dao::dbLong},
                                {"BotLat", dao::dbLong},
                                {"Datum", dao::dbDate},
                                {"Cache", dao::dbBoolean}},
                               {{"SubCache", {"File", "Name", "Offset"}, true}},
                               true};

// The key is unique within one level's table only; the same NodeID can be stored at level 3 and
// again at level 7. Name and PLZ accept empty strings.
const TableDefinition kNodes{{{"NodeID", dao::dbDouble},
                        {"Name", dao::dbText, true},
                        {"Lon", dao::dbLong},
                        {"Lat", dao::dbLong},
                        {"Level", dao::dbInteger},
                        {"POP", dao::dbLong},
                        {"TypID", dao::dbLong},
                        {"PLZ", dao::dbText, true},
                        {"Buffered", dao::dbByte}},
                       {{"NodeID", {"NodeID"}, true}}};

// NodeID alone is the key, so a second row for a node is refused even if its POIID differs.
const TableDefinition kPOIData{{{"NodeID", dao::dbDouble},
                          {"POIID", dao::dbLong},
                          {"POIName", dao::dbText, true},
                          {"POIInfo", dao::dbText, true},
                          {"Level", dao::dbLong},
                          {"Lon", dao::dbLong},
                          {"Lat", dao::dbLong},
                          {"Buffered", dao::dbByte}},
                         {{"NodeID", {"NodeID"}, true}}};

// Paths_NN and Buildings_NN.
const TableDefinition kShapes{{{"WayID", dao::dbDouble},
                         {"TypID", dao::dbLong},
                         {"PointNr", dao::dbLong},
                         {"Name", dao::dbText, true},
                         {"Lon", dao::dbLong},
                         {"Lat", dao::dbLong},
                         {"LonIndex", dao::dbLong},
                         {"LatIndex", dao::dbLong},
                         {"Buffered", dao::dbByte}},
                        {{"SortName", {"TypID", "WayID", "PointNr"}, true},
                         {"LonIndex", {"LonIndex"}},
                         {"LatIndex", {"LatIndex"}}}};

// Streets_NN: the columns and keys of Paths_NN with the display level after the name, and its index.
TableDefinition streetsDefinition() {
  // Works on a copy, so Paths and Buildings keep their layout. Both insert positions count from
  // the front of kShapes: four columns precede Level (WayID, TypID, PointNr, Name), and one index
  // does (SortName). Adding or removing an entry ahead of those points means adjusting the
  // offsets.
  TableDefinition definition = kShapes;
  definition.columns.insert(definition.columns.begin() + 4, ColumnDefinition{"Level", dao::dbInteger});
  definition.indexes.insert(definition.indexes.begin() + 1, IndexDefinition{"Level", {"Level"}});
  return definition;
}
// Must stay below kShapes: constants in one source file that are built at run time are initialized
// in the order they are defined, and the function copies kShapes.
const TableDefinition kStreets = streetsDefinition();

// One row per WayID, unlike the shape tables, whose key includes PointNr and so allows many rows
// per way.
const TableDefinition kWays{{{"WayID", dao::dbDouble},
                       {"Name", dao::dbText, true},
                       {"PLZ", dao::dbText, true},
                       {"StreetTyp", dao::dbLong},
                       {"Lon", dao::dbLong},
                       {"Lat", dao::dbLong},
                       {"Buffered", dao::dbByte}},
                      {{"WayID", {"WayID"}, true}, {"Name", {"Name"}}}};

// Number is the key and NodeID an ordinary index, so a node may occur under several numbers.
const TableDefinition kNav{{{"Number", dao::dbLong},
                      {"Lon", dao::dbLong},
                      {"Lat", dao::dbLong},
                      {"NodeID", dao::dbDouble},
                      {"WayID", dao::dbDouble},
                      {"TypID", dao::dbLong},
                      {"StreetID", dao::dbLong},
                      {"Status", dao::dbInteger},
                      {"Winkel", dao::dbLong},
                      {"PTime", dao::dbSingle},
                      {"PDist", dao::dbSingle},
                      {"Strasse", dao::dbText, true},
                      {"Anweisung", dao::dbText, true},
                      {"Schild", dao::dbText, true}},
                     {{"Number", {"Number"}, true}, {"NodeID", {"NodeID"}}}};

// lastError is the text from before this run. An error met while creating InfoDB is still held in
// run and reaches the caller's text after this function returns, so it is not in the Note.
void buildBookkeeping(SchemaRun& run, const QString& lastError, const QDateTime& now) {
  run.table(QStringLiteral("InfoDB"), kInfoDB);
  // The date is taken from now as it stands and set to midnight UTC without conversion: 23:30 on 3
  // May local time is stored as 3 May 00:00, not moved to another day.
  run.execute(QStringLiteral("INSERT INTO [InfoDB] ([Version], [Function], [InfoDate], [Status], [Note]) VALUES (?, ?, ?, ?, ?)"),
              {QString::fromLatin1(kGarminDbVersion), QStringLiteral("GarminFiles"), QDateTime(now.date(), QTime(0, 0), Qt::UTC),
               QStringLiteral("Create"), lastError});
  // Tried whatever became of InfoDB; the table has to come before the row inserted into it.
  run.table(QStringLiteral("Licence"), kLicence);
  run.execute(QStringLiteral("INSERT INTO [Licence] ([licence], [original], [info]) VALUES (?, ?, ?)"),
              {QStringLiteral("OpenStreetMap Datas under Open Database Licence (ODbL) 1.0"),
               QStringLiteral("https://www.openstreetmap.org"),
               QStringLiteral("https://opendatacommons.org/licenses/odbl/1-0/")});
}

}  // namespace

// Two is the minimum width, filled with zeros, so levels 0 to 15 give names that also sort in
// level order.
QString levelTableName(const char* prefix, int level) {
  return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
}

// A value that matches no case builds nothing and leaves lastError as it was.
void MakeTable(SchemaPart part, dao::Database& db, QString& lastError, const QDateTime& now) {
  // Each nested call has its own SchemaRun and appends its own message, so a whole-database build
  // can report one error per part. The whole-database cases return directly because the nested
  // calls have already reported.
  const auto runAll = [&](std::initializer_list<SchemaPart> parts) {
    for (SchemaPart p : parts) MakeTable(p, db, lastError, now);
  };
  SchemaRun run(db);
  switch (part) {
    case SchemaPart::MapDatabase:
      // Bookkeeping comes last, so the Note of the InfoDB row includes errors from MapFacts and
      // PlaceIndex.
      runAll({SchemaPart::MapFacts, SchemaPart::PlaceIndex, SchemaPart::Bookkeeping});
      return;
    case SchemaPart::CacheDatabase:
      // Bookkeeping comes first here, so the Note holds only the text the caller passed in; errors
      // from the cache tables reach lastError but not the row.
      runAll({SchemaPart::Bookkeeping, SchemaPart::SubLevelCache, SchemaPart::Nodes, SchemaPart::Paths,
              SchemaPart::Buildings, SchemaPart::Streets, SchemaPart::Ways, SchemaPart::Nav, SchemaPart::POIData});
      return;
    case SchemaPart::MapFacts:
      // The seven tables share one run, so at most one message comes out of them, that of the last
      // failure.
      run.table(QStringLiteral("Info"), kInfo);
      run.table(QStringLiteral("SubFiles"), kSubFiles);
      run.table(QStringLiteral("SubTRE"), kSubTRE);
      run.table(QStringLiteral("SubRGN"), kSubRGN);
      run.table(QStringLiteral("SubLBL"), kSubLBL);
      run.table(QStringLiteral("SubNET"), kSubNET);
      run.table(QStringLiteral("SubNOD"), kSubNOD);
      break;
    case SchemaPart::PlaceIndex:
      run.table(QStringLiteral("States"), kStates);
      run.table(QStringLiteral("Region"), kRegion);
      run.table(QStringLiteral("Cities"), kCities);
      break;
    case SchemaPart::Bookkeeping:
      buildBookkeeping(run, lastError, now);
      break;
    case SchemaPart::SubLevelCache:
      run.table(QStringLiteral("SubLevelCache"), kSubLevelCache);
      break;
    case SchemaPart::Nodes:
      run.perLevel("Nodes_", kNodes);
      break;
    case SchemaPart::Paths:
      run.perLevel("Paths_", kShapes);
      break;
    case SchemaPart::Buildings:
      // Uses the same definition as Paths, so a change to kShapes alters both groups, and Streets
      // through its copy.
      run.perLevel("Buildings_", kShapes);
      break;
    case SchemaPart::Streets:
      run.perLevel("Streets_", kStreets);
      break;
    case SchemaPart::Ways:
      run.table(QStringLiteral("Ways"), kWays);
      break;
    case SchemaPart::Nav:
      run.table(QStringLiteral("Nav"), kNav);
      break;
    case SchemaPart::POIData:
      run.perLevel("POIData_", kPOIData);
      break;
  }
  // Reached by the single parts only, after their last step.
  run.report(lastError);
}

}  // namespace korvian::garmin
