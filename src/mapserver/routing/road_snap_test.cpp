// Snapping positions to road points and places on fixture tiles, from the rows kept in memory.
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/routing/road_snap.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// Base type numbers of class 43, which lies within the snap's target classes 35 to 48; point()
// adds the point's number to them.
constexpr std::int32_t kSecondary = 430000000;
// Same class as kSecondary, but the third digit, the flag digit, is 9.
constexpr std::int32_t kNoAccess = 439000000;
constexpr std::int32_t kOneWayToll = 437000000;  // flag digit 7: one-way and toll

// A point 0.1 km = 1/111.2 degree of latitude; longitude at 47.5 N is shorter by cos(47.5).
constexpr double kLatPerKm = 100000 / 111.3;

// Each test lays out a few roads or places around one position and snaps to them through a single
// TileRows, so later snaps in a test work with rows already read.
class RoadSnapTest : public mapserver::testing::MapFolderTest {
 protected:
  RoadSnapTest() { korvian::testing::coreApplication(); }

  dao::Database tile(const QString& name) {
    dao::Database db;
    server_->MakeTable(kModeTile, db, mapFile(name + QStringLiteral(".mdb")));
    return db;
  }
  // Points of a way numbered one after the other get type numbers that differ by 1, which is what
  // makes the snap treat two rows as a section. The node number tells way and point: 1002 is point
  // 2 of way 1.
  static void point(dao::Database& db, int level, std::int32_t way, int number, std::int32_t typ, std::int32_t lon,
                    std::int32_t lat) {
    // The table number is padded to two digits, so level 5 goes to Level_05.
    db.Execute(QStringLiteral("INSERT INTO Level_%1 (WayID, NodeID, TypNr, Lon, Lat, StreetID) VALUES (?, ?, ?, ?, ?, ?)")
                   .arg(level, 2, 10, QLatin1Char('0')),
               {way, way * 1000 + number, typ + number, lon, lat, 1000010000});
  }
  // The population has a fraction on purpose: the place test expects it back as the whole number
  // 1234.
  static void place(dao::Database& db, double node, std::int32_t typId, std::int32_t lon, std::int32_t lat) {
    db.Execute(QStringLiteral("INSERT INTO Nodes_05 (NodeID, Name, Lon, Lat, POP, TypID) VALUES (?, ?, ?, ?, ?, ?)"),
               {node, QStringLiteral("Place %1").arg(node), lon, lat, 1234.4, typId});
  }
  // The default course 0 means due north, not a missing course; that is kKeinKurs. It matters for
  // SnapKind::Start alone.
  col_NavPoint snap(std::int32_t lon, std::int32_t lat, SnapKind kind, int course = 0) {
    return SearchNextNode(*server_, rows_, lon, lat, kind, course);
  }

  // The position the tests snap from, and a latitude km north of it (south when negative).
  static constexpr std::int32_t kLon = 950000;
  static constexpr std::int32_t kLat = 4750000;
  // The cast cuts toward zero: 0.5 km is 449.2 units and becomes 449, about 0.3 m short.
  static std::int32_t north(double km) { return kLat + static_cast<std::int32_t>(km * kLatPerKm); }

  std::unique_ptr<OSMData> server_ = newServer();
  // Built from *server_, so it has to be declared after it.
  TileRows rows_{*server_};
};

TEST_F(RoadSnapTest, NearestRoadPoint) {
  dao::Database db = tile(QStringLiteral("TL100947"));
  // A section of way 1 passing 0.05 km east of the position, its points 0.5 km north and south.
  point(db, 5, 1, 1, kSecondary, kLon + 66, north(-0.5));
  point(db, 5, 1, 2, kSecondary, kLon + 66, north(0.5));
  point(db, 5, 2, 1, kSecondary, kLon, north(-0.2));         // a lone point 0.2 km south
  point(db, 12, 3, 1, kSecondary, kLon + 2000, north(1));    // equal distance on two levels
  // Same place as way 3's point but on a lower level, so the order in which levels are read
  // decides between the two.
  point(db, 7, 4, 1, kSecondary, kLon + 2000, north(1));
  point(db, 5, 5, 1, kNoAccess, kLon + 300, north(0.9));     // no access: never a target
  point(db, 5, 6, 1, kOneWayToll, kLon + 3000, north(-0.9));  // one-way toll road: a target
  db.Close();

  // Both ends of way 1 are 0.5 km away, farther than the lone point at 0.2 km. Way 1 wins because
  // the distance to the line between its ends is 0.05 km, and the node reported is the section's
  // later point.
  const col_NavPoint section = snap(kLon, kLat, SnapKind::Destination);
  EXPECT_EQ(section.NodeID, 1002) << "the section beats the lone point";
  EXPECT_EQ(section.Level, 5);
  EXPECT_EQ(section.WayID, 1);
  EXPECT_EQ(section.TypID, kSecondary + 2);

  const col_NavPoint exact = snap(kLon, north(-0.2), SnapKind::Destination);
  EXPECT_EQ(exact.NodeID, 2001);

  const col_NavPoint tie = snap(kLon + 2000, north(1) + 30, SnapKind::Destination);
  EXPECT_EQ(tie.NodeID, 3001) << "the higher level is read first";

  // The position is exactly on way 5, so way 1 can be the answer only if way 5 is left out.
  EXPECT_EQ(snap(kLon + 300, north(0.9), SnapKind::Destination).WayID, 1) << "a road without access is skipped";
  EXPECT_EQ(snap(kLon + 3000, north(-0.9), SnapKind::Destination).NodeID, 6001);

  // The direction is taken to the section's later point, not to the nearest spot on the road. On
  // course 180 way 1's point 2 lies behind, so its 0.05 km counts as 1.05 and the lone point 0.15
  // km south wins. On course 0 the lone point counts as 1.15 and way 1 keeps its 0.05.
  const col_NavPoint ahead = snap(kLon, north(-0.05), SnapKind::Start, 180);
  EXPECT_EQ(ahead.NodeID, 2001) << "due south is ahead on a course south";
  const col_NavPoint behind = snap(kLon, north(-0.05), SnapKind::Start, 0);
  EXPECT_EQ(behind.WayID, 1) << "points behind count 1 km farther";

  // The northernmost point is still 4 km away, about 3600 units, while the box reaches 1250.
  EXPECT_EQ(snap(kLon, north(5), SnapKind::Destination).NodeID, 0) << "nothing within the box";
}

// Where a snap lies on its section, each end's share of it; a position on a road point lies on
// no section.
TEST_F(RoadSnapTest, TheSectionASnapLiesOn) {
  dao::Database db = tile(QStringLiteral("TL100947"));
  point(db, 5, 1, 1, kSecondary, kLon + 66, north(-0.5));
  point(db, 5, 1, 2, kSecondary, kLon + 66, north(0.5));
  db.Close();

  // toBefore is counted from point 1, which lies 0.5 km south of the middle: a position 0.4 km
  // north is 0.4 + 0.5 = 0.9 km along the section, with 0.1 km left to point 2.
  const struct {
    const char* what;
    std::int32_t kLat;
    double toBefore;
  } beside[] = {{"beside the middle", north(0), 0.5}, {"0.3 km south of it", north(-0.3), 0.2}, {"0.4 km north", north(0.4), 0.9}};
  for (const auto& [what, atLat, toBefore] : beside) {
    std::optional<SnapSection> section;
    // Without a course no distance is raised by 1 km, so the result depends on the geometry alone.
    const col_NavPoint snapped = SearchNextNode(*server_, rows_, kLon, atLat, SnapKind::Start, kKeinKurs, {}, &section);
    EXPECT_EQ(snapped.NodeID, 1002) << what;
    ASSERT_TRUE(section) << what;
    EXPECT_EQ(section->before.NodeID, 1001) << what;
    EXPECT_EQ(section->before.WayID, 1) << what;
    EXPECT_EQ(section->before.TypID, kSecondary + 1) << what;
    EXPECT_NEAR(section->kmToBefore, toBefore, 0.01) << what;
    // The two parts have to add up to the length of the section, 1 km.
    EXPECT_NEAR(section->kmToBefore + section->kmToSnapped, 1, 0.01) << what;
  }

  // On a road point the distance to the point is 0, and a section counts only when it is strictly
  // shorter, so neither end may report one.
  for (const std::int32_t atLat : {north(-0.5), north(0.5)}) {
    // Starts out filled, so the check below shows that the call empties it.
    std::optional<SnapSection> section = SnapSection{};
    const col_NavPoint snapped = SearchNextNode(*server_, rows_, kLon + 66, atLat, SnapKind::Start, kKeinKurs, {}, &section);
    EXPECT_EQ(snapped.NodeID, atLat == north(0.5) ? 1002 : 1001);
    EXPECT_FALSE(section) << "a start on a road point starts there";
  }
}

TEST_F(RoadSnapTest, WithoutACourseTheNearestRoadWinsInEitherDirection) {
  dao::Database db = tile(QStringLiteral("TL100947"));
  point(db, 5, 1, 1, kSecondary, kLon, north(-0.1));  // near, due south
  point(db, 5, 2, 1, kSecondary, kLon, north(0.5));   // farther, due north
  db.Close();

  // On course 0 the near road counts 0.1 + 1 = 1.1 km and loses to 0.5 km; on course 180 it is the
  // far road that counts 1.5 km.
  EXPECT_EQ(snap(kLon, kLat, SnapKind::Start, 0).WayID, 2) << "on a course north the road behind counts 1 km farther";
  EXPECT_EQ(snap(kLon, kLat, SnapKind::Start, 180).WayID, 1);
  EXPECT_EQ(snap(kLon, kLat, SnapKind::Start, kKeinKurs).WayID, 1) << "standing, the nearest road is taken";
}

TEST_F(RoadSnapTest, NeighbouringTileAndChangedFiles) {
  dao::Database south = tile(QStringLiteral("TL100946"));
  point(south, 5, 1, 1, kSecondary, 950000, 4699900);
  south.Close();
  // Has no road rows, so the first snap must find its point in the southern tile, 200 units away
  // across the 47 degree line.
  dao::Database own = tile(QStringLiteral("TL100947"));
  own.Close();

  EXPECT_EQ(snap(950000, 4700100, SnapKind::Destination).NodeID, 1001) << "the tile across the degree line is searched";

  const QString ownFile = mapFile(QStringLiteral("TL100947.mdb"));
  // Taken before the change, so that the new time set below is certain to differ from the one the
  // first snap saw.
  const QDateTime read = QFileInfo(ownFile).lastModified();
  dao::Database changed = dao::DBEngine::instance().OpenDatabase(ownFile);
  // 20 units from the position against 200 for the southern point, so it wins once the tile is
  // read again.
  point(changed, 5, 2, 1, kSecondary, 950000, 4700120);
  changed.Close();
  // A write within the file system's time resolution of the read would leave the time as it was.
  QFile written(ownFile);
  ASSERT_TRUE(written.open(QIODevice::ReadWrite));
  ASSERT_TRUE(written.setFileTime(read.addSecs(1), QFileDevice::FileModificationTime));
  written.close();
  EXPECT_EQ(snap(950000, 4700100, SnapKind::Destination).NodeID, 2001) << "a changed tile is read again";

  // The rows of both tiles are in memory by now; the snap must still find nothing once the files
  // are gone.
  ASSERT_TRUE(QFile::remove(mapFile(QStringLiteral("TL100947.mdb"))));
  ASSERT_TRUE(QFile::remove(mapFile(QStringLiteral("TL100946.mdb"))));
  EXPECT_EQ(snap(950000, 4700100, SnapKind::Destination).NodeID, 0) << "a removed tile gives nothing";
}

TEST_F(RoadSnapTest, NearestTownVillageOrCity) {
  // Suburb and hamlet are the nearest entries, at 100 and 200 units, so the village at 3000 can
  // win only if the place type is checked. The city at 5000 lies on the edge of the box.
  dao::Database db = tile(QStringLiteral("TL100947"));
  place(db, 1, 1500000000, 950100, 4750000);  // suburb: never
  place(db, 2, 1900000000, 950200, 4750000);  // hamlet: never
  place(db, 3, 1800000000, 953000, 4750000);  // village
  place(db, 4, 1600000000, 955000, 4750000);  // city, farther
  db.Close();

  const col_NavPoint village = snap(950000, 4750000, SnapKind::Place);
  EXPECT_EQ(village.NodeID, 3);
  EXPECT_EQ(village.TypID, 1800000000);
  // For a place the StreetID field carries the number of inhabitants instead of a street.
  EXPECT_EQ(village.StreetID, 1234) << "the population";
  EXPECT_EQ(village.Strasse, QStringLiteral("Place 3"));
}

}  // namespace
}  // namespace korvian::mapserver::routing
