/*
 * Saves way points through one store and loads them through another, checking texts, filters, the
 * row limit and the bounding box. Going through a second store proves that the values come from
 * the database and not from points still in memory. Most tests start from saveWayPoints, which
 * fills the track table name "Alpen" with points of track 1 and a single one of track -1. The
 * remaining tests cover a dropped table and a save with nothing held.
 */
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::at;
using testing::fix;
using testing::TrackStoreTest;

// The time is the same for all these points, so tests tell them apart by name, track number and
// position.
TrackPointRecord wayPoint(const QString& name, qint16 trackNr, float lon, float lat) {
  auto point = fix(at(2014, 5, 1, 12), lon, lat);
  point->setName(name);
  point->setTrackNr(trackNr);
  return point;
}

class WayPointsTest : public TrackStoreTest {
 protected:
  // Saves way points of "Alpen": count of track 1, then one of track -1.
  void saveWayPoints(int count) {
    auto store = makeStore();
    store->setReadOnly(true);
    for (int i = 0; i < count; ++i) {
      // Steps east by 0.01 degrees from 8.0, so P0 is the western edge of the box.
      store->Add(wayPoint(QStringLiteral("P%1").arg(i), 1, 8.0f + static_cast<float>(i) * 0.01f, 47.0f));
    }
    store->Add(wayPoint(QStringLiteral("Ohne Track"), -1, 10.0f, 46.0f));
    store->SaveWayPoints(QStringLiteral("Alpen"));
    // Saved points leave the store; a remainder would mean that a row was refused.
    EXPECT_EQ(store->Count(), 0);
    EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  }
  std::unique_ptr<TrackPoint> viewer() const {
    auto store = makeStore();
    store->setReadOnly(true);
    return store;
  }
};

TEST_F(WayPointsTest, SavedWayPointsComeBackWithTheirTexts) {
  auto store = makeStore();
  store->setReadOnly(true);
  auto point = wayPoint(QStringLiteral("Hütte"), 2, 11.5f, 47.25f);
  point->setBemerkung(QStringLiteral("Einkehr"));
  point->setLink(QStringLiteral("https://example.org/huette"));
  point->setSymbol(QStringLiteral("Restaurant"));
  point->setHoehe(1870);
  store->Add(point);
  // A point without texts has to come back with empty ones and not make the load fail.
  store->Add(wayPoint(QString(), 2, 11.0f, 47.0f));
  store->SaveWayPoints(QStringLiteral("Alpen"));

  auto loaded = viewer();
  ASSERT_TRUE(loaded->LoadWayPoints(QStringLiteral("Alpen"), 2, 200)) << loaded->LastError().toStdString();
  ASSERT_EQ(loaded->Count(), 2);
  const auto first = loaded->Item(1);
  EXPECT_EQ(first->Name(), QStringLiteral("Hütte"));
  EXPECT_EQ(first->Bemerkung(), QStringLiteral("Einkehr"));
  EXPECT_EQ(first->Link(), QStringLiteral("https://example.org/huette"));
  EXPECT_EQ(first->Symbol(), QStringLiteral("Restaurant"));
  EXPECT_EQ(first->hoehe(), 1870);
  EXPECT_EQ(first->TrackNr(), 2);
  EXPECT_EQ(first->Zeit(), at(2014, 5, 1, 12));
  EXPECT_TRUE(loaded->Item(2)->Name().isEmpty() && loaded->Item(2)->Link().isEmpty());
  // The western edge comes from the second point and the northern edge from the first, so both
  // must have widened the box.
  EXPECT_EQ(loaded->KLeftLon(), 11.0f);
  EXPECT_EQ(loaded->KTopLat(), 47.25f);
}

TEST_F(WayPointsTest, TrackNumberZeroTakesEveryTrackAndTheLimitCounts) {
  // 250 points plus the one of track -1 make 251, more than a single INSERT batch holds.
  saveWayPoints(250);
  auto all = viewer();
  ASSERT_TRUE(all->LoadWayPoints(QStringLiteral("Alpen"), 0, 500));
  EXPECT_EQ(all->Count(), 251);
  auto limited = viewer();
  ASSERT_TRUE(limited->LoadWayPoints(QStringLiteral("Alpen"), 0, 200));
  EXPECT_EQ(limited->Count(), 200);
  auto withoutTrack = viewer();
  ASSERT_TRUE(withoutTrack->LoadWayPoints(QStringLiteral("Alpen"), -1, 200));
  ASSERT_EQ(withoutTrack->Count(), 1);
  EXPECT_EQ(withoutTrack->Item(1)->Name(), QStringLiteral("Ohne Track"));
}

TEST_F(WayPointsTest, LoadingAddsAfterHeldPointsAndTheBoxCoversOnlyWayPoints) {
  saveWayPoints(2);
  auto store = viewer();
  // Lies west and north of the way points, so the box would show -3 and 60 if held points counted.
  store->SetTrackPoint(fix(at(2014, 5, 1, 9), -3.0f, 60.0f));
  ASSERT_TRUE(store->LoadWayPoints(QStringLiteral("Alpen"), 1, 200));
  EXPECT_EQ(store->Count(), 3);
  EXPECT_EQ(store->Item(1)->X(), -3.0f);
  EXPECT_EQ(store->KLeftLon(), 8.0f);
  EXPECT_EQ(store->KTopLat(), 47.0f);

  auto none = viewer();
  ASSERT_TRUE(none->LoadWayPoints(QStringLiteral("Anderswo"), 0, 200));
  EXPECT_EQ(none->Count(), 0);
  // With no rows the box keeps its reset values, left at 180 and bottom at 90, which any real
  // point would pull in.
  EXPECT_EQ(none->KLeftLon(), 180.0f);
  EXPECT_EQ(none->KBotLat(), 90.0f);
}

TEST_F(WayPointsTest, MissingTableIsMadeOnSaveAndReportedOnLoad) {
  makeStore()->TrackDatabase(true);
  execute(QStringLiteral("DROP TABLE [WayPoints]"));
  auto failing = viewer();
  EXPECT_FALSE(failing->LoadWayPoints(QStringLiteral("Alpen"), 0, 200));
  EXPECT_TRUE(failing->LastError().startsWith(QStringLiteral("Error by Load WayPoints from WayPoints/Alpen/0 / ")))
      << failing->LastError().toStdString();
  failing.reset();
  saveWayPoints(3);
  // Three points of track 1 and one of track -1, stored after the save made the table again.
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [WayPoints]")).size(), 4);
}

// The save returns before opening the database, so not even the file appears.
TEST_F(WayPointsTest, SavingWithoutHeldPointsCreatesNothing) {
  auto store = makeStore();
  store->SaveWayPoints(QStringLiteral("Alpen"));
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.res"))));
}

}  // namespace
}  // namespace korvian
