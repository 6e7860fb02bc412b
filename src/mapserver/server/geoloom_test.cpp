#include "common/testing/core_application.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <set>

namespace korvian {
namespace {

constexpr int kWaitMs = 20000;

class GeoloomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_ != nullptr);
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDir(folder_.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/Debug"));
  }

  // A new object set up as the map window sets it.
  std::unique_ptr<OSMDataProxy> mapWindowObject(const QString& client) {
    auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(client));
    EXPECT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
    proxy->setReadOnly(true);
    proxy->setAktDir(folder_.path());
    proxy->setImportLang(QStringLiteral("de"));
    proxy->setPOILang(QStringLiteral("German"));
    proxy->setdmode(false);
    proxy->setSystemMode(2);
    return proxy;
  }

  bool serverRuns(bool runs) {
    return bus_.waitForName(QString::fromLatin1(kGeoloomService), runs, kWaitMs);
  }

  QCoreApplication* app_ = &korvian::testing::coreApplication();
  QTemporaryDir folder_;
  dbus::testing::PrivateSessionBus bus_;
};

TEST_F(GeoloomTest, VersionCheckAnswersWhenDoneAndRaisesItsEventOnItsOwnObject) {
  auto window = mapWindowObject(QStringLiteral("window"));
  auto other = mapWindowObject(QStringLiteral("window"));
  EXPECT_EQ(window->AktDir(), folder_.path());
  EXPECT_EQ(window->SystemMode(), 2);
  QSignalSpy windowEvents(window.get(), &OSMDataApi::WorkEnde);
  QSignalSpy otherEvents(other.get(), &OSMDataApi::WorkEnde);

  window->VersionCheck();
  QFile list(folder_.filePath(QStringLiteral("Data/Debug/OSMTiles.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_TRUE(list.readAll().startsWith("\"OSMDATA\",#"));  // written and closed before the reply
  ASSERT_TRUE(windowEvents.count() == 1 || windowEvents.wait(kWaitMs));
  EXPECT_EQ(windowEvents.at(0).at(0).toInt(), 15);
  EXPECT_EQ(windowEvents.at(0).at(1).toString(), QStringLiteral("OSM Update - Check Mapdata"));
  EXPECT_EQ(window->StatusTxt(), QStringLiteral("OSM Update - Check Mapdata"));
  EXPECT_EQ(otherEvents.count(), 0);

  bool openClose = true;
  EXPECT_TRUE(window->OSMDBCache(openClose));
  EXPECT_TRUE(openClose);
  EXPECT_EQ(window->OSMCacheOpen(), 1);
}

TEST_F(GeoloomTest, TheMapWindowsCacheRequestsReachTheDisplayCache) {
  auto window = mapWindowObject(QStringLiteral("window"));
  QSignalSpy events(window.get(), &OSMDataApi::WorkEnde);
  window->SetZielBild(951000, 4715500, 953500, 4713000, 12);
  window->StartCache(2);
  window->StartLoadStreets();
  std::set<int> codes;
  while (codes.size() < 2 && events.wait(kWaitMs)) {
    for (const QList<QVariant>& event : events) codes.insert(event.at(0).toInt());
  }
  EXPECT_EQ(codes, (std::set<int>{10, 11})) << "street names loaded, a cache step without new rows";
  EXPECT_EQ(window->OSMCacheOpen(), 1) << "the steps made the cache database";
}

TEST_F(GeoloomTest, AnErrorEndingTheVersionCheckComesBackAsTheCallsError) {
  auto window = mapWindowObject(QStringLiteral("window"));
  QDir(folder_.filePath(QStringLiteral("Maps/OSM/Updates"))).removeRecursively();
  QSignalSpy events(window.get(), &OSMDataApi::WorkEnde);
  EXPECT_THROW(window->VersionCheck(), VbError);
  EXPECT_TRUE(window->LastError().startsWith(QStringLiteral("Path not found: ")));
  EXPECT_EQ(events.count(), 0);
}

TEST_F(GeoloomTest, ARelativeAktDirIsRefused) {
  auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  ASSERT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
  // The server's working folder is the bus daemon's: its files must not land there.
  proxy->setAktDir(QStringLiteral("Korvian"));
  EXPECT_EQ(proxy->AktDir(), QString());
  EXPECT_EQ(proxy->LastError(), QStringLiteral("AktDir must be an absolute folder, not \"Korvian\""));
  proxy->setAktDir(folder_.path());
  EXPECT_EQ(proxy->AktDir(), folder_.path());
}

TEST_F(GeoloomTest, AnAktDirLongerThanThePathsTheSystemTakesIsRefused) {
  auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  ASSERT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
  proxy->setAktDir(folder_.path());
  proxy->setAktDir(folder_.path() + QLatin1Char('/') + QString(PATH_MAX, u'd'));
  EXPECT_EQ(proxy->AktDir(), folder_.path());
  EXPECT_EQ(proxy->LastError(),
            QStringLiteral("AktDir is longer than the system takes (%1 bytes at most)").arg(PATH_MAX - 1));
}

// The server asks the bus nothing that waits behind a flood its connection holds.
TEST_F(GeoloomTest, ANewClientsObjectMadeWhileAFloodIsHeldStaysItsOwn) {
  constexpr int kFloodCeilingMs = 300000;
  const QString service = QString::fromLatin1(kGeoloomService);
  const dbus::RemoteObject flooder(bus_.connect(QStringLiteral("flooder")), service, QStringLiteral("OSMData"),
                                   QString::fromLatin1(kOSMDataInterface));
  ASSERT_TRUE(flooder.isValid()) << flooder.lastError().toStdString();
  const dbus::testing::FloodTarget target{service, flooder.path(), QString::fromLatin1(kOSMDataInterface),
                                          QStringLiteral("SystemMode")};
  EXPECT_EQ(dbus::testing::objectMadeUnderFloodFails(bus_.connect(QStringLiteral("newcomer")),
                                                     bus_.connect(QStringLiteral("flooder")), target,
                                                     QStringLiteral("OSMData"), kFloodCeilingMs)
                .toStdString(),
            "");
}

// A call at the protocol's largest size makes the server's bus library close its connection: the
// server connects again, and the map window's object keeps its settings and answers.
TEST_F(GeoloomTest, TheServerConnectsAgainWhenAMessageAtTheProtocolsEdgeCutsItOff) {
  constexpr int kEdgeCeilingMs = 300000;
  auto window = mapWindowObject(QStringLiteral("window"));
  QSignalSpy lost(window.get(), &OSMDataProxy::serverLost);
  EXPECT_EQ(dbus::testing::cutOffAndBack(bus_.connect(QStringLiteral("edge")), bus_.connect(QStringLiteral("observer")),
                                         QString::fromLatin1(kGeoloomService), kEdgeCeilingMs)
                .toStdString(),
            "");
  EXPECT_EQ(window->AktDir(), folder_.path());
  EXPECT_EQ(window->SystemMode(), 2);
  window->setSystemMode(3);
  EXPECT_EQ(window->SystemMode(), 3);
  EXPECT_TRUE(window->isValid());
  EXPECT_EQ(lost.count(), 0);
}

TEST_F(GeoloomTest, ReleasingTheLastObjectEndsTheServer) {
  auto window = mapWindowObject(QStringLiteral("window"));
  ASSERT_TRUE(serverRuns(true));
  window.reset();
  EXPECT_TRUE(serverRuns(false));
}

TEST_F(GeoloomTest, AKilledServerIsReportedByTheProxy) {
  auto window = mapWindowObject(QStringLiteral("window"));
  QSignalSpy lost(window.get(), &OSMDataProxy::serverLost);
  const uint pid = bus_.connect(QStringLiteral("killer"))
                       .interface()
                       ->servicePid(QString::fromLatin1(kGeoloomService))
                       .value();
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(lost.wait(kWaitMs));
  EXPECT_FALSE(window->isValid());
  EXPECT_FALSE(window->LastError().isEmpty());
  EXPECT_EQ(window->AktDir(), QString());  // later calls fail at once
}

}  // namespace
}  // namespace korvian
