// The tiles an import keeps open: one more than the limit closes only the one least recently
// asked for; the end of a run closes them a call at a time.
#include "common/testing/core_application.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/tile_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace korvian::mapserver {
namespace {

// The tile of whole degree east, at 47 degrees north.
QString tileAt(int east) { return TileFiles::tileNameAt(east * 100000.0 + 50000.0, 4750000.0); }

class TileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvian::testing::coreApplication();
    QDir(dir_.path()).mkpath(QStringLiteral("Maps/OSM"));
    server_.setAktDir(dir_.path());
  }

  QTemporaryDir dir_;
  OSMData server_;
};

TEST_F(TileFilesTest, OneTileBeyondTheLimitClosesOnlyTheLeastRecentlyUsed) {
  TileFiles tiles(server_);
  const int limit = static_cast<int>(TileFiles::kMaxOpen);
  for (int east = 0; east < limit; ++east) ASSERT_NE(tiles.open(tileAt(east)), nullptr);
  ASSERT_NE(tiles.open(tileAt(0)), nullptr);  // the first is used again: the second is now the oldest
  dao::Database* added = tiles.open(tileAt(limit));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->IsOpen());
  for (int east = 0; east <= limit; ++east) {
    EXPECT_EQ(tiles.isOpen(tileAt(east)), east != 1) << east;
  }
  int calls = 1;
  while (!tiles.closeNext()) ++calls;
  EXPECT_EQ(calls, limit) << "a tile per call";
  EXPECT_FALSE(tiles.isOpen(tileAt(0)));
  EXPECT_EQ(server_.DBChangeList.size() - 1, qsizetype{limit} + 1) << "every tile counts as written once";
}

}  // namespace
}  // namespace korvian::mapserver
