/*
 * Tests how OpenTableRecord finds and caches map databases, and how an OSMData object logs errors
 * and closes down. Names are first resolved to a key and a file; the key decides whether two
 * requests share a cache entry. The cache tests then follow an entry through reopening for
 * writing, expiry and the clearing of a crowded workspace, moving the fixture's clock by hand
 * instead of waiting. The release tests check that close-down waits for the object's own pending
 * job and leaves other objects alone.
 */
#include "common/geo/tile_name.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian::mapserver {
namespace {

using testing::MapFolderTest;

TEST(TableNameTest, ResolvesOnlyMapDatabaseNames) {
  const QString folder = QStringLiteral("/maps");
  struct Case {
    const char* name;
    const char* key;
    const char* file;
  };
  // An empty file means the name leads to no database. A tile's path inside the map folder shares
  // the key of its short name, even when spelled with a dot segment, while the path of TL1POI
  // stays a key of its own. The main database's name is matched by case, so osmdata is unknown.
  const Case cases[] = {
      {"POI", "TL1POI", "/maps/TL1POI.mdb"},
      {"Relations", "TL1Relations", "/maps/TL1Relations.mdb"},
      {"TL1Relations", "TL1Relations", "/maps/TL1Relations.mdb"},
      {"TL100849", "TL100849", "/maps/TL100849.mdb"},
      {"TL1-003-01", "TL1-003-01", "/maps/TL1-003-01.mdb"},
      {"/maps/TL100849.mdb", "TL100849", "/maps/TL100849.mdb"},
      {"/maps/./TL100849.mdb", "TL100849", "/maps/./TL100849.mdb"},
      {"/other/TL100849.mdb", "/other/TL100849.mdb", "/other/TL100849.mdb"},  // another file
      {"/maps/TL1POI.mdb", "/maps/TL1POI.mdb", "/maps/TL1POI.mdb"},
      {"/TL1", "/TL1", "/TL1"},
      {"/maps/TL100849.mdb.bak", "/maps/TL100849.mdb.bak", "/maps/TL100849.mdb.bak"},
      {"/other/Cities.mdb", "/other/Cities.mdb", "/other/Cities.mdb"},
      {"osmdata", "osmdata", ""},
      {"../TL100849", "../TL100849", ""},
      {"TL100849/../../x", "TL100849/../../x", ""},
  };
  for (const Case& c : cases) {
    const ResolvedTable resolved = ResolveTableName(QString::fromLatin1(c.name), folder);
    EXPECT_EQ(resolved.key, QString::fromLatin1(c.key)) << c.name;
    EXPECT_EQ(resolved.fileName, QString::fromLatin1(c.file)) << c.name;
  }
}

class OpenTableRecordTest : public MapFolderTest {
 protected:
  void makeTile(const QString& name) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, mapFile(name + QStringLiteral(".mdb")));
    tile.Close();
  }
  // A valid database without tables, so that a query fails on the table and not on the file.
  void makeEmptyFile(const QString& name) {
    dao::DBEngine::instance().CreateDatabase(mapFile(name + QStringLiteral(".mdb"))).Close();
  }
  // By default the database is opened for reading and may idle for 120 seconds before the cache
  // drops it.
  TableRecord select(const QString& table, int modus = 1, int duration = 120) {
    return server_->OpenTableRecord(table, QStringLiteral("SELECT * FROM Streets"), modus, duration);
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(OpenTableRecordTest, PathsOfOtherFilesGetEntriesOfTheirOwn) {
  QDir(aktDir()).mkpath(QStringLiteral("Other"));
  // The two names differ only in case, so the test needs a file system that keeps them apart, and
  // the cache keys must do so too.
  const QString lower = aktDir() + QStringLiteral("/Other/tl100849.mdb");
  const QString upper = aktDir() + QStringLiteral("/Other/TL100849.mdb");
  for (const QString& file : {lower, upper}) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, file);
    // Each file stores its own path as a street name, so the row read back proves which file was
    // opened.
    tile.Execute(QStringLiteral("INSERT INTO Streets (Name) VALUES (?)"), {file});
    tile.Close();
  }
  makeTile(QStringLiteral("TL100849"));
  for (const QString& file : {lower, upper}) {
    TableRecord streets = select(file);
    ASSERT_TRUE(streets);
    EXPECT_EQ(streets->Fields(QStringLiteral("Name")).toString(), file);
  }
  ASSERT_TRUE(select(QStringLiteral("TL100849")));
  EXPECT_TRUE(select(QStringLiteral("TL100849"))->Eof());  // the map folder's own tile
  // One entry for each of the two paths and one for the map folder's tile.
  EXPECT_EQ(server_->tables().count(), 3);
}

TEST_F(OpenTableRecordTest, BothFormsOfATileShareOneEntryAndWritesReopen) {
  makeTile(QStringLiteral("TL100849"));
  ASSERT_TRUE(select(QStringLiteral("TL100849")));
  ASSERT_TRUE(select(mapFile(QStringLiteral("TL100849.mdb"))));
  EXPECT_EQ(server_->tables().count(), 1);
  EXPECT_EQ(server_->tables().entry(QStringLiteral("TL100849"))->Modus, 1);

  // Modus 5 asks for more than the entry opened with 1 allows, so the database is reopened under
  // the same key.
  TableRecord streets = server_->OpenTableRecord(QStringLiteral("TL100849"), QStringLiteral("Streets"), 5);
  ASSERT_TRUE(streets);
  EXPECT_EQ(server_->tables().entry(QStringLiteral("TL100849"))->Modus, 5);
  streets->AddNew();
  streets->Fields(QStringLiteral("Name")) = QStringLiteral("Hauptstraße");
  streets->Update();

  ASSERT_TRUE(select(QStringLiteral("TL100849")));
  EXPECT_EQ(server_->tables().entry(QStringLiteral("TL100849"))->Modus, 5);  // reused for reading
}

TEST_F(OpenTableRecordTest, MissingFileAndMissingTable) {
  server_->setLastError(QStringLiteral("before"));
  // A missing file gives an empty record without an error text or a cache entry; callers must test
  // the record itself.
  EXPECT_FALSE(select(QStringLiteral("TL100949")));
  EXPECT_EQ(server_->LastError(), QStringLiteral("before"));
  EXPECT_EQ(server_->tables().count(), 0);

  makeEmptyFile(QStringLiteral("TL100949"));
  EXPECT_FALSE(select(QStringLiteral("TL100949")));
  // Now the file opens but has no Streets table, which is error 3078 and gets the fixed text.
  EXPECT_EQ(server_->LastError(), QStringLiteral("(3078) Install new Maps"));
}

TEST_F(OpenTableRecordTest, IdlePassFollowsTheClockAndSparesHeldRecordsets) {
  makeTile(QStringLiteral("TL100849"));
  makeTile(QStringLiteral("TL100949"));
  // The duration of 10 seconds belongs to this entry; the other tile keeps the default of 120.
  TableRecord held = server_->OpenTableRecord(QStringLiteral("TL100849"), QStringLiteral("LevelInfo"), 2, 10);
  ASSERT_TRUE(held);
  // At exactly 10000 ms the entry stays, since the limit has to be exceeded. The idle pass runs
  // only at the end of an OpenTableRecord call, so a query on the other tile is needed to set it
  // off.
  clock_.advanceMs(10000);
  ASSERT_TRUE(select(QStringLiteral("TL100949")));
  EXPECT_TRUE(server_->tables().contains(QStringLiteral("TL100849")));
  clock_.advanceMs(1);
  ASSERT_TRUE(select(QStringLiteral("TL100949")));
  EXPECT_FALSE(server_->tables().contains(QStringLiteral("TL100849")));

  // The cache has let go of the database, yet the held record keeps it open and can still be read
  // to its end.
  int levels = 0;
  for (held->MoveFirst(); !held->Eof(); held->MoveNext()) ++levels;
  EXPECT_EQ(levels, 15);
}

TEST_F(OpenTableRecordTest, CrowdedWorkspaceGivesBackDatabasesIdleForFiveSeconds) {
  // OpenTableRecord logs the emptied workspace only when this value is not 0.
  server_->setSetMaster(52947);
  for (int lon = 0; lon < 135; ++lon) {
    dao::Database db = dao::DBEngine::instance().CreateDatabase(mapFile(TileName(lon, 0) + QStringLiteral(".mdb")));
    db.Execute(QStringLiteral("CREATE TABLE Streets (Name TEXT(10))"));
    db.Close();
  }
  // None of these 125 entries could expire by its own 120 seconds within the test, so only the
  // crowding rule can remove them.
  for (int lon = 0; lon < 125; ++lon) ASSERT_TRUE(select(TileName(lon, 0))) << lon;
  clock_.advanceMs(5001);
  // These six bring the total to 131. The logged 6 shows that the clearing came with the last of
  // them and spared the six just opened.
  for (int lon = 125; lon < 131; ++lon) ASSERT_TRUE(select(TileName(lon, 0))) << lon;
  EXPECT_EQ(server_->tables().count(), 6);

  QFile log(ErrorLog::path(aktDir()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("OpenTableRecord - Workspace voll geleert: 6"));
}

TEST_F(MapFolderTest, ErrorLogWritesOneEntryAndRollsOverAt51Megabytes) {
  auto server = newServer();
  server->setStatusTxt(QStringLiteral("Import"));
  server->setLastError(QStringLiteral("kaputt"));
  server->ImportLine = 42;
  server->FehlerLog(QStringLiteral("Info"));
  QFile log(ErrorLog::path(aktDir()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  log.close();
  EXPECT_TRUE(text.startsWith(QStringLiteral("OSM - "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(" : Import // Error: kaputt / Info: Info / ImportLine: 42\n\n")))
      << text.toStdString();

  // Ten bytes short of 51000000, so the next entry crosses the limit and the log is moved aside
  // within that same call.
  ASSERT_TRUE(log.resize(50999990));  // sparse
  clock_.advanceMs(123456);
  server->FehlerLog();
  EXPECT_FALSE(QFile::exists(ErrorLog::path(aktDir())));
  EXPECT_TRUE(QFile::exists(aktDir() + QStringLiteral("/Data/Debug/DebugOSM_12.txt")));
  server->FehlerLog();
  // The rolled file is not copied back: the next entry starts a new log that holds little more
  // than itself.
  EXPECT_LT(QFileInfo(ErrorLog::path(aktDir())).size(), 200);
}

TEST_F(MapFolderTest, ReleaseClosesAtOnceUnlessAJobIsPending) {
  auto idle = newServer();
  idle->setStatusTxt(QStringLiteral("summary of an earlier job"));
  bool closed = false;
  QObject::connect(idle.get(), &OSMData::closedDown, [&] { closed = true; });
  EXPECT_TRUE(idle->Release());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(QFile::remove(mapFile(QStringLiteral("OSMData.mdb"))));  // writable: made at close-down

  auto busy = newServer();
  busy->setReadOnly(true);
  busy->ImportFile = QStringLiteral("map.osm");
  busy->setStatusTxt(QStringLiteral("Import: 10%"));
  closed = false;
  QObject::connect(busy.get(), &OSMData::closedDown, [&] { closed = true; });
  // The running timer is what makes a job pending, so Release only notes the stop and leaves the
  // closing to the tick.
  busy->TimerImport().timer().start();
  EXPECT_FALSE(busy->Release());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(busy->StopAfterJob());
  QFile log(ErrorLog::path(aktDir()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Release logs the status of the interrupted job; with no info and no import line those parts
  // are left out of the entry.
  EXPECT_TRUE(log.readAll().endsWith(" : Import: 10% // Error: \n\n"));

  // Without a file name the tick has nothing to import, and the postponed close-down follows.
  busy->ImportFile.clear();
  busy->TimerImport().tick();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(busy->StatusTxt().isEmpty());
  // The first object's file was removed above, so one found here could only come from this
  // object's close-down.
  EXPECT_FALSE(QFile::exists(mapFile(QStringLiteral("OSMData.mdb"))));  // read-only: not opened
}

TEST_F(MapFolderTest, ReleasingOneObjectLeavesTheOtherWorking) {
  auto first = newServer();
  auto second = newServer();
  for (OSMData* server : {first.get(), second.get()}) {
    server->OSMDBMain(true);
    EXPECT_TRUE(server->OSMDBCache(true));
    EXPECT_EQ(server->OSMCacheOpen(), 1);
  }
  second->TimerNav().timer().start();
  EXPECT_TRUE(first->Release());  // the other object's armed timer is not this one's job
  EXPECT_EQ(first->MainDBState(), 0);
  EXPECT_EQ(first->OSMCacheOpen(), 0);

  EXPECT_EQ(second->MainDBState(), 1);
  EXPECT_EQ(second->OSMCacheOpen(), 1);
  // Both objects use the cache file, so the first release must not delete it under the second.
  EXPECT_TRUE(QFile::exists(mapFile(QStringLiteral("OSMCache.tmp"))));
  TableRecord rows = second->OpenTableRecord(QStringLiteral("OSMData"), QStringLiteral("SELECT * FROM Licence"));
  ASSERT_TRUE(rows);
  EXPECT_FALSE(rows->Eof());
  EXPECT_FALSE(second->Release());  // its own armed timer is a pending job
  // The tick ends the pending job and with it carries out the release refused just before.
  second->TimerNav().tick();
  EXPECT_EQ(second->MainDBState(), 0);
}

}  // namespace
}  // namespace korvian::mapserver
