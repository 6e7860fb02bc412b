// A route asked for over the bus, as the map window asks: StartNav, the events, EndID.
#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "mapserver/core/testing/held_job.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace korvian {
namespace {

TEST(RouteBusTest, StartNavRaisesItsCodesAndEndIdCrossesTheBus) {
  korvian::testing::coreApplication();
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/test_simple_turncosts.osm.xml"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  QTemporaryDir folder;
  ASSERT_EQ(mapserver::testing::ImportCountry(folder.path(), osm), QString());

  dbus::testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  OSMDataProxy window(bus.connect(QStringLiteral("window")));
  ASSERT_TRUE(window.isValid()) << window.LastError().toStdString();
  window.setAktDir(folder.path());
  // Asked before any StartNav, the result must equal a default-made one; this is the baseline for
  // the values checked at the end.
  EXPECT_EQ(window.EndID(), RouteResult{}) << "no route yet";

  // The spy has to listen before StartNav is called, because the planner raises code 6 within that
  // call.
  QSignalSpy events(&window, &OSMDataApi::WorkEnde);
  // The order is start longitude, end longitude, start latitude, end latitude, course. In 1/100000
  // degree this runs along the equator from 0.5 east to 1.0 west, about 167 km, with a course of
  // 270 (west).
  window.StartNav(50000, -100000, 0, 0, 270, 0, 0);
  QList<int> codes;
  // Only 3 and 5 end a request; 1 and 4 may come before them. A wait that times out returns false
  // and ends the loop, so a silent server fails the checks below instead of hanging the test.
  while ((codes.isEmpty() || (codes.back() != 3 && codes.back() != 5)) &&
         events.wait(korvian::testing::eventWaitMs())) {
    // The list is rebuilt from the whole spy after each wait, since one wait may bring in several
    // events.
    codes.clear();
    for (const QList<QVariant>& event : events) codes.append(event.at(0).toInt());
  }
  ASSERT_FALSE(codes.isEmpty());
  EXPECT_EQ(codes.front(), 6);
  ASSERT_EQ(codes.back(), 3) << events.back().at(1).toString().toStdString();
  const RouteResult result = window.EndID();
  EXPECT_GT(result.KostenGesamt, 0);
  EXPECT_GT(result.EntfSeitStart, 150) << "about 1.5 degrees of roads";
  EXPECT_TRUE(result.Strasse.endsWith(QStringLiteral(" / str3"))) << result.Strasse.toStdString();
  // NavReRoute looks the node up in the written route, and a node that is not in it gives false.
  EXPECT_FALSE(window.NavReRoute(123456789, 0));
}

// A route search runs in the server's job slices: another client's calls are answered while it is
// under way. The search is held once it has snapped its ends (its status names both streets), so
// it is mid-way by construction, however fast the machine.
TEST(RouteBusTest, AnotherClientIsServedWhileARouteIsUnderWay) {
  korvian::testing::coreApplication();
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/test_simple_turncosts.osm.xml"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  QTemporaryDir folder;
  ASSERT_EQ(mapserver::testing::ImportCountry(folder.path(), osm), QString());

  const QString holdFile = folder.filePath(QStringLiteral("job-hold"));
  dbus::testing::PrivateSessionBus bus{mapserver::testing::environmentWithJobHold(holdFile)};
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  OSMDataProxy window(bus.connect(QStringLiteral("window")));
  window.setAktDir(folder.path());
  OSMDataProxy other(bus.connect(QStringLiteral("other")));
  other.setAktDir(folder.path());

  QSignalSpy events(&window, &OSMDataApi::WorkEnde);
  // The hold is set before StartNav, so the search cannot run past it. The text it waits for is
  // the one snap() puts between the two street names once both ends have a road. The pointer
  // allows the hold to be dropped in the middle of the test.
  auto halt = std::make_unique<mapserver::testing::HeldJob>(holdFile, QStringLiteral("StartNav"), QStringLiteral(" ---> "));
  ASSERT_TRUE(halt->written());
  window.StartNav(50000, -100000, 0, 0, 270, 0, 0);
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return halt->held(); })) << window.StatusTxt().toStdString();

  EXPECT_EQ(other.EndID(), RouteResult{}) << "the other client has asked for no route";
  EXPECT_EQ(other.LastError().toStdString(), "") << "the other client's calls are answered";
  EXPECT_TRUE(window.StatusTxt().contains(QStringLiteral(" ---> "))) << window.StatusTxt().toStdString();
  // Events received so far may include 6, but a 3 would mean that the search had ended and the
  // calls above proved nothing.
  for (const QList<QVariant>& event : events) EXPECT_NE(event.at(0).toInt(), 3) << "the route is still under way";

  // Dropping the hold lets the search go on to its end.
  halt.reset();
  const auto ended = [&] {
    return !events.isEmpty() && (events.back().at(0).toInt() == 3 || events.back().at(0).toInt() == 5);
  };
  ASSERT_TRUE(korvian::testing::waitUntil(ended, korvian::testing::eventWaitMs()));
  EXPECT_EQ(events.back().at(0).toInt(), 3) << events.back().at(1).toString().toStdString();
}

}  // namespace
}  // namespace korvian
