/*
 * Runs CacheEviction::tick over a real cache file in a temporary folder, with a ManualClock so
 * that minutes pass without waiting. Each case fills the tables for some tiles, ticks at the given
 * gaps and compares the cleared tiles, the deleted rows and the listing rows left in
 * SubLevelCache. A separate test passes a busy callback that answers true and expects the tick to
 * clear nothing.
 */
#include "garmin/server/cache_eviction.h"

#include "garmin/server/garmin_schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

const QDateTime kStart(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC);
// Tile t owns the ids from t * 100000 up to, but not including, (t + 1) * 100000.
constexpr qint64 kTileSpan = 100000;

// tickGaps and cleared run in parallel: the loop indexes cleared by the tick number, so both need
// the same length.
struct EvictionCase {
  const char* what;
  int tiles;
  int rowsPerTile;
  int lastUseMinutesAgo;       // -1: the tile was never shown
  const char* rowFile;         // the map file the rows belong to
  std::vector<int> tickGaps;   // minutes between ticks; the first tick comes at once
  std::vector<int> cleared;    // tiles cleared by each tick
};

// In the six-tiles case eight tiles are due: the tick at 0 minutes clears 0, the next 6 and the
// last the remaining 2.
const EvictionCase kCases[] = {
    {"the first tick deletes nothing", 1, 3, -1, "map.img", {0}, {0}},
    {"ticks two minutes apart evict", 1, 3, -1, "map.img", {0, 2}, {0, 1}},
    {"ticks five minutes apart do not", 1, 3, -1, "map.img", {0, 5}, {0, 0}},
    {"six tiles go per tick", 8, 1, -1, "map.img", {0, 2, 2}, {0, 6, 2}},
    {"a tile used ten minutes ago stays", 1, 3, 10, "map.img", {0, 2}, {0, 0}},
    {"a tile used twenty minutes ago goes", 1, 3, 20, "map.img", {0, 2}, {0, 1}},
    {"rows of another map file stay", 2, 3, -1, "other.img", {0, 2}, {0, 0}},
};

class CacheEvictionTest : public ::testing::TestWithParam<EvictionCase> {};

TEST_P(CacheEvictionTest, Ticks) {
  const EvictionCase& c = GetParam();
  QTemporaryDir dir;
  dao::Database cache = dao::DBEngine::instance().CreateDatabase(dir.filePath(QStringLiteral("GarminCache.tmp")));
  QString lastError;
  MakeTable(SchemaPart::CacheDatabase, cache, lastError, kStart);
  ManualClock clock(kStart);
  std::vector<CacheTile> tiles;
  for (int t = 0; t < c.tiles; ++t) {
    CacheTile tile;
    tile.name = QStringLiteral("0000000%1").arg(t);
    tile.idFrom = t * kTileSpan;
    tile.idTo = tile.idFrom + kTileSpan;
    // With -1 lastAccess stays unset; 20 gives 11:40 against the start at 12:00.
    if (c.lastUseMinutesAgo >= 0) tile.lastAccess = kStart.addSecs(-60 * c.lastUseMinutesAgo);
    tiles.push_back(tile);
    // Cached two hours ago, in two subdivisions.
    for (int sub = 0; sub < 2; ++sub) {
      cache.Execute(QStringLiteral("INSERT INTO SubLevelCache (File, Name, Offset, Level, Datum, Cache) VALUES (?, ?, ?, 0, ?, 1)"),
                    {QString::fromLatin1(c.rowFile), tile.name, sub, kStart.addSecs(-7200)});
    }
    // Each pass adds one node and one street row, so a tile with 3 rows per table loses 6 when it
    // is cleared.
    for (int row = 0; row < c.rowsPerTile; ++row) {
      cache.Execute(QStringLiteral("INSERT INTO Nodes_00 (NodeID, Name) VALUES (?, '')"), {double(tile.idFrom + row)});
      cache.Execute(QStringLiteral("INSERT INTO Streets_03 (WayID, TypID, PointNr) VALUES (?, 1, 1)"), {double(tile.idFrom + row)});
    }
  }
  // A row just beyond the last tile's range stays whatever happens.
  cache.Execute(QStringLiteral("INSERT INTO Nodes_00 (NodeID, Name) VALUES (?, '')"), {double(c.tiles * kTileSpan)});

  // One object serves all ticks of a case, because a tick's outcome depends on how long ago the
  // previous one ran.
  CacheEviction eviction(clock);
  int clearedSoFar = 0;
  for (std::size_t tick = 0; tick < c.tickGaps.size(); ++tick) {
    clock.advanceMs(c.tickGaps[tick] * 60000LL);
    const auto result = eviction.tick(cache, QStringLiteral("map.img"), tiles, [] { return false; });
    EXPECT_EQ(result.clearedTiles.size(), c.cleared[tick]) << c.what << ", tick " << tick;
    // Only the object rows count as deleted: one cleared tile with 3 rows gives 2 * 3 * 1 = 6,
    // without its two listing rows.
    EXPECT_EQ(result.deleted, 2LL * c.rowsPerTile * c.cleared[tick]) << c.what << ", tick " << tick;
    clearedSoFar += c.cleared[tick];
  }
  dao::Recordset subs = cache.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache"), dao::dbOpenForwardOnly);
  EXPECT_EQ(subs.Fields(0).toInt(), 2 * (c.tiles - clearedSoFar)) << c.what;
  // This id equals the last tile's idTo, so the row survives only if the end of the range is
  // excluded.
  dao::Recordset beyond = cache.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Nodes_00 WHERE NodeID = ?"),
                                              dao::dbOpenForwardOnly, 0, {double(c.tiles * kTileSpan)});
  EXPECT_EQ(beyond.Fields(0).toInt(), 1) << c.what;
  // Only the ten-minute case gets here: Datum was written as 10:00 and must now read 11:50.
  if (c.lastUseMinutesAgo >= 0 && clearedSoFar == 0) {
    // The rows' date follows the tile's last use.
    dao::Recordset dated = cache.OpenRecordset(QStringLiteral("SELECT Datum FROM SubLevelCache"), dao::dbOpenForwardOnly);
    EXPECT_EQ(dated.Fields(0).Value().toDateTime(), tiles[0].lastAccess) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheEvictionTest, ::testing::ValuesIn(kCases));

TEST(CacheEvictionBusy, AViewRunThatStartsStopsTheTick) {
  QTemporaryDir dir;
  dao::Database cache = dao::DBEngine::instance().CreateDatabase(dir.filePath(QStringLiteral("GarminCache.tmp")));
  QString lastError;
  MakeTable(SchemaPart::CacheDatabase, cache, lastError, kStart);
  ManualClock clock(kStart);
  std::vector<CacheTile> tiles{{QStringLiteral("00000001"), {}, 0, 0, kTileSpan}};
  cache.Execute(QStringLiteral("INSERT INTO SubLevelCache (File, Name, Offset, Datum) VALUES ('map.img', '00000001', 1, ?)"),
                {kStart.addSecs(-7200)});
  CacheEviction eviction(clock);
  // The first tick never clears, so it only sets the starting point; the second one is the tick
  // under test.
  eviction.tick(cache, QStringLiteral("map.img"), tiles, [] { return false; });
  clock.advanceMs(60000);
  EXPECT_TRUE(eviction.tick(cache, QStringLiteral("map.img"), tiles, [] { return true; }).clearedTiles.isEmpty());
}

}  // namespace
}  // namespace korvian::garmin
