/*
 * Checks compaction on database files made in the test's map folder. The tests first leave free
 * room in tiles by writing and deleting rows, then let CompactDir arm its job and drive it with
 * runJob, so results are read after the job and not after the call. A smaller file proves a
 * compaction, an equal hash proves an untouched file, and the row count shows that the remaining
 * rows survived. The last tests cover the change queue, a missing file and a damaged display
 * cache.
 */
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/file_holder.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

namespace korvian::mapserver {
namespace {

class CompactDirTest : public testing::MapFolderTest {
 protected:
  // A tile with free room: rows written and deleted again.
  void makeTileWithFreeRoom(const QString& name) {
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, mapFile(name));
    for (int row = 0; row < 2000; ++row) {
      tile.Execute(QStringLiteral("INSERT INTO Streets (Name, PLZ) VALUES (?, ?)"),
                   {QStringLiteral("Straße Nummer %1 mit einem langen Namen").arg(row), QStringLiteral("76131")});
    }
    dao::DBEngine::instance().Idle();
    // Rows 11 to 2000 go and ten stay, which is the count the tests expect after compaction.
    tile.Execute(QStringLiteral("DELETE * FROM Streets WHERE StreetID>10"));
    tile.Close();
  }
  qint64 size(const QString& name) const { return QFileInfo(mapFile(name)).size(); }
  QByteArray hash(const QString& name) const {
    QFile file(mapFile(name));
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
  long long streets(const QString& name) const {
    return dao::DBEngine::instance()
        .OpenDatabase(mapFile(name), false, true)
        .TableDefs(QStringLiteral("Streets"))
        .RecordCount();
  }

  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(CompactDirTest, CompactsEveryTileButOneHeldElsewhere) {
  const QStringList tiles{QStringLiteral("TL100849.mdb"), QStringLiteral("TL100949.mdb"),
                          QStringLiteral("TL101049.mdb")};
  for (const QString& tile : tiles) makeTileWithFreeRoom(tile);
  server_->OSMDBMain(true);
  const qint64 before = size(tiles[0]);
  // With the third tile held, its compaction is refused while the job goes on with the rest. The
  // hash taken below is compared afterwards to show that its bytes did not change.
  testing::HeldFile holder(mapFile(tiles[2]));
  ASSERT_TRUE(holder.held());
  const QByteArray heldBefore = hash(tiles[2]);
  server_->setStatusTxt(QStringLiteral("x"));

  server_->CompactDir();
  // CompactDir has so far just armed the job; the files are worked on inside runJob.
  EXPECT_TRUE(server_->CompactRun);
  EXPECT_EQ(runJob(*server_), QList<QVariant>());

  EXPECT_LT(size(tiles[0]), before);
  EXPECT_LT(size(tiles[1]), before);
  EXPECT_EQ(hash(tiles[2]), heldBefore);
  EXPECT_EQ(server_->LastError(), QStringLiteral("Not compacted: TL101049.mdb"));
  EXPECT_EQ(server_->StatusTxt(), QString());
  EXPECT_FALSE(server_->CompactRun);
  EXPECT_EQ(server_->MainDBState(), 0);
  // The first entry is the slot for the "Go" signal and is empty again once the job is done. The
  // paths follow in name order, and TL1Relations.mdb is among them because it matches TL*.mdb too.
  EXPECT_EQ(server_->DBChangeList,
            (QStringList{QString(), mapFile(tiles[0]), mapFile(tiles[1]), mapFile(tiles[2]),
                         mapFile(QStringLiteral("TL1Relations.mdb"))}));  // made with the main database
  EXPECT_EQ(streets(tiles[0]), 10);
}

// The object's own cached handles (the map shown, the routing graph read) do not block it.
TEST_F(CompactDirTest, CompactsTheTilesTheObjectHasReadItself) {
  makeTileWithFreeRoom(QStringLiteral("TL100849.mdb"));
  const qint64 before = size(QStringLiteral("TL100849.mdb"));
  // These two reads leave the tile in the object's table cache, as the check on tables() confirms.
  // CompactDir has to close that cache first, or the tile would be refused.
  ASSERT_TRUE(server_->OpenTableRecord(QStringLiteral("TL100849"), QStringLiteral("SELECT * FROM Streets"), 1));
  ASSERT_TRUE(server_->OpenTableRecord(QStringLiteral("TL100849"), QStringLiteral("NavData"), 2));
  ASSERT_TRUE(server_->tables().contains(QStringLiteral("TL100849")));

  server_->CompactDir();
  runJob(*server_);
  EXPECT_EQ(server_->LastError(), QString());
  EXPECT_LT(size(QStringLiteral("TL100849.mdb")), before);
  EXPECT_EQ(streets(QStringLiteral("TL100849.mdb")), 10);
}

TEST_F(CompactDirTest, QueueTakesEachExactPathOnce) {
  server_->AddChangedDB(QStringLiteral("/a/TL100849.mdb"));
  server_->AddChangedDB(QStringLiteral("/a/TL100849.mdb"));
  server_->AddChangedDB(QStringLiteral("/a/tl100849.mdb"));
  // Three entries are the empty first slot and two spellings: the repeated path is dropped, but
  // the lower-case one counts as another file because the comparison is case-sensitive.
  EXPECT_EQ(server_->DBChangeList.size(), 3);
  server_->Clear();
  EXPECT_EQ(server_->DBChangeList, QStringList{QString()});
}

TEST_F(CompactDirTest, MissingFileLeavesNoError) {
  EXPECT_TRUE(server_->CompactDB(mapFile(QStringLiteral("TL100849.mdb"))).isEmpty());
  EXPECT_EQ(server_->lastCompactError(), 0);
}

TEST_F(CompactDirTest, DamagedCacheFileIsDeletedWhenClosed) {
  QFile cache(mapFile(QStringLiteral("OSMCache.tmp")));
  ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
  // 4096 equal bytes are no database, so the compaction done on closing reports errCorrupt.
  // OSMDBCache takes that as the sign to delete the file, even though this object never had it
  // open.
  cache.write(QByteArray(4096, 'x'));
  cache.close();
  EXPECT_TRUE(server_->OSMDBCache(false));
  EXPECT_EQ(server_->lastCompactError(), dao::errCorrupt);
  EXPECT_FALSE(cache.exists());
}

}  // namespace
}  // namespace korvian::mapserver
