/*
 * Checks the schedule in two layers. The first tests call the plain functions with tables of
 * worked numbers; the others drive a DisplayCache on a server object and read the timer, the stage
 * and the WorkEnde events after each step. Most steps are called directly, so a cycle whose waits
 * add up to half a minute runs at once.
 */
#include "mapserver/cache/cache_schedule.h"

#include "common/testing/core_application.h"
#include "common/testing/suite_time.h"
#include "mapserver/cache/display_cache.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace korvian::mapserver {
namespace {

// The sign follows the order of the edges: 950000 - 950300 is -300, and at stage 10 the resulting
// -30 is raised to -(1000 + 2500 / 10) = -1250. An extent of 0 has sign 0, so the minimum does not
// apply to it.
TEST(CacheScheduleTest, MarginsAreTheExtentByStageWithinTheirBounds) {
  struct Case {
    CacheBox view;
    float stage;
    double lon;
    double lat;
  } const cases[] = {
      {{950000, 4720000, 950300, 4719700}, 10, -1250, 1250},           // 300 wide: the stage-10 minimum
      {{950000, 4720000, 950300, 4719700}, 3, -1833.33337402, 1833.33337402},  // single precision
      {{950000, 4720000, 950300, 4719700}, 6, -1416.66662598, 1416.66662598},
      {{950000, 4720000, 970000, 4700000}, 5, -4000, 4000},            // 20000 / 5
      {{800000, 4800000, 1000000, 4600000}, 1, -50000, 50000},         // 2 degrees: capped
      {{950000, 4720000, 950000, 4720000}, 2, 0, 0},                   // an empty extent stays 0
      {{950000, 4700000, 950300, 4720000}, 1, -3500, -20000},          // south first: no lower cap
      {{950000, 4600000, 950300, 4800000}, 1, -3500, -200000},         // south first: no upper cap either
  };
  for (const Case& c : cases) {
    const CacheMargins m = MarginsOf(c.view, c.stage);
    // The tolerance is wider than the spacing of single-precision values near 1833, about 1.2e-4.
    EXPECT_NEAR(m.lon, c.lon, 2e-4) << "stage " << c.stage;
    EXPECT_NEAR(m.lat, c.lat, 2e-4) << "stage " << c.stage;
  }
}

TEST(CacheScheduleTest, FillAndTrimBoxesWidenTheViewAndRoundDown) {
  const CacheBox view{950000, 4720000, 950300, 4719700};
  const CacheMargins stage3 = MarginsOf(view, 3);
  // The margin is 1833.33 each way: 950000 - 1833.33 = 948166.67 is rounded down to 948166, and
  // the east edge 952133.33 to 952133. The trim box takes five margins, 9166.67, so its west edge
  // is 940833.
  EXPECT_EQ(FillBox(view, stage3, {}), (CacheBox{948166, 4721833, 952133, 4717866}));
  EXPECT_EQ(TrimBox(view, stage3), (CacheBox{940833, 4729166, 959466, 4710533}));
  const CacheMargins stage1{-10000, 10000};
  // Both edges of an axis move together. West is 950000 - 10000 - 3333.33, rounded down to 936666,
  // and east is 950300 + 10000 - 3333.33, rounded down to 956966.
  EXPECT_EQ(FillBox(view, stage1, {1, -1}), (CacheBox{936666, 4726666, 956966, 4706366}))
      << "moved a third of the margin west and south";
}

// The shift comes from a change of extent alone. Zooming out by 10 on each side gives differences
// of 10 and -10 in longitude, so -1, and of -10 and 10 in latitude, so +1.
TEST(CacheScheduleTest, ShiftFollowsTheViewsMove) {
  const CacheBox last{100, 500, 200, 400};
  struct Case {
    CacheBox view;
    int lon;
    int lat;
  } const cases[] = {
      {{100, 500, 200, 400}, 0, 0},
      {{150, 550, 250, 450}, 0, 0},     // moved as a whole: no shift
      {{50, 500, 200, 400}, -1, 0},     // west edge out
      {{100, 500, 150, 400}, 1, 0},     // east edge in
      {{100, 600, 200, 400}, 0, 1},     // north edge out
      {{100, 500, 200, 450}, 0, -1},    // south edge in
      {{90, 510, 210, 390}, -1, 1},     // zoomed out
  };
  for (const Case& c : cases) {
    const CacheShift shift = ShiftFrom(last, c.view);
    EXPECT_EQ(shift.lon, c.lon) << c.view.west;
    EXPECT_EQ(shift.lat, c.lat) << c.view.north;
  }
}

// The rows sit on both sides of each boundary: 5 and 6, 11 and 12 at stage 10, then 8 and 9 at the
// other stages. Level 0 gives 1 to 0, an empty range.
TEST(CacheScheduleTest, LevelRangesByViewLevelAndStage) {
  struct Case {
    int level;
    float stage;
    int min;
    int max;
  } const cases[] = {
      {5, 10, 1, 4},  {6, 10, 3, 4},  {10, 10, 3, 8}, {11, 10, 3, 9}, {12, 10, 7, 12}, {15, 10, 7, 12},
      {5, 5, 1, 5},   {8, 1, 1, 8},   {9, 2, 1, 10},  {10, 6, 1, 11}, {13, 3, 1, 15},  {14, 5, 1, 15},
      {15, 5, 1, 16}, {0, 5, 1, 0},
  };
  for (const Case& c : cases) {
    const LevelRange range = FillLevels(c.level, c.stage);
    EXPECT_EQ(range.min, c.min) << "level " << c.level << " stage " << c.stage;
    EXPECT_EQ(range.max, c.max) << "level " << c.level << " stage " << c.stage;
  }
}

// The schedule as it runs on one object's Timer1, over an empty map folder (every fill adds
// nothing, so stage 3 rests).
class CacheTimerTest : public testing::MapFolderTest {
 protected:
  // The application object has to exist before the server, whose timer depends on it. The target
  // view is set last, inside the boxes the tests use.
  CacheTimerTest() {
    korvian::testing::coreApplication();
    server_ = newServer();
    server_->setReadOnly(true);
    cache_ = std::make_unique<DisplayCache>(*server_);
    server_->setDisplayCache(cache_.get());
    server_->SetZielBild(950000, 4720000, 952000, 4718000, 10);
  }
  // The server is detached first, so it never points to a cache that is already destroyed.
  ~CacheTimerTest() override {
    server_->setDisplayCache(nullptr);
    cache_.reset();
  }
  QTimer& timer() { return server_->Timer1().timer(); }
  // One tick of the timer as the event loop runs it; the stage it ran.
  float tick() {
    // Running the step directly leaves the timer's interval as the only clock: the step takes its
    // stage from the interval set before it and leaves the next one behind.
    cache_->cacheStep();
    return cache_->state().CacheStage;
  }

  std::unique_ptr<OSMData> server_;
  std::unique_ptr<DisplayCache> cache_;
};

// Stage 3 adds nothing here, so the timer stops but keeps its interval of 1000. StartCache(0) goes
// on from there, which is why the next stages are 6 and 5 and not a new cycle from 10.
TEST_F(CacheTimerTest, ACycleRunsItsStagesAndRestsAfterAnEmptyStageThree) {
  QSignalSpy events(server_.get(), &OSMDataApi::WorkEnde);
  cache_->StartCache(2);
  EXPECT_TRUE(timer().isActive());
  EXPECT_EQ(timer().interval(), 2);
  struct Step {
    float stage;
    int nextMs;
    bool armed;
  } const steps[] = {{10, 500, true}, {5, 5000, true}, {1, 10000, true}, {2, 15000, true}, {3, 1000, false}};
  for (const Step& s : steps) {
    EXPECT_EQ(tick(), s.stage);
    EXPECT_EQ(timer().interval(), s.nextMs) << "after stage " << s.stage;
    EXPECT_EQ(timer().isActive(), s.armed) << "after stage " << s.stage;
  }
  // Five steps ran but only four reported; the count is asserted because the loop below would pass
  // on an empty list.
  ASSERT_EQ(events.count(), 4) << "no event after a stage-10 step that brought nothing";
  for (const QList<QVariant>& event : events) EXPECT_EQ(event.at(0).toInt(), 11);

  cache_->StartCache(0);  // resumes the rested schedule
  EXPECT_TRUE(timer().isActive());
  EXPECT_EQ(tick(), 6);
  EXPECT_EQ(timer().interval(), 500);
  EXPECT_EQ(tick(), 5);
}

// The other object takes stages 10 and 5 and is left with 5000. This one has never ticked and
// starts from 500, so it must run stage 5 whatever the other has done.
TEST_F(CacheTimerTest, AFreshObjectStartsAtStageFiveAndEachObjectKeepsItsOwnSchedule) {
  auto other = newServer();
  DisplayCache otherCache(*other);
  other->SetZielBild(950000, 4720000, 952000, 4718000, 10);
  otherCache.StartCache(2);
  otherCache.cacheStep();
  otherCache.cacheStep();
  EXPECT_EQ(otherCache.state().CacheStage, 5);

  cache_->StartCache(0);
  EXPECT_EQ(timer().interval(), 500);
  EXPECT_EQ(tick(), 5) << "another object's steps do not advance this one";
  EXPECT_EQ(other->Timer1().timer().interval(), 5000);
}

// The first two rows zoom in by at least two levels from 5 during a wait of 10000 or 15000, and
// the wait drops to 500. Each later row misses one condition: the wait is only 5000, the zoom is a
// single level, the last level is 1, or the view zooms out.
TEST_F(CacheTimerTest, ZoomingInCutsALongWaitShort) {
  struct Case {
    int lastLevel;
    int waitMs;
    int newLevel;
    int afterMs;
  } const cases[] = {
      {5, 10000, 7, 500}, {5, 15000, 8, 500}, {5, 5000, 9, 5000},
      {5, 10000, 6, 10000}, {1, 10000, 9, 10000}, {5, 10000, 3, 10000},
  };
  for (const Case& c : cases) {
    // Level and wait are set anew for each row, so that no row depends on what SetZielBild did in
    // the one before.
    cache_->state().LastCacheLevel = c.lastLevel;
    timer().setInterval(c.waitMs);
    server_->SetZielBild(950000, 4720000, 952000, 4718000, static_cast<qint16>(c.newLevel));
    EXPECT_EQ(timer().interval(), c.afterMs) << c.lastLevel << " -> " << c.newLevel << " during " << c.waitMs;
  }
}

// A tick during compaction loads nothing and reports nothing, but leaves the timer at 500 and the
// stop flag set. The first tick afterwards therefore runs stage 5, and it has to clear the flag or
// the load would stop itself.
TEST_F(CacheTimerTest, BusyAndCompactionTicksWaitAndAskTheRunningStepToStop) {
  QSignalSpy events(server_.get(), &OSMDataApi::WorkEnde);
  server_->CompactRun = true;
  cache_->StartCache(2);
  tick();
  EXPECT_EQ(timer().interval(), 500);
  EXPECT_TRUE(timer().isActive());
  EXPECT_TRUE(server_->StopCache());
  EXPECT_EQ(events.count(), 0);

  server_->CompactRun = false;
  EXPECT_EQ(tick(), 5);
  EXPECT_FALSE(server_->StopCache()) << "the step clears it";
  ASSERT_EQ(events.count(), 1);
  EXPECT_EQ(events.at(0).at(0).toInt(), 11);
}

TEST_F(CacheTimerTest, StartCacheWhileBusyStopsTheStepOnlyForAViewOutsideTheHeldBoxes) {
  for (int level = 1; level <= kLevelCount; ++level) {
    // Slots 1 to 4 are west, north, east and south, the order CacheTrim uses; slot 0 belongs to no
    // edge, and levels count from 1.
    server_->CacheLevelBox[static_cast<size_t>(level)] = {0, 940000, 4730000, 960000, 4710000, 0, 0};
  }
  cache_->state().CacheBusy = true;
  cache_->StartCache(2);
  EXPECT_FALSE(server_->StopCache()) << "the view lies inside every held box";
  server_->SetZielBild(970000, 4720000, 972000, 4718000, 10);
  cache_->StartCache(2);
  EXPECT_TRUE(server_->StopCache());

  // Cleared by hand, so that the next expectation can only be met by a new request.
  server_->setStopCache(false);
  server_->SetZielBild(970000, 4720000, 972000, 4718000, 40);  // a level beyond 15 is bounded
  cache_->StartCache(2);
  EXPECT_TRUE(server_->StopCache());
  cache_->state().CacheBusy = false;
}

TEST_F(CacheTimerTest, MasterDataModeKeepsNoCache) {
  QSignalSpy events(server_.get(), &OSMDataApi::WorkEnde);
  server_->setSetMaster(1);
  cache_->StartCache(2);
  tick();
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(events.count(), 0);
}

// The one test that waits for the real timer: StopAfter only leaves a request, and closedDown
// arrives once the event loop runs inside wait.
TEST_F(CacheTimerTest, StopAfterEndsTheObjectAtTheNextTick) {
  QSignalSpy closed(server_.get(), &OSMData::closedDown);
  cache_->StartCache(0);
  server_->StopAfter();
  ASSERT_TRUE(closed.wait(korvian::testing::eventWaitMs()));
  EXPECT_FALSE(timer().isActive());
}

}  // namespace
}  // namespace korvian::mapserver
