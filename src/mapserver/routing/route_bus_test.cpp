// A route asked for over the bus, as the map window asks: StartNav, the events, EndID.
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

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
  EXPECT_EQ(window.EndID(), RouteResult{}) << "no route yet";

  QSignalSpy events(&window, &OSMDataApi::WorkEnde);
  window.StartNav(50000, -100000, 0, 0, 270, 0, 0);
  QList<int> codes;
  while ((codes.isEmpty() || (codes.back() != 3 && codes.back() != 5)) &&
         events.wait(korvian::testing::eventWaitMs())) {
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
  EXPECT_FALSE(window.NavReRoute(123456789, 0));
}

}  // namespace
}  // namespace korvian
