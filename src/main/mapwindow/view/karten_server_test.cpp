/*
 * Runs KartenServer against server processes on a private session bus. The tests follow the life
 * of the proxies: loading and unloading, servers that cannot be reached, a killed server and a
 * replaced connection. Notices go to a recorder, whose texts and categories show how often and as
 * what a failure was reported. Since servers start and end in processes of their own, the tests
 * wait for bus names or signals rather than checking at once.
 */
#include "main/mapwindow/view/karten_server.h"

#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "garmin/server/garmin_img_proxy.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace korvian {
namespace {

// Holds the bus, the notice recorder and the settings for one test. Each test makes its
// KartenServer as a local object, so it ends before the recorder it refers to.
class KartenServerTest : public ::testing::Test {
 protected:
  KartenServerTest() {
    testing::widgetApplication();
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/Garmin"));
    QDir(ordner.path()).mkpath(QStringLiteral("Data/Debug"));
    einstellung.programmOrdner = ordner.path();
    einstellung.ImportLang = QStringLiteral("de");
    einstellung.SprachName = QStringLiteral("german");
    // DebugModus and SystemMode differ from their defaults of false and 0, so reading them back
    // proves that ladeOSM passed them on.
    einstellung.DebugModus = true;
    einstellung.SystemMode = 5;
  }
  // Waits until the name is on the bus (ja true) or has left it (false), at most eventWaitMs.
  bool laeuft(const char* name, bool ja) { return bus.waitForName(QString::fromLatin1(name), ja, testing::eventWaitMs()); }

  QTemporaryDir ordner;
  dbus::testing::PrivateSessionBus bus;
  testing::AufgezeichneteHinweise hinweise;
  KartenServerEinstellung einstellung;
};

TEST_F(KartenServerTest, LoadSetsThePropertiesAndUnloadEndsBothServers) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  KartenServer server(bus.connect(QStringLiteral("fenster")), hinweise);
  ASSERT_TRUE(server.ladeGarmin(einstellung));
  ASSERT_TRUE(server.ladeOSM(einstellung));
  EXPECT_TRUE(server.OSMOK());
  EXPECT_TRUE(server.GarminOK());
  // Valid only until entladen, which deletes the proxy.
  OSMDataProxy& osm = *server.osm();
  EXPECT_TRUE(osm.ReadOnly());
  EXPECT_EQ(osm.AktDir(), ordner.path());
  EXPECT_EQ(osm.ImportLang(), QStringLiteral("de"));
  EXPECT_EQ(osm.POILang(), QStringLiteral("german"));
  EXPECT_TRUE(osm.dmode());
  EXPECT_EQ(osm.SystemMode(), 5);
  EXPECT_EQ(server.garmin()->AktDir(), QDir(ordner.path()).filePath(QStringLiteral("Maps/Garmin")));
  EXPECT_TRUE(hinweise.texte.isEmpty()) << hinweise.texte.join('|').toStdString();

  // Closing only hides while a job is pending or the full view is shown.
  EXPECT_FALSE(server.nurVerbergen(false, false));
  EXPECT_TRUE(server.nurVerbergen(false, true));
  osm.setStatusTxt(QStringLiteral("Start OSM Import"));
  EXPECT_TRUE(server.nurVerbergen(false, false));
  EXPECT_FALSE(server.nurVerbergen(true, true));  // the program is ending
  // Ends the pretended job, so that StopAfter has nothing to wait for and the server can go at
  // once.
  osm.setStatusTxt(QString());

  server.entladen(false);
  EXPECT_FALSE(server.OSMOK());
  EXPECT_FALSE(server.GarminOK());
  EXPECT_TRUE(laeuft(kGeoloomService, false));
  EXPECT_TRUE(laeuft(garmin::kMapquarryService, false));
}

TEST_F(KartenServerTest, ServersThatCannotBeStartedGiveTheNotice) {
  QTemporaryDir leer;
  // This bus is given an empty folder, and neither server can be reached on it.
  dbus::testing::PrivateSessionBus ohneServer(QProcessEnvironment::systemEnvironment(), leer.path());
  ASSERT_TRUE(ohneServer.isRunning()) << ohneServer.error().toStdString();
  KartenServer server(ohneServer.connect(QStringLiteral("fenster")), hinweise);
  EXPECT_FALSE(server.ladeGarmin(einstellung));
  EXPECT_TRUE(hinweise.texte.isEmpty());  // Garmin maps are simply absent
  EXPECT_FALSE(server.ladeOSM(einstellung));
  EXPECT_EQ(hinweise.texte, QStringList{QStringLiteral("OSM-Modul Error. Please install Korvian new.")});
  // Category 0 marks a server missing at load; a server that is lost later is reported with 3.
  EXPECT_EQ(hinweise.kategorien, QList<int>{0});
  EXPECT_FALSE(server.OSMOK());
  EXPECT_FALSE(server.GarminOK());
  // With a living map server the full view alone would answer true.
  EXPECT_FALSE(server.nurVerbergen(false, true));
}

TEST_F(KartenServerTest, AKilledServerIsReportedOnceAndTheNextLoadStartsANewOne) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  KartenServer server(bus.connect(QStringLiteral("fenster")), hinweise);
  ASSERT_TRUE(server.ladeOSM(einstellung));
  QSignalSpy verloren(&server, &KartenServer::osmVerloren);
  // A second connection asks the bus which process owns the map server's name.
  const uint pid = bus.connect(QStringLiteral("killer"))
                       .interface()
                       ->servicePid(QString::fromLatin1(kGeoloomService))
                       .value();
  // Must stop the test on 0: kill with pid 0 would signal the test's own process group.
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(verloren.wait(testing::eventWaitMs()));
  // Delivers what is still queued, so that a second notice would show in the count below.
  QCoreApplication::processEvents();
  EXPECT_FALSE(server.OSMOK());
  EXPECT_EQ(server.osm(), nullptr);
  ASSERT_EQ(hinweise.texte.size(), 1);
  EXPECT_EQ(hinweise.kategorien.at(0), 3);
  EXPECT_TRUE(hinweise.texte.at(0).startsWith(QStringLiteral("OSM-Modul Error: ")));

  ASSERT_TRUE(server.ladeOSM(einstellung));
  EXPECT_TRUE(server.OSMOK());
  const uint neu = bus.connect(QStringLiteral("killer2"))
                       .interface()
                       ->servicePid(QString::fromLatin1(kGeoloomService))
                       .value();
  // A different process id shows that the load started a new server.
  EXPECT_NE(neu, pid);
  EXPECT_EQ(hinweise.texte.size(), 1);
}

TEST_F(KartenServerTest, TheObjectsOfAReplacedConnectionCountAsLostAndTheNextLoadUsesTheNewOne) {
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  KartenServer server(bus.connect(QStringLiteral("fenster")), hinweise);
  ASSERT_TRUE(server.ladeOSM(einstellung));
  ASSERT_TRUE(server.ladeGarmin(einstellung));
  // The spy has to be set up before the change of connection, after which osm() is null.
  QSignalSpy proxyVerloren(server.osm(), &OSMDataProxy::serverLost);
  QSignalSpy osmVerloren(&server, &KartenServer::osmVerloren);
  QSignalSpy garminVerloren(&server, &KartenServer::garminVerloren);

  server.busGewechselt(bus.connect(QStringLiteral("fenster-neu")));
  EXPECT_EQ(proxyVerloren.count(), 1) << "a running import hears of it";
  EXPECT_EQ(osmVerloren.count(), 1);
  EXPECT_EQ(garminVerloren.count(), 1);
  // The lost proxies wait in deleteLater; this destroys them now, before their connection is
  // closed below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(server.OSMOK());
  EXPECT_FALSE(server.GarminOK());
  // One notice for each server, both as a loss.
  EXPECT_EQ(hinweise.kategorien, (QList<int>{3, 3}));

  // The first connection goes: new objects are made on the new one.
  bus.disconnect(QStringLiteral("fenster"));
  ASSERT_TRUE(server.ladeOSM(einstellung));
  EXPECT_TRUE(server.OSMOK());
  EXPECT_TRUE(server.osm()->LastError().isEmpty()) << server.osm()->LastError().toStdString();
  // Still the two notices of the loss: the new load added none.
  EXPECT_EQ(hinweise.texte.size(), 2);
}

}  // namespace
}  // namespace korvian
