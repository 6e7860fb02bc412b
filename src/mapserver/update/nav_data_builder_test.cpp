#include "mapserver/update/nav_data_builder.h"

#include "common/testing/core_application.h"
#include "common/testing/suite_time.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace korvian::mapserver {
namespace {

// Rows of NavData as another process sees them: what has been committed.
qint64 committedRows(const QString& file, const QString& where = QStringLiteral("1")) {
  QProcess reader;
  reader.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                               "print(db.execute('SELECT count(*) FROM NavData WHERE ' + sys.argv[2]).fetchone()[0])\n"),
                file, where});
  if (!reader.waitForFinished(korvian::testing::eventWaitMs()) || reader.exitCode() != 0) return -1;
  return reader.readAllStandardOutput().trimmed().toLongLong();
}

class NavDataBuilderTest : public testing::MapFolderTest {
 protected:
  NavDataBuilderTest() { korvian::testing::coreApplication(); }

  // A tile with a chain of kWays road ways of two points each: way w runs from node w to node
  // w + 1, so every node but the two ends is a junction of two road points. One stale NavData row.
  QString chainTile() {
    const QString file = mapFile(QStringLiteral("TL100849.mdb"));
    dao::Database tile;
    server_->MakeTable(kModeTile, tile, file);
    for (int way = 1; way <= kWays; ++way) {
      for (int point = 0; point < 2; ++point) {
        tile.Execute(QStringLiteral("INSERT INTO Level_05 (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?,?,?,?,?,?)"),
                     {way, way + point, 400000001 + point, 800000 + way + point, 4900000, 1000010001});
      }
    }
    tile.Execute(QStringLiteral("INSERT INTO NavData VALUES (1, 999999, 400000001, 800000, 4900000, 1000010001, 0)"));
    tile.Close();
    return file;
  }

  static constexpr int kWays = 600;
  std::unique_ptr<OSMData> server_ = newServer();
};

// The table of a tile is rebuilt a bounded number of road points per step; until the tile is
// done another process still reads the old table whole, afterwards the new one.
TEST_F(NavDataBuilderTest, ATileIsRebuiltInBoundedStepsAndShownToOthersOnlyWhenComplete) {
  const QString file = chainTile();
  ASSERT_EQ(committedRows(file), 1);
  NavDataBuilder builder(*server_, {QString(), file});
  int steps = 0;
  for (; steps < 3; ++steps) {
    ASSERT_FALSE(builder.step());
    dao::DBEngine::instance().Idle();  // what the server's loop commits between steps
  }
  EXPECT_EQ(committedRows(file), 1) << "half-way the old table stands";
  EXPECT_EQ(committedRows(file, QStringLiteral("NodeID=999999")), 1);
  while (!builder.step()) ++steps;
  ++steps;
  const int points = 2 * kWays;
  EXPECT_GE(steps, 4) << "a step copies at most 500 road points";
  EXPECT_EQ(committedRows(file), points - 2);
  EXPECT_EQ(committedRows(file, QStringLiteral("NodeID=999999")), 0);
  EXPECT_EQ(committedRows(file, QStringLiteral("NodeTyp IS NOT NULL")), 0);
  EXPECT_EQ(builder.newNodes(), kWays + 1);
  EXPECT_EQ(server_->LastError(), QString());
}

// A builder ended half-way (its import closed down) leaves the old table as it was.
TEST_F(NavDataBuilderTest, ABuilderEndedHalfWayLeavesTheOldTable) {
  const QString file = chainTile();
  {
    NavDataBuilder builder(*server_, {QString(), file});
    ASSERT_FALSE(builder.step());
    ASSERT_FALSE(builder.step());
  }
  EXPECT_EQ(committedRows(file), 1);
  EXPECT_EQ(committedRows(file, QStringLiteral("NodeID=999999")), 1);
}

}  // namespace
}  // namespace korvian::mapserver
