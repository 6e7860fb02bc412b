/*
 * Tests how an OSMData object runs and ends its maintenance jobs: a job belongs to the object that
 * armed it, a second one is refused while the first runs, and a release waits for the job or
 * close-down in progress. The tests arm a job with an ordinary call, drive the timers by hand
 * through tick() or runJob, and read the outcome from WorkEnde, closedDown and the object's state.
 */
#include "mapserver/core/object/osm_data.h"
#include "common/testing/core_application.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

namespace korvian::mapserver {
namespace {

class OSMDataJobsTest : public testing::MapFolderTest {
 protected:
  OSMDataJobsTest() { QDir(aktDir()).mkpath(QStringLiteral("Maps/OSM/Updates")); }
};

TEST_F(OSMDataJobsTest, ATickOfOneObjectNeverRunsTheOthersJob) {
  auto first = newServer();
  auto second = newServer();
  QSignalSpy firstEvents(first.get(), &OSMData::WorkEnde);
  QSignalSpy secondEvents(second.get(), &OSMData::WorkEnde);
  first->VersionCheck();
  second->OSMDBMain(true);
  EXPECT_EQ(second->MainDBState(), 1);  // both use the main database
  EXPECT_TRUE(first->TimerJobs().isActive());
  EXPECT_FALSE(second->TimerJobs().isActive());

  // Only first has armed a job. If the two objects shared their jobs, ticking second's timers
  // would run it here, so it must still be waiting and neither object may have raised WorkEnde.
  second->TimerJobs().tick();
  second->Timer1().tick();
  EXPECT_TRUE(first->TimerJobs().hasJob());
  EXPECT_EQ(firstEvents.count() + secondEvents.count(), 0);

  runJob(*first);
  ASSERT_EQ(firstEvents.count(), 1);
  EXPECT_EQ(firstEvents.at(0).at(0).toInt(), 15);
  EXPECT_EQ(secondEvents.count(), 0);
  EXPECT_EQ(second->MainDBState(), 1);
}

TEST_F(OSMDataJobsTest, AReleasedObjectEndsWhenItsJobEnds) {
  auto server = newServer();
  server->setReadOnly(true);
  bool closed = false;
  QObject::connect(server.get(), &OSMData::closedDown, [&] { closed = true; });
  server->VersionCheck();
  // Release answers false while the job is pending and leaves a mark on the object; the close-down
  // then follows from the job's end, inside runJob.
  EXPECT_FALSE(server->Release());
  EXPECT_TRUE(server->StopAfterJob());
  runJob(*server);
  EXPECT_TRUE(closed);
  EXPECT_EQ(server->StatusTxt(), QString());
  EXPECT_FALSE(server->JobPending());
}

TEST_F(OSMDataJobsTest, StopAfterClosesTheObjectOnTheNextTickOfTimer1) {
  auto server = newServer();
  server->setReadOnly(true);
  server->setStatusTxt(QStringLiteral("OSM Update - Check Mapdata"));
  bool closed = false;
  QObject::connect(server.get(), &OSMData::closedDown, [&] { closed = true; });
  server->StopAfter();
  EXPECT_TRUE(server->Timer1().isActive());
  EXPECT_FALSE(closed);
  server->Timer1().tick();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(server->Timer1().isActive());
}

// The close-down lets events run; a release that comes in meanwhile (the client's, while the
// object closes after its job) is done only when the close-down has ended: the host deletes the
// object once it is done.
TEST_F(OSMDataJobsTest, AReleaseDuringTheCloseDownIsDoneWhenTheCloseDownHasEnded) {
  korvian::testing::coreApplication();
  auto server = newServer();
  server->setReadOnly(true);
  bool closed = false;
  bool done = false;
  bool doneBeforeClosed = false;
  QObject::connect(server.get(), &OSMData::closedDown, [&] { closed = true; });
  // An interval of 0 fires as soon as events are processed. The test runs no event loop of its
  // own, so the release arrives while tick() lets events run during the close-down.
  QTimer release;
  release.setSingleShot(true);
  QObject::connect(&release, &QTimer::timeout, [&] {
    server->release([&] {
      done = true;
      doneBeforeClosed = !closed;
    });
  });
  server->StopAfter();
  release.start(0);
  server->Timer1().tick();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(done) << "the release came in during the close-down";
  EXPECT_FALSE(doneBeforeClosed);
}

TEST_F(OSMDataJobsTest, ASecondMaintenanceJobIsRefusedWhileOneRuns) {
  auto server = newServer();
  server->VersionCheck();
  EXPECT_THROW(server->CompactDir(), VbError);
  // ReOrgDB checks for a free job timer before it deletes the main database, so this refusal
  // leaves the overview and the running job as they were.
  EXPECT_THROW(server->ReOrgDB(), VbError);
  runJob(*server);
  server->CompactDir();
  EXPECT_TRUE(server->TimerJobs().hasJob());
  runJob(*server);
}

}  // namespace
}  // namespace korvian::mapserver
