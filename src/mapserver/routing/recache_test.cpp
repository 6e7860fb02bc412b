// The rebuild of the main database's level and street caches on fixture tiles.
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/routing/route_planner.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <set>

namespace korvian::mapserver::routing {
namespace {

// Builds tile databases in a map folder, runs the job to its end on one server object, then reads
// the main database file back to compare ways and streets.
class ReCacheTest : public mapserver::testing::MapFolderTest {
 protected:
  ReCacheTest() {
    korvian::testing::coreApplication();
    OSMData::setRoutePlannerFactory(&RoutePlanner::make);
    server_ = newServer();
  }

  // Creates an empty tile through the server's own table definitions. The tests close it before a
  // run, so that the job opens a finished file.
  dao::Database tile(const QString& name) {
    dao::Database db;
    server_->MakeTable(kModeTile, db, mapFile(name + QStringLiteral(".mdb")));
    return db;
  }
  // A street of the tile; its composite number with flags 0000.
  static std::int32_t street(dao::Database& db, const QString& name, const QString& plz) {
    db.Execute(QStringLiteral("INSERT INTO Streets (Name, PLZ) VALUES (?, ?)"), {name, plz});
    // The highest number belongs to the row just inserted, as the numbers ascend. Street 2 yields
    // 1000020000, the layout streetNumber() builds.
    dao::Recordset last = db.OpenRecordset(QStringLiteral("SELECT MAX(StreetID) FROM Streets"), dao::dbOpenForwardOnly);
    return 1000000000 + last.Fields(0).toInt() * 10000;
  }
  // Points of a way at level 1, numbered from first, at (lon, lat) in 1/100000 degree.
  static void way(dao::Database& db, std::int32_t wayId, int first, std::int32_t streetId,
                  const std::vector<std::pair<std::int32_t, std::int32_t>>& points) {
    // Starting at a number other than 1 lets a way continue in another tile. Point 4 of way 7
    // becomes node 704 with TypNr 460000004, which keeps node numbers distinct for up to 99 points
    // per way.
    int number = first;
    for (const auto& [lon, lat] : points) {
      db.Execute(QStringLiteral("INSERT INTO Level_01 (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {wayId, wayId * 100 + number, 460000000 + number, lon, lat, streetId});
      ++number;
    }
  }

  // Runs ReCache to its end; the reply's values.
  QList<QVariant> reCache(bool selfRun) {
    // This only starts the job; runJob() carries it to its end, and the reply is compared
    // afterwards.
    server_->ReCache(selfRun);
    return runJob(*server_);
  }

  // Main database rows of Level_01: per way its point numbers and street numbers.
  std::map<int, std::vector<std::pair<int, std::int32_t>>> mainWays() {
    std::map<int, std::vector<std::pair<int, std::int32_t>>> ways;
    // Opened shared and read-only, so the check itself changes nothing.
    dao::Database main = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMData.mdb")), false, true);
    dao::Recordset rows = main.OpenRecordset(QStringLiteral("SELECT WayID, TypNr, StreetID FROM Level_01 ORDER BY WayID, TypNr"),
                                             dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      // Taking off the type number leaves the point number that copyWay() put into TypNr.
      ways[rows.Fields(0).toInt()].emplace_back(rows.Fields(1).toInt() - 460000000, rows.Fields(2).toInt());
    }
    rows.Close();
    main.Close();
    return ways;
  }
  QStringList mainStreets() {
    QStringList streets;
    dao::Database main = dao::DBEngine::instance().OpenDatabase(mapFile(QStringLiteral("OSMData.mdb")), false, true);
    dao::Recordset rows = main.OpenRecordset(QStringLiteral("SELECT StreetID, Name, PLZ FROM Streets ORDER BY StreetID"),
                                             dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      // With an empty postal code the line ends in a blank, which the expected texts have to
      // include.
      streets.append(QStringLiteral("%1 %2 %3").arg(rows.Fields(0).toInt()).arg(rows.Fields(1).toString(), rows.Fields(2).toString()));
    }
    rows.Close();
    main.Close();
    return streets;
  }

  std::unique_ptr<OSMData> server_;
};

TEST_F(ReCacheTest, FullRebuildCopiesWaysOnceWithSharedStreetsAndThinning) {
  dao::Database west = tile(QStringLiteral("TL100848"));
  const std::int32_t westMain = street(west, QStringLiteral("Landstrasse"), QStringLiteral("9490"));
  // Way 7 crosses into the eastern tile near the border.
  way(west, 7, 1, westMain, {{850000, 4850000}, {870000, 4860000}, {895000, 4870000}});
  // Way 11 lies on one parallel: every step measures 0.
  way(west, 11, 1, westMain, {{810000, 4820000}, {811000, 4820000}, {812000, 4820000}, {813000, 4820000}, {814000, 4820000}});
  west.Close();
  dao::Database east = tile(QStringLiteral("TL100948"));
  const std::int32_t eastMain = street(east, QStringLiteral("Landstrasse"), QStringLiteral("9490"));
  // The same name with another postal code must become a street of its own.
  const std::int32_t other = street(east, QStringLiteral("Landstrasse"), QStringLiteral("9494"));
  const std::int32_t quoted = street(east, QStringLiteral("Quai \"Nord\""), QString());
  // Continues way 7 with the points 4 to 6, after the points 1 to 3 in the western tile.
  way(east, 7, 4, eastMain, {{905000, 4875000}, {930000, 4880000}, {960000, 4890000}});
  way(east, 8, 1, eastMain, {{920000, 4820000}, {940000, 4840000}});
  way(east, 9, 1, other, {{920000, 4830000}, {940000, 4850000}});
  way(east, 10, 1, quoted, {{920000, 4810000}, {940000, 4815000}});
  east.Close();

  const QList<QVariant> reply = reCache(true);
  ASSERT_EQ(reply.size(), 2);
  // Rows are counted even when their way isn't copied again: the three eastern rows of way 7 are
  // part of the 17.
  EXPECT_EQ(reply[0].toInt(), 3 + 5 + 3 + 2 + 2 + 2) << "every row of both tiles is read";
  EXPECT_TRUE(reply[1].toBool());
  EXPECT_FALSE(server_->CompactRun);
  EXPECT_EQ(server_->StatusTxt(), QStringLiteral("Compacting Database"));

  const auto ways = mainWays();
  ASSERT_TRUE(ways.count(7));
  std::vector<int> numbers;
  for (const auto& [number, streetId] : ways.at(7)) numbers.push_back(number);
  EXPECT_EQ(numbers.front(), 1);
  EXPECT_EQ(numbers.back(), 6) << "the way across two tiles is copied whole, once";
  // A set drops repeats, so equal sizes show that no point number was written twice.
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());

  std::vector<int> flat;
  for (const auto& [number, streetId] : ways.at(11)) flat.push_back(number);
  EXPECT_EQ(flat, (std::vector<int>{1, 3, 4, 5})) << "equal latitude: point 2 is left out, the rest written";

  EXPECT_EQ(ways.at(7).front().second, ways.at(8).front().second) << "same name and postal code, one street";
  EXPECT_NE(ways.at(8).front().second, ways.at(9).front().second);
  // Numbers follow the order in which streets are first met in the new main database. Way 8 reuses
  // street 1 from the western tile, way 9 adds 2 and way 10 adds 3, its double quotes stored as
  // single ones.
  EXPECT_EQ(mainStreets(), (QStringList{"1 Landstrasse 9490", "2 Landstrasse 9494", "3 Quai 'Nord' "}));
  EXPECT_EQ(ways.at(10).front().second, 1000030000);
}

TEST_F(ReCacheTest, AnUnreadableTileIsSkippedAndTheRunEnds) {
  dao::Database west = tile(QStringLiteral("TL100848"));
  way(west, 7, 1, street(west, QStringLiteral("Landstrasse"), QString()), {{850000, 4850000}, {851000, 4851000}});
  west.Close();
  // The name sorts before the good tile, so the broken file is met first and the run has to get
  // past it.
  QFile broken(mapFile(QStringLiteral("TL100747.mdb")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(QByteArray(4096, 'x'));
  broken.close();

  const QList<QVariant> reply = reCache(true);
  ASSERT_EQ(reply.size(), 2);
  // Both rows come from the good tile; the broken one adds none.
  EXPECT_EQ(reply[0].toInt(), 2);
  EXPECT_FALSE(server_->CompactRun);
  EXPECT_TRUE(mainWays().count(7));
}

TEST_F(ReCacheTest, StreetNumbersBeyondFiveDigitsAreNotWrapped) {
  dao::Database west = tile(QStringLiteral("TL100848"));
  way(west, 7, 1, street(west, QStringLiteral("Landstrasse"), QString()), {{850000, 4850000}, {851000, 4851000}});
  west.Execute(QStringLiteral("UPDATE LevelInfo SET Cached=0"));  // written since the last run
  west.Close();
  server_->OSMDBMain(true);
  // Occupies the last number that fits, so the next street added receives 100000, one past
  // kMaxStreet.
  server_->MainDB()->Execute(QStringLiteral("INSERT INTO Streets (StreetID, Name, PLZ) VALUES (99999, 'Feldweg', '')"));
  // A run that isn't a full rebuild doesn't scan the folder, so the tile has to be queued by hand.
  server_->AddChangedDB(mapFile(QStringLiteral("TL100848.mdb")));

  const QList<QVariant> reply = reCache(false);
  ASSERT_EQ(reply.size(), 2);
  EXPECT_EQ(reply[0].toInt(), 2);
  EXPECT_FALSE(reply[1].toBool());
  EXPECT_FALSE(server_->CompactRun);
  const auto ways = mainWays();
  ASSERT_TRUE(ways.count(7));
  // The way is still copied, with the number of an unnamed street: 1000000000 plus the flags 0000.
  EXPECT_EQ(ways.at(7).front().second, 1000000000) << "street 100000 does not fit: the way gets street 0";

  // The first run set Cached to 1 in LevelInfo, so openLevel() passes over the levels and no row
  // is counted.
  EXPECT_EQ(reCache(false)[0].toInt(), 0) << "levels cached already are not read again";
}

// A full rebuild deletes the main database: with another object of the process holding it, that
// object would go on writing into the deleted file. It is refused and the main database stays.
TEST_F(ReCacheTest, AFullRebuildIsRefusedWhileAnotherObjectHoldsTheMainDatabase) {
  dao::Database west = tile(QStringLiteral("TL100848"));
  way(west, 7, 1, street(west, QStringLiteral("Landstrasse"), QString()), {{850000, 4850000}, {851000, 4851000}});
  west.Close();
  auto other = newServer();
  other->OSMDBMain(true);
  // This row is a marker: finding it later proves that the file was not replaced.
  other->MainDB()->Execute(QStringLiteral("INSERT INTO Streets (StreetID, Name, PLZ) VALUES (5, 'Feldweg', '')"));

  const QList<QVariant> refused = reCache(true);
  ASSERT_EQ(refused.size(), 2);
  // The constructor ended the run before a tile was opened, hence no rows.
  EXPECT_EQ(refused[0].toInt(), 0);
  EXPECT_EQ(server_->LastError(), QStringLiteral("Error by Cache DB / ") + OSMData::MainDBInUseText());
  EXPECT_FALSE(server_->CompactRun);
  // Releases the main database, both for the check below and for the second rebuild, which must be
  // able to delete it.
  other.reset();
  EXPECT_EQ(mainStreets(), QStringList{QStringLiteral("5 Feldweg ")});

  EXPECT_EQ(reCache(true)[0].toInt(), 2);
  // The marker is gone and numbering starts at 1 again, so this rebuild did begin with a new main
  // database.
  EXPECT_EQ(mainStreets(), QStringList{QStringLiteral("1 Landstrasse ")});
}

}  // namespace
}  // namespace korvian::mapserver::routing
