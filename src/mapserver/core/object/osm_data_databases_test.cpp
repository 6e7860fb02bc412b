/*
 * Checks how the main database, the display cache and the side databases are opened, created,
 * upgraded and closed. Most tests prepare files in a temporary map folder, open them through an
 * OSMData object and then compare its state, its error text and the InfoDB rows. Files written by
 * hand are closed first, because the object opens the main database exclusively. Further tests
 * cover sharing within one process, the report of an interrupted import and the text form of the
 * server version.
 */
#include "common/testing/test_files.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/file_holder.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>

namespace korvian::mapserver {
namespace {

using testing::HeldFile;
using testing::MapFolderTest;

// Returns the values in row order, so last() is the entry that the version check goes by.
QStringList infoColumn(dao::Database& db, const char* column) {
  QStringList values;
  dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [InfoDB]"), dao::dbOpenForwardOnly);
  for (; !rows.Eof(); rows.MoveNext()) values << rows.Fields(QString::fromLatin1(column)).toString();
  return values;
}

// A database with the main tables and the given InfoDB versions.
void writeDatabase(const QString& file, const QStringList& versions) {
  QString ignored;
  SchemaContext context{ignored, QStringLiteral("0"), QDate(2020, 1, 1), {}};
  dao::Database db = dao::DBEngine::instance().CreateDatabase(file);
  for (int mode : {kModeNodes, kModeStreets, kModeLevels, kModeInfo}) MakeTable(mode, db, {}, context);
  for (const QString& version : versions) {
    InsertInfoRow(db, version, QDate(2020, 1, 1), QStringLiteral("OK"), QStringLiteral(" "));
  }
  // Must be closed here, or the exclusive opening by the object under test would meet this handle.
  db.Close();
}

// One starting state of OSMData.mdb and what an opening makes of it. An empty list in stored
// differs from nullopt: the file and its tables exist, but InfoDB has no row.
struct MainCase {
  const char* name;
  std::optional<QStringList> stored;  // nullopt: no file
  QStringList versionsAfter;
  QString lastError;
  int licenceRows = 1;  // the table maker adds its row again to a database without InfoDB rows
};

class MainDatabaseOpenTest : public MapFolderTest, public ::testing::WithParamInterface<MainCase> {};

TEST_P(MainDatabaseOpenTest, OpensCreatesOrUpgrades) {
  const MainCase& c = GetParam();
  if (c.stored) writeDatabase(mapFile(QStringLiteral("OSMData.mdb")), *c.stored);
  auto server = newServer();
  server->OSMDBMain(true);
  ASSERT_EQ(server->MainDBState(), 1) << server->LastError().toStdString();
  EXPECT_EQ(server->LastError(), c.lastError);
  EXPECT_EQ(server->DBFile, mapFile(QStringLiteral("OSMData.mdb")));
  dao::Database& db = *server->MainDB();
  EXPECT_EQ(infoColumn(db, "Version"), c.versionsAfter);
  // The same count in all cases: a rebuild drops InfoDB and Licence and makes both again, and an
  // upgrade by row adds no table.
  EXPECT_EQ(db.TableDefs().Count(), 33);
  // True just when this opening wrote a row. For 2.96 the list grows to 2.96 and 2.97, so status
  // and note are checked; for 2.97 nothing changed, and for 3.10 the last version is not the
  // server's own.
  if (c.versionsAfter.last() == ServerVersion() && c.stored.value_or(QStringList{}) != c.versionsAfter) {
    EXPECT_EQ(infoColumn(db, "Status").last(), QStringLiteral("OK"));
    EXPECT_EQ(infoColumn(db, "Note").last(), QStringLiteral(" "));
  }
  EXPECT_EQ(db.TableDefs(QStringLiteral("Licence")).RecordCount(), c.licenceRows);
  server->OSMDBMain(true);  // a call with True while open closes it
  EXPECT_EQ(server->MainDBState(), 0);
}

// The cases cover each branch of openMainFile and setDatabase. 1.05 is the last version that is
// rebuilt, so both old rows vanish with the dropped table, whereas 2.96 keeps its row and gets
// 2.97 behind it. The literal 2.97 has to follow ServerVersion when that changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainDatabaseOpenTest,
    ::testing::Values(
        MainCase{"NewFile", std::nullopt, {"2.97"}, {}},
        MainCase{"InfoWithoutRows", QStringList{}, {"2.97"}, {}, 2},
        MainCase{"UpToOneFiveIsRebuilt", QStringList{"1.00", "1.05"}, {"2.97"}, {}},
        MainCase{"OlderGetsARow", QStringList{"2.96"}, {"2.96", "2.97"}, {}},
        MainCase{"SameIsUnchanged", QStringList{"2.97"}, {"2.97"}, {}},
        MainCase{"NewerWarns", QStringList{"3.10"}, {"3.10"},
                 QStringLiteral("OSM Database newer then program: Please install new  Version!")}),
    [](const auto& info) { return std::string(info.param.name); });

// A main database without InfoDB rows whose tables exist already is made up anew: the tables
// that exist count as none of its failures, a step that really fails gives the status "Error".
TEST_F(MapFolderTest, MainDatabaseStatusCountsTheFailedTableSteps) {
  for (const bool damagedLicence : {false, true}) {
    const QString file = mapFile(QStringLiteral("OSMData.mdb"));
    // No version rows, so the opening runs all the table steps again over tables that exist.
    writeDatabase(file, {});
    if (damagedLicence) {
      dao::Database db = dao::DBEngine::instance().OpenDatabase(file);
      db.Execute(QStringLiteral("DROP TABLE Licence"));
      // The table exists, which alone would count as no failure, but adding the licence row fails
      // and must turn the status to "Error".
      db.Execute(QStringLiteral("CREATE TABLE Licence (Text TEXT(50))"));  // its row does not fit
      db.Close();
    }
    auto server = newServer();
    server->OSMDBMain(true);
    ASSERT_EQ(server->MainDBState(), 1);
    EXPECT_EQ(infoColumn(*server->MainDB(), "Status"), QStringList{damagedLicence ? QStringLiteral("Error") : QStringLiteral("OK")})
        << damagedLicence;
    // The error text outlives the opening because setDatabase clears it just when no step failed.
    EXPECT_EQ(server->LastError().startsWith(QStringLiteral("*MakeTable Error: ")), damagedLicence)
        << server->LastError().toStdString();
    // Releases the exclusive handle before the file is removed for the next round.
    server.reset();
    ASSERT_TRUE(QFile::remove(file));
  }
}

TEST_F(MapFolderTest, MainDatabaseFolderIsMadeOneLevelOnly) {
  // Takes away the last folder level alone, which the opening can make again.
  QDir(aktDir()).rmdir(QStringLiteral("Maps/OSM"));
  auto server = newServer();
  server->OSMDBMain(true);
  EXPECT_EQ(server->MainDBState(), 1);
  server->OSMDBMain(false);

  // Now two levels are missing. The single mkdir fails, error 76 is thrown and the object ends in
  // state 2.
  QDir(aktDir() + QStringLiteral("/Maps")).removeRecursively();
  auto other = newServer();
  other->OSMDBMain(true);
  EXPECT_EQ(other->MainDBState(), 2);
  EXPECT_TRUE(other->LastError().startsWith(QStringLiteral("OSM-Database Error: 76/"))) << other->LastError().toStdString();
}

TEST_F(MapFolderTest, ObjectsOfOneProcessShareTheMainDatabase) {
  auto first = newServer();
  auto second = newServer();
  first->OSMDBMain(true);
  second->OSMDBMain(true);
  ASSERT_EQ(first->MainDBState(), 1);
  ASSERT_EQ(second->MainDBState(), 1);
  // A plain second opening is refused, so the second object can have reached state 1 only through
  // the shared handle.
  EXPECT_FALSE(HeldFile(mapFile(QStringLiteral("OSMData.mdb"))).held());  // exclusive to others

  // Closing gives up the first object's share; the reads below show that the second one's handle
  // stays usable.
  first->OSMDBMain(false);
  EXPECT_EQ(first->MainDBState(), 0);
  TableRecord rows = second->OpenTableRecord(QStringLiteral("OSMData"), QStringLiteral("SELECT * FROM Licence"));
  ASSERT_TRUE(rows);
  EXPECT_FALSE(rows->Eof());
}

// An import a killed server left: the client learns of it as soon as it names the folder, before
// anything opens a database, and so does every later client until the file is imported again.
// A run of this process at work on the folder is no such leftover.
TEST_F(MapFolderTest, AnInterruptedImportIsReportedWhenTheFolderIsSet) {
  const QString maps = aktDir() + QStringLiteral("/Maps/OSM");
  {
    // The marker lives until the end of this block and stands for an import still running, so a
    // new object must neither report it nor clear its node store.
    const ImportMarker running(maps, QStringLiteral("busy.osm"), false);
    ASSERT_TRUE(korvian::testing::writeFile(mapFile(QStringLiteral("NodesTmp3.mdb")), "rows"));
    EXPECT_EQ(newServer()->LastError(), QString());
    EXPECT_TRUE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp3.mdb")))) << "the running import's node store";
  }
  // Written by hand with no marker object behind it, this looks like the mark of a process that
  // died. The file name in it returns in the error text.
  ASSERT_TRUE(korvian::testing::writeFile(mapFile(QStringLiteral("Import.run")), "lost.osm\n"));
  const QString expected = QStringLiteral("Map incomplete: the import of lost.osm was interrupted");
  auto first = newServer();
  EXPECT_TRUE(first->LastError().startsWith(expected)) << first->LastError().toStdString();
  // Naming the folder was enough for the recovery: node store and mark are both gone. The next
  // object still reports the import, so the report does not depend on the mark.
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp3.mdb"))));
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("Import.run"))));
  EXPECT_TRUE(newServer()->LastError().startsWith(expected));
  // OSMDBMain clears the error text at its start, so finding it again shows that the opening read
  // the map's state anew.
  first->OSMDBMain(true);
  EXPECT_TRUE(first->LastError().startsWith(expected)) << "and at the first opening of the main database";

  OSMData elsewhere(clock_);
  // The report belongs to the folder and not to the process: another base folder without marks
  // gives no error.
  elsewhere.setAktDir(QDir(aktDir()).filePath(QStringLiteral("other")));
  EXPECT_EQ(elsewhere.LastError(), QString()) << "a complete folder";
}

TEST_F(MapFolderTest, CacheDatabaseGetsItsInfoRowAtTheSecondOpening) {
  auto server = newServer();
  // Creates the file without a version row. The third call below finds none and adds it, and the
  // fourth closes the cache although it passes true.
  EXPECT_TRUE(server->OSMDBCache(true));
  EXPECT_EQ(server->OSMCacheOpen(), 1);
  EXPECT_TRUE(server->OSMDBCache(false));
  EXPECT_EQ(server->OSMCacheOpen(), 0);
  EXPECT_TRUE(server->OSMDBCache(true));
  EXPECT_EQ(server->OSMCacheOpen(), 1);
  EXPECT_TRUE(server->OSMDBCache(true));  // open: closes
  EXPECT_EQ(server->OSMCacheOpen(), 0);
  dao::Database cache = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMCache.tmp")));
  EXPECT_EQ(cache.TableDefs().Count(), 21);
  // Exactly one row, hence none from the creation. The file can be read here because the last call
  // closed it.
  EXPECT_EQ(infoColumn(cache, "Status"), QStringList{QStringLiteral("Create")});
}

TEST_F(MapFolderTest, CacheDatabaseOfAnotherVersionIsDeleted) {
  const QString file = mapFile(QStringLiteral("OSMCache.tmp"));
  writeDatabase(file, {QStringLiteral("2.50")});
  auto server = newServer();
  // 2.50 differs from the server's version, so this call deletes the file and still returns true
  // with the cache closed. It takes the second call to create and open a new one.
  EXPECT_TRUE(server->OSMDBCache(true));
  EXPECT_EQ(server->OSMCacheOpen(), 0);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(server->OSMDBCache(true));
  EXPECT_EQ(server->OSMCacheOpen(), 1);
}

TEST_F(MapFolderTest, CacheDatabaseHeldByAnotherProcess) {
  const QString file = mapFile(QStringLiteral("OSMCache.tmp"));
  // Stored with the current version, so that the hold is the one reason for the failure and not a
  // version mismatch.
  writeDatabase(file, {ServerVersion()});
  HeldFile holder(file);
  ASSERT_TRUE(holder.held());
  auto server = newServer();
  EXPECT_FALSE(server->OSMDBCache(true));
  EXPECT_EQ(server->OSMCacheOpen(), 2);
  EXPECT_EQ(server->LastError(), QStringLiteral("Error by create a temp. database."));
  // Closing brings state 2 back to 0. The compaction it tries is refused, which is not the corrupt
  // case, so the file survives.
  EXPECT_TRUE(server->OSMDBCache(false));
  EXPECT_EQ(server->OSMCacheOpen(), 0);
  EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
}  // namespace korvian::mapserver

namespace korvian::mapserver {
namespace {

TEST_F(MapFolderTest, MissingSideDatabasesAreCreatedEmptyWithTheirTables) {
  auto server = newServer();
  // Opening the main database is what creates the side databases; no call names them.
  server->OSMDBMain(true);
  ASSERT_EQ(server->MainDBState(), 1);
  const std::map<QString, QStringList> expected = {
      {QStringLiteral("OSMCities.mdb"), {QStringLiteral("Cities"), QStringLiteral("Local"), QStringLiteral("States")}},
      {QStringLiteral("TL1Relations.mdb"), {QStringLiteral("Relations")}},
      {QStringLiteral("OSMWayID.mdb"), {QStringLiteral("WayID_Tab")}},
  };
  for (const auto& [file, tables] : expected) {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(mapFile(file), false, true);
    QStringList names;
    for (int i = 0; i < db.TableDefs().Count(); ++i) {
      names << db.TableDefs().Item(i).Name();
      EXPECT_EQ(db.TableDefs().Item(i).RecordCount(), 0);
    }
    // Sorted because the engine's table order is not part of the check; the expected lists are
    // alphabetical.
    names.sort();
    EXPECT_EQ(names, tables) << file.toStdString();
  }
  dao::Database cities = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMCities.mdb")), false, true);
  EXPECT_TRUE(cities.TableDefs(QStringLiteral("Local")).Indexes().Contains(QStringLiteral("LocalID")));
  for (const char* column : {"NodeID", "Name", "english", "german", "PLZ", "TypID", "Lon", "Lat", "POP",
                             "is_in_StateID", "is_in_LocalID"}) {
    EXPECT_TRUE(cities.TableDefs(QStringLiteral("Cities")).Fields().Contains(QString::fromLatin1(column))) << column;
  }
}

TEST_F(MapFolderTest, ExistingSideDatabaseIsLeftAlone) {
  const QString relations = mapFile(QStringLiteral("TL1Relations.mdb"));
  // A database without tables under the right name. The count of 0 after the opening shows that an
  // existing file is not filled up, even when its table is missing.
  dao::DBEngine::instance().CreateDatabase(relations).Close();
  auto server = newServer();
  server->OSMDBMain(true);
  EXPECT_EQ(dao::DBEngine::instance().OpenDatabase(relations, false, true).TableDefs().Count(), 0);
}

}  // namespace
}  // namespace korvian::mapserver

namespace korvian::mapserver {
namespace {

// Minor version and revision are joined without a separator: 1, 0, 5 gives 1.05 and 2, 1, 12 gives
// 2.112. The last check fixes the version that the cases above have written out.
TEST(ServerVersionTest, RevisionIsWrittenBehindTheMinorVersion) {
  EXPECT_EQ(ServerVersionText(1, 0, 5), QStringLiteral("1.05"));
  EXPECT_EQ(ServerVersionText(2, 1, 12), QStringLiteral("2.112"));
  EXPECT_EQ(ServerVersion(), QStringLiteral("2.97"));
}

}  // namespace
}  // namespace korvian::mapserver
