/*
 * Exercises CacheStore on a real cache file in a temporary folder. The first tests store small
 * made-up subdivisions and check the rows, the handling of duplicates and the rollback after an
 * error. The last one walks a real map twice: the first walk must fill the cache with streets that
 * OpenStreetMap data knows, and the second must find everything there and decode nothing.
 */
#include "garmin/server/cache_store.h"

#include "common/vb/vb_error.h"
#include "garmin/img/testing/img_test_data.h"
#include "garmin/img/testing/osm_streets.h"
#include "garmin/server/garmin_schema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace korvian::garmin {
namespace {

// Also the time of the fixture's manual clock, which the tests never advance, so the stored Datum
// can be compared exactly.
const QDateTime kCacheTime(QDate(2026, 12, 12), QTime(20, 0), Qt::UTC);

// Members are destroyed in reverse order: the store goes before the clock it refers to and the
// database handle, and the folder goes last.
class CacheStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = dao::DBEngine::instance().CreateDatabase(dir_.filePath(QStringLiteral("GarminCache.tmp")));
    QString lastError;
    MakeTable(SchemaPart::CacheDatabase, cache_, lastError, kCacheTime);
    ASSERT_EQ(lastError, QString());
    store_ = std::make_unique<CacheStore>(cache_, QStringLiteral("map.img"), clock_, [this] { return stop_; });
  }
  // Reads the first column of the first row without testing for the end, so the query must return
  // a row, as COUNT(*) does.
  long long count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = cache_.OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params);
    return rs.Fields(0).toLongLong();
  }

  QTemporaryDir dir_;
  ManualClock clock_{kCacheTime};
  dao::Database cache_;
  bool stop_ = false;
  std::unique_ptr<CacheStore> store_;
};

// Subdivisions built here differ only in their offset, the part of the cache key the tests vary.
// Level keeps its default, and the tests look for the rows in the tables ending in _00.
Garmin_RGNSubDiv subdivision(qint64 offset) {
  Garmin_RGNSubDiv sub;
  sub.OffsetRGN = offset;
  sub.SubFileName = QStringLiteral("00000001");
  sub.MaxLon = 9.53f;
  sub.MinLon = 9.51f;
  sub.MaxLat = 47.15f;
  sub.MinLat = 47.13f;
  return sub;
}

// Uses the ids firstId to firstId + 3, so sets made with 1000 and 2000 do not collide. The road
// and the house have three points each and therefore give three rows each.
DecodedSubdivision objects(qint64 firstId) {
  DecodedSubdivision decoded;
  decoded.Cached = true;
  decoded.nodes.push_back({firstId, QStringLiteral("Vaduz"), 4714000, 952000, 5, 0x0800, 1});
  decoded.pois.push_back({firstId + 1, QStringLiteral("Post"), 4714001, 952001, 12, 7, QString()});
  GarminShape road;
  road.WayID = firstId + 2;
  road.TypID = 300000;
  road.Level = 9;
  road.Name = QStringLiteral("Städtle");
  road.LonIndex = 952;
  road.LatIndex = 4714;
  road.points = {{4714000, 952000}, {4714100, 952100}, {4714200, 952200}};
  decoded.shapes.push_back(road);
  // The copy keeps the road's Level of 9, which writeObjects leaves out for buildings.
  GarminShape house = road;
  house.table = ShapeTable::Buildings;
  house.WayID = firstId + 3;
  decoded.shapes.push_back(house);
  return decoded;
}

TEST_F(CacheStoreTest, StoresEveryTableAndTheSubdivisionRow) {
  ASSERT_TRUE(store_->store(subdivision(100), objects(1000)));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nodes_00")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM POIData_00")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Buildings_00")), 3);
  // The name on the first point only, the level in the street table only.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Streets_00 WHERE Name IS NULL AND PointNr > 1")), 2);
  // Finding "Städtle" by "STÄDTLE" shows that the comparison ignores case, for the umlaut too.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Streets_00 WHERE Name = ? AND PointNr = 1 AND Level = 9"),
                  {QStringLiteral("STÄDTLE")}),
            1);
  dao::Recordset row = cache_.OpenRecordset(QStringLiteral("SELECT * FROM SubLevelCache"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Fields("File").toString(), QStringLiteral("map.img"));
  // 9.53f lies slightly below 9.53, so this value also proves the rounding.
  EXPECT_EQ(row.Fields("TopLon").toInt(), 953000);
  EXPECT_EQ(row.Fields("BotLat").toInt(), 4713000);
  EXPECT_EQ(row.Fields("Datum").Value().toDateTime(), kCacheTime);
  EXPECT_TRUE(row.Fields("Cache").toBool());
  EXPECT_TRUE(store_->isCached(subdivision(100)));
  // Same file and tile but another offset: one differing part of the key is enough to miss.
  EXPECT_FALSE(store_->isCached(subdivision(101)));
}

TEST_F(CacheStoreTest, ARowTheCacheHoldsIsSkippedAndTheRestStored) {
  ASSERT_TRUE(store_->store(subdivision(100), objects(1000)));
  DecodedSubdivision next = objects(2000);
  // The duplicate is the last node, so the POI and the shapes written after it show that the store
  // carries on. Nodes end at 1 + 1 = 2 and street rows at 3 + 3 = 6.
  next.nodes.push_back(objects(1000).nodes.front());  // already stored with the first subdivision
  EXPECT_TRUE(store_->store(subdivision(200), next));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Nodes_00")), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), 6);
  EXPECT_TRUE(store_->isCached(subdivision(200)));
}

TEST_F(CacheStoreTest, AFailedStoreLeavesNoPartOfTheSubdivision) {
  // The house is the last shape written, so node, POI and street rows are already in the
  // transaction when the missing table raises the error. The zero counts below therefore prove the
  // rollback.
  cache_.TableDefs().Delete(QStringLiteral("Buildings_00"));
  EXPECT_FALSE(store_->store(subdivision(100), objects(1000)));
  EXPECT_FALSE(store_->lastError().isEmpty());
  for (const char* table : {"Nodes_00", "POIData_00", "Streets_00", "SubLevelCache"}) {
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
  }
  EXPECT_FALSE(store_->isCached(subdivision(100)));
}

TEST(StoredShapeName, FurtherLabelsFollowTheLabel) {
  GarminShape road;
  road.Name = QStringLiteral("28");
  EXPECT_EQ(storedShapeName(road), QStringLiteral("28"));
  road.searchNames = {QStringLiteral("Landstrasse")};
  EXPECT_EQ(storedShapeName(road), QStringLiteral("28|Landstrasse"));
}

// A box around Vaduz at the most detailed level of the real map.
TEST_F(CacheStoreTest, VaduzViewOfTheRealMap) {
  KORVIAN_OPEN_SHARED_MAP(opened, "liechtenstein-cp1252.img");
  ImgMap& map = *opened->map;
  ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
  const ViewBox vaduz{9.53f, 47.15f, 9.51f, 47.13f};
  // Returns the points decoded by this pass over all tiles; what the cache already holds adds
  // nothing.
  const auto walk = [&] {
    qint32 points = 0;
    for (auto& [name, tre] : map.TREReaders) {
      tre.ShowGarmin(0, vaduz, map.rgnOf(name), map.labelsOf(name), *store_);
      points += tre.ShowPoints;
    }
    return points;
  };
  EXPECT_GT(walk(), 0);
  // Holds only the outcome of the last store, so the comparison of marks and rows below is needed
  // to cover the earlier ones.
  EXPECT_EQ(store_->lastError(), QString());
  long long cachedSubs = 0;
  for (auto& [name, tre] : map.TREReaders) {
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      if (!sub.Cached) continue;
      ++cachedSubs;
      EXPECT_TRUE(store_->isCached(sub)) << sub.OffsetRGN;
    }
  }
  EXPECT_GT(cachedSubs, 0);
  // Together with the loop above this shows a match both ways: each mark has its row, and no row
  // lacks a mark.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")), cachedSubs);
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM POIData_00")), 0);
  EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Buildings_00")), 0);
  // The streets of the box are named as in the OSM extract the map was made from.
  const testing::OsmStreets* osm = testing::liechtensteinStreets();
  ASSERT_NE(osm, nullptr) << "shared test data missing: osm/liechtenstein-2013-08-03.osm.bz2";
  std::set<QString> names;
  // Only the first point's row has a name, so a street counts when it starts inside the box, given
  // here in 1/100000 degree.
  dao::Recordset streets = cache_.OpenRecordset(
      QStringLiteral("SELECT Name FROM Streets_00 WHERE PointNr = 1 AND Lon BETWEEN 951000 AND 953000 "
                     "AND Lat BETWEEN 4713000 AND 4715000"),
      dao::dbOpenForwardOnly);
  for (; !streets.Eof(); streets.MoveNext()) {
    // The set keeps a name once, however many ways bear it.
    if (!streets.Fields(0).toString().isEmpty()) names.insert(streets.Fields(0).toString().toUpper());
  }
  const auto inOsm = std::count_if(names.begin(), names.end(), [&](const QString& name) {
    // One known label is enough: "28|LANDSTRASSE" counts when either part is a highway name.
    const QStringList labels = name.split(u'|');
    return std::any_of(labels.begin(), labels.end(), [&](const QString& label) { return osm->highwayWays.count(label) > 0; });
  });
  // Guards the ratio below, which an empty set would also meet.
  EXPECT_GE(inOsm, 10);
  // At least nine in ten must match: of 20 names 18 pass (180 >= 180), while 17 fail (170 < 180).
  EXPECT_GE(inOsm * 10, static_cast<long>(names.size()) * 9) << QStringList(names.begin(), names.end()).join(u',').toStdString();

  // The marks come back from the cache: the same view decodes nothing.
  for (auto& [name, tre] : map.TREReaders) tre.Reset();
  // Taken after the readers were reset, so the second walk has only the store to tell it what is
  // cached.
  const long long rows = count(QStringLiteral("SELECT COUNT(*) FROM Streets_00"));
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), rows);
}

}  // namespace
}  // namespace korvian::garmin
