/*
 * Checks the made databases against schemas written out by hand. Each table of a real database is
 * turned into one line of text, and the resulting map is compared with an expected one put
 * together from table groups and level families. Because whole maps are compared, a missing table,
 * an extra one or a changed column order fails the test. The other tests cover first rows,
 * repeated calls, an existing empty tile and the InfoDB note. The fixture gives each test its own
 * folder and LastError text.
 */
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/map_tables.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

namespace korvian::mapserver {
namespace {

// A table's shape as one line: "column:type[/width][z][+] ..." then "| [*]index(fields) ...";
// z marks a Text column that accepts "", + the auto-increment, * the primary key.
QString shapeOf(dao::TableDef table) {
  // Columns and indexes are listed in collection order, so their order is part of what is
  // compared. A Text column Name of width 255 that accepts empty text becomes "Name:10/255z".
  QStringList parts;
  for (int i = 0; i < table.Fields().Count(); ++i) {
    const dao::Field field = table.Fields().Item(i);
    QString part = field.Name() + QLatin1Char(':') + QString::number(field.Type());
    // Width is shown for Text alone; the other types have a size fixed by the type.
    if (field.Type() == dao::dbText) part += QLatin1Char('/') + QString::number(field.Size());
    if (field.AllowZeroLength()) part += QLatin1Char('z');
    if (field.Attributes() & dao::dbAutoIncrField) part += QLatin1Char('+');
    parts << part;
  }
  parts << QStringLiteral("|");
  for (int i = 0; i < table.Indexes().Count(); ++i) {
    const dao::Index index = table.Indexes().Item(i);
    parts << (index.Primary() ? QStringLiteral("*") : QString()) + index.Name() + QLatin1Char('(') +
                 index.FieldNames().join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return parts.join(QLatin1Char(' '));
}

// Keyed by table name, so the order in which the tables were made does not matter, while the order
// of columns within a table does.
std::map<QString, QString> shapesOf(const dao::Database& db) {
  std::map<QString, QString> shapes;
  dao::TableDefCollection tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) shapes[tables.Item(i).Name()] = shapeOf(tables.Item(i));
  return shapes;
}

// Shape of one Nodes_ table, shared by the 15 levels in the tile and in the main database. Name
// has no z here, unlike the Nodes table of the cache.
const char* const kLevelNodes =
    "NodeID:7 Name:10/100 Lon:4 Lat:4 POP:7 TypID:4 | Name(Name) *NodeID(NodeID)";
// NavData has these same columns plus NodeTyp, and one more index.
const char* const kTileLevel =
    "WayID:4 NodeID:7 TypNr:4 Lon:4 Lat:4 StreetID:4 | *SortName(WayID TypNr)";
const char* const kCacheLevel =
    "WayID:4 TypID:4 PointNr:3 NodeID:7 Lon:4 Lat:4 LonIndex:4 LatIndex:4 Buffered:2 | "
    "*SortName(TypID WayID PointNr) LonIndex(LonIndex) LatIndex(LatIndex)";

// A shape ending in a bare "|" has no index. The repeated Licence row in a later test depends on
// that.
const std::map<QString, QString> kSharedTables = {
    {"InfoDB", "Version:10/5 OSMData:8 InfoDate:8 Status:10/25 Note:10/255z |"},
    {"Licence", "licence:10/255 original:10/255 info:10/255 |"},
};

// StreetID carries the + of the auto-increment and is also the primary key.
const std::map<QString, QString> kMainTables = {
    {"Streets", "StreetID:4+ Name:10/255z PLZ:10/255z | *StreetID(StreetID) Name(Name)"},
};

// SortName of NavRestrictions has no *, so several rows may share a fromWayID and viaID.
const std::map<QString, QString> kTileOnlyTables = {
    {"NavData",
     "WayID:4 NodeID:7 TypNr:4 Lon:4 Lat:4 StreetID:4 NodeTyp:4 | *SortName(WayID TypNr) "
     "NodeID(NodeID)"},
    {"LevelInfo",
     "Level:3 TopLon:4 TopLat:4 BotLon:4 BotLat:4 Cached:3 | *Level(Level)"},
    {"NavRestrictions",
     "RelID:4 fromWayID:4 viaID:7 toWayID:4 Restriction:1 RestrictionTyp:10/255 | "
     "SortName(fromWayID viaID)"},
    {"NavSigns", "RelID:4 toWayID:4 fromWayID:4 viaID:7 Name:10/255 | toWayID(toWayID)"},
    {"POIData",
     "NodeID:7 POIID:4 POIName:10/255z POIInfo:10/255z Lon:4 Lat:4 | POIID(POIID)"},
};

// POIData is also a key of the tile group with another shape. Here it has Buffered, and its
// primary key is NodeID.
const std::map<QString, QString> kCacheTables = {
    {"Nodes",
     "NodeID:7 Name:10/255z Lon:4 Lat:4 Level:4 POP:7 TypID:4 PLZ:10/255z Buffered:2 | "
     "*NodeID(NodeID)"},
    {"Ways",
     "WayID:4 Name:10/255z PLZ:10/255z StreetTyp:4 Lon:4 Lat:4 | *WayID(WayID) Name(Name)"},
    {"Nav",
     "Number:4 Lon:4 Lat:4 NodeID:7 WayID:4 TypID:4 StreetID:4 Status:3 Winkel:4 PTime:6 "
     "PDist:6 Strasse:10/255z Anweisung:10/255z Schild:10/255z | *Number(Number) NodeID(NodeID)"},
    {"POIData",
     "NodeID:7 POIID:4 POIName:10/255z POIInfo:10/255z Lon:4 Lat:4 Buffered:2 | *NodeID(NodeID)"},
};

// Merges the groups and adds 15 tables for each family. insert keeps the first entry of a repeated
// key, so the tile and cache groups, which both name POIData, must not be passed together.
std::map<QString, QString> expected(std::initializer_list<const std::map<QString, QString>*> groups,
                                    std::initializer_list<std::pair<const char*, const char*>> families) {
  std::map<QString, QString> tables;
  for (const auto* group : groups) tables.insert(group->begin(), group->end());
  for (const auto& [prefix, shape] : families) {
    for (int level = 1; level <= 15; ++level) {
      // The name is built here and not with LevelTableName, so a slip in that function shows up as
      // a difference. Level 3 of "Nodes_" gives "Nodes_03".
      tables[QString::fromLatin1(prefix) + QString::number(level).rightJustified(2, QLatin1Char('0'))] =
          QString::fromLatin1(shape);
    }
  }
  return tables;
}

class MapSchemaTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  long long rows(dao::Database& db, const char* table) {
    return db.TableDefs(QString::fromLatin1(table)).RecordCount();
  }

  QTemporaryDir dir_;
  QString lastError_;
  // Holds a reference to lastError_, so a test that clears or presets that string changes what
  // MakeTable appends to and copies into the note. The import workspace stays unset, which selects
  // the default one.
  SchemaContext context_{lastError_, QStringLiteral("2.97"), QDate(2026, 12, 12), {}};
};

TEST_F(MapSchemaTest, NewTileHasItsThirtyEightTablesAndFirstRows) {
  dao::Database tile;
  MakeTable(kModeTile, tile, path("TL100849.mdb"), context_);
  ASSERT_TRUE(tile.IsOpen());
  const auto shapes = shapesOf(tile);
  // 2 shared tables, Streets, 5 tile tables and two families of 15: 2 + 1 + 5 + 30 = 38.
  EXPECT_EQ(shapes.size(), 38u);
  EXPECT_EQ(shapes, expected({&kSharedTables, &kMainTables, &kTileOnlyTables},
                             {{"Nodes_", kLevelNodes}, {"Level_", kTileLevel}}));
  EXPECT_EQ(rows(tile, "Licence"), 1);
  EXPECT_EQ(rows(tile, "LevelInfo"), 15);
  EXPECT_TRUE(lastError_.isEmpty()) << lastError_.toStdString();

  dao::Recordset info = tile.OpenRecordset(QStringLiteral("SELECT * FROM InfoDB"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(info.Eof());
  EXPECT_EQ(info.Fields(QStringLiteral("Version")).toString(), QStringLiteral("2.97"));
  EXPECT_EQ(info.Fields(QStringLiteral("Status")).toString(), QStringLiteral("Create"));
  EXPECT_EQ(info.Fields(QStringLiteral("InfoDate")).Value().toDateTime().date(), QDate(2026, 12, 12));
  // LastError was empty, so the note is just the space that makeFile adds.
  EXPECT_EQ(info.Fields(QStringLiteral("Note")).toString(), QStringLiteral(" "));

  dao::Recordset level = tile.OpenRecordset(
      QStringLiteral("SELECT * FROM LevelInfo WHERE Level=15"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(level.Eof());
  // The inverted empty box: the west edge stands at +180 degrees and the south edge at +90.
  EXPECT_EQ(level.Fields(QStringLiteral("TopLon")).toInt(), 18000000);
  EXPECT_EQ(level.Fields(QStringLiteral("BotLat")).toInt(), 9000000);
  EXPECT_EQ(level.Fields(QStringLiteral("Cached")).toInt(), 1);
}

TEST_F(MapSchemaTest, MainDatabaseModesMakeThirtyThreeTables) {
  dao::Database main = dao::DBEngine::instance().CreateDatabase(path("OSMData.mdb"));
  // The modes run singly on an open database, without makeFile, so no InfoDB row is written. The
  // count is 2 + 1 + 30 = 33.
  for (int mode : {kModeNodes, kModeStreets, kModeLevels, kModeInfo}) MakeTable(mode, main, {}, context_);
  EXPECT_EQ(shapesOf(main), expected({&kSharedTables, &kMainTables},
                                     {{"Nodes_", kLevelNodes}, {"Level_", kTileLevel}}));
  EXPECT_EQ(rows(main, "Licence"), 1);
  EXPECT_TRUE(lastError_.isEmpty()) << lastError_.toStdString();
}

TEST_F(MapSchemaTest, CacheModeMakesTwentyOneTablesWithoutInfoRow) {
  dao::Database cache = dao::DBEngine::instance().CreateDatabase(path("OSMCache.tmp"));
  MakeTable(kModeCache, cache, {}, context_);
  const auto shapes = shapesOf(cache);
  // 2 shared tables, 4 cache tables and 15 levels. The Licence row comes with the info mode; the
  // InfoDB row belongs to new tiles.
  EXPECT_EQ(shapes.size(), 21u);
  EXPECT_EQ(shapes, expected({&kSharedTables, &kCacheTables}, {{"Level_", kCacheLevel}}));
  EXPECT_EQ(rows(cache, "Licence"), 1);
  EXPECT_EQ(rows(cache, "InfoDB"), 0);
}

TEST_F(MapSchemaTest, RepeatedModesReportOnlyTheirLastRefusal) {
  dao::Database db = dao::DBEngine::instance().CreateDatabase(path("Again.mdb"));
  MakeTable(kModeNodes, db, {}, context_);
  MakeTable(kModeNodes, db, {}, context_);
  // The second call is refused 15 times, once for each level, but reports just its last error.
  EXPECT_EQ(lastError_.count(QStringLiteral("*MakeTable Error: 3010/")), 1);
  lastError_.clear();
  MakeTable(kModeLevelInfo, db, {}, context_);
  // The table exists and the primary key on Level refuses the 15 rows again, so the count stays at
  // 15.
  MakeTable(kModeLevelInfo, db, {}, context_);
  MakeTable(kModeInfo, db, {}, context_);
  // Licence has no key, so its row goes in a second time although the table itself was refused.
  // Each of the two repeated calls adds one message.
  MakeTable(kModeInfo, db, {}, context_);
  EXPECT_EQ(rows(db, "LevelInfo"), 15);
  EXPECT_EQ(rows(db, "Licence"), 2);
  EXPECT_EQ(lastError_.count(QStringLiteral("*MakeTable Error: ")), 2);
  lastError_.clear();
  MakeTable(11, db, {}, context_);
  EXPECT_TRUE(lastError_.isEmpty());
}

TEST_F(MapSchemaTest, ExistingTileIsOpenedUnchanged) {
  // A file without tables stands for a missing tile. MakeTable has to open it without filling it,
  // so the table count stays 0.
  dao::DBEngine::instance().CreateDatabase(path("TL100949.mdb")).Close();
  dao::Database tile;
  MakeTable(kModeTile, tile, path("TL100949.mdb"), context_);
  ASSERT_TRUE(tile.IsOpen());
  EXPECT_EQ(tile.TableDefs().Count(), 0);
}

TEST_F(MapSchemaTest, QuoteInTheNoteIsStoredAsText) {
  // Text already in LastError before the call ends up in the note, followed by one space. The
  // quotation marks would break a statement put together as text.
  lastError_ = QStringLiteral("said \"no\"");
  dao::Database tile;
  MakeTable(kModeTile, tile, path("TL101049.mdb"), context_);
  dao::Recordset info = tile.OpenRecordset(QStringLiteral("SELECT Note FROM InfoDB"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(info.Eof());
  EXPECT_EQ(info.Fields(0).toString(), QStringLiteral("said \"no\" "));
}

}  // namespace
}  // namespace korvian::mapserver
