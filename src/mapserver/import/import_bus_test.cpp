/*
 * Tests imports over D-Bus, from the client's proxy down to the map files that the server process
 * writes. The fixture gives each test a temporary folder, a private session bus and a fake
 * notification service. Depending on the test, the end of an import shows as the answer of a
 * blocking call, as the server's name leaving the bus or as a WorkEnde event with code 2; files,
 * LastError and the error log are checked after that. The recovery test kills the server and then
 * goes on with OSMData objects in its own process, so that it can compare database rows.
 */
#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/held_job.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/map_rows.h"
#include "platform/dao/handles/dao.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>

namespace korvian {
namespace {

// The desktop's notification service, as far as the server uses it.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  // The parameter list has to stay whole although only two values are used: QtDBus matches an
  // incoming call to a slot by its argument types, here susssasa{sv}i.
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
    Q_UNUSED(appName) Q_UNUSED(replacesId) Q_UNUSED(icon) Q_UNUSED(actions) Q_UNUSED(hints) Q_UNUSED(timeout)
    emit shown(summary, body);
    // The caller takes this as the notification's id, which must not be zero.
    return 1;
  }

 signals:
  void shown(const QString& summary, const QString& body);
};

// Each test gets its own bus, and with it its own server process, so that a server ending or being
// killed touches no other test.
class ImportBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDir(folder_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/Debug"));
    QDBusConnection desktop = bus_.connect(QStringLiteral("desktop"));
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications_,
                                       QDBusConnection::ExportAllSlots));
    // The name is claimed last: whoever sees it on the bus can already reach the object behind it.
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

  // Starts the import of the file and lets the object go right after.
  void startAndRelease(const QString& file) {
    // The proxy is destroyed when this function returns, and that is the release the tests are
    // about. StartImport has been answered by then, but the import itself may still be running.
    auto window = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
    ASSERT_TRUE(window->isValid()) << window->LastError().toStdString();
    window->setAktDir(folder_.path());
    window->StartImport(file);
    EXPECT_TRUE(window->LastError().isEmpty()) << window->LastError().toStdString();
  }

  // The result says whether the wanted state was reached in time, not whether the server is
  // running: serverRuns(false) is true once the name has gone from the bus.
  bool serverRuns(bool runs) {
    return bus_.waitForName(QString::fromLatin1(kGeoloomService), runs, korvian::testing::eventWaitMs());
  }
  QString errorLog() const {
    return QString::fromUtf8(korvian::testing::readAll(folder_.filePath(QStringLiteral("Data/Debug/DebugOSM.txt"))));
  }

  // Fetched ahead of the members below because QtDBus needs the application object before
  // connections are used.
  QCoreApplication* app_ = &korvian::testing::coreApplication();
  QString holdFile() const { return folder_.filePath(QStringLiteral("job-hold")); }

  // The order of these members matters. holdFile() reads folder_ while bus_ is being initialised,
  // so folder_ has to come first; on destruction the bus then goes before the folder its server
  // works in.
  QTemporaryDir folder_;
  dbus::testing::PrivateSessionBus bus_{mapserver::testing::environmentWithJobHold(holdFile())};
  FakeNotifications notifications_;
};

TEST_F(ImportBusTest, AReleasedObjectFinishesItsImportAndThenEnds) {
  const QString file = folder_.filePath(QStringLiteral("small.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(
      file, "<osm><node id=\"1\" lat=\"47.1\" lon=\"9.5\"><tag k=\"place\" v=\"town\"/><tag k=\"name\" v=\"T\"/></node></osm>"));
  // The spy is in place before the import starts, so that a notification at any point of the run
  // would be counted by the check for zero below.
  QSignalSpy shown(&notifications_, &FakeNotifications::shown);
  startAndRelease(file);
  ASSERT_TRUE(serverRuns(false)) << "the server ends once the released object's import has run";
  EXPECT_TRUE(QFile::exists(folder_.filePath(QStringLiteral("Maps/OSM/TL100947.mdb"))));
  EXPECT_EQ(shown.count(), 0);
}

TEST_F(ImportBusTest, AFailedImportOfAReleasedObjectReachesTheErrorLogAndTheDesktop) {
  const QString file = folder_.filePath(QStringLiteral("broken.osm"));
  // The node element is closed by a way tag, so the document is not well-formed and the parser
  // stops with an error.
  ASSERT_TRUE(korvian::testing::writeFile(file, "<osm><node id=\"1\" lat=\"1\" lon=\"1\"></way></osm>"));
  QSignalSpy shown(&notifications_, &FakeNotifications::shown);
  startAndRelease(file);
  // The count is looked at first because the notification may have arrived during
  // startAndRelease(), and wait() only notices signals emitted after it was called.
  ASSERT_TRUE(shown.count() == 1 || shown.wait(korvian::testing::eventWaitMs()));
  EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("OSM Import"));
  EXPECT_TRUE(shown.at(0).at(1).toString().startsWith(QStringLiteral("OSM Import Error\r\nError while Import: ")))
      << shown.at(0).at(1).toString().toStdString();
  // Waiting for the server to end before reading the log keeps the next check from racing its last
  // writes.
  EXPECT_TRUE(serverRuns(false));
  EXPECT_TRUE(errorLog().contains(QStringLiteral("OSM Import Error"))) << errorLog().toStdString();
}

TEST_F(ImportBusTest, ADirectImportAnswersWithItsResultWhenItEnds) {
  const QString good = folder_.filePath(QStringLiteral("small.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(good, "<osm><node id=\"1\" lat=\"47.1\" lon=\"9.5\"/></osm>"));
  auto window = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  window->setAktDir(folder_.path());
  // Unlike StartImport, this call blocks until the import is over and returns its success, so no
  // event has to be awaited.
  EXPECT_TRUE(window->ImportOSM(good)) << window->LastError().toStdString();
  EXPECT_TRUE(window->StatusTxt().startsWith(QStringLiteral("Import(Update): ")));
  EXPECT_FALSE(window->ImportOSM(folder_.filePath(QStringLiteral("missing.osm"))));
  // LastError begins with the reason itself; the notification in the test above puts the line "OSM
  // Import Error" in front of it.
  EXPECT_TRUE(window->LastError().startsWith(QStringLiteral("Error while Import: ")));
}

// Map windows that end together, each object with its folder set (its release closes the
// display cache down, which lets events run), leave another client's object and its running
// import alone.
TEST_F(ImportBusTest, ClientsLeavingTogetherLeaveAnotherClientsImportRunning) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  for (const int leaving : {2, 6}) {
    SCOPED_TRACE(leaving);
    // The import writes to a folder of its own, apart from folder_, which the leaving windows use.
    // It is new in each round, so the tile file checked at the end cannot come from the round
    // before.
    QTemporaryDir importFolder;
    QDir(importFolder.path()).mkpath(QStringLiteral("Maps/OSM"));
    OSMDataProxy importer(bus_.connect(QStringLiteral("importer")));
    importer.setAktDir(importFolder.path());
    QSignalSpy ends(&importer, &OSMDataProxy::WorkEnde);
    importer.StartImport(osm);
    ASSERT_TRUE(importer.LastError().isEmpty()) << importer.LastError().toStdString();
    QStringList windows;
    for (int i = 0; i < leaving; ++i) {
      const QString window = QStringLiteral("window%1-%2").arg(leaving).arg(i);
      // Every window is a separate bus connection with an object of its own, made without a proxy,
      // so that closing the connection is all that happens when it leaves.
      const QString path = bus_.createObject(window, QString::fromLatin1(kGeoloomService), QStringLiteral("OSMData"));
      ASSERT_FALSE(path.isEmpty());
      QDBusMessage setFolder = QDBusMessage::createMethodCall(QString::fromLatin1(kGeoloomService), path,
                                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Set"));
      // Properties.Set expects its value as a variant (signature ssv); a bare string would give
      // the call the wrong signature.
      setFolder << QString::fromLatin1(kOSMDataInterface) << QStringLiteral("AktDir")
                << QVariant::fromValue(QDBusVariant(folder_.path()));
      // An error reply would mean that the folder was not set, and the window's departure would
      // then not exercise the closing of the display cache.
      ASSERT_EQ(bus_.connect(window).call(setFolder, QDBus::Block, korvian::testing::eventWaitMs()).type(), QDBusMessage::ReplyMessage);
      windows.append(window);
    }
    // A loop of its own: the windows are all set up before the first one goes, so the server meets
    // the departures close together.
    for (const QString& window : windows) bus_.disconnect(window);
    const QDeadlineTimer deadline = korvian::testing::ceilingDeadline(60000);  // the extract imported
    const auto importEnded = [&] {
      return std::any_of(ends.begin(), ends.end(), [](const QList<QVariant>& event) { return event.at(0).toInt() == 2; });
    };
    // Any WorkEnde ends a wait, whatever its code, so the loop looks for code 2 again and waits
    // only for the time left of the one deadline. Once that has passed, a last wait of 1 ms runs
    // out and ends the loop.
    while (!importEnded() && ends.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
    }
    ASSERT_TRUE(importEnded()) << "WorkEnde 2";
    EXPECT_TRUE(importer.LastError().isEmpty()) << importer.LastError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(importFolder.filePath(QStringLiteral("Maps/OSM/TL100947.mdb"))));
  }
}

QStringList nodeStoreFiles(const QString& mapFolder) {
  return QDir(mapFolder).entryList({QStringLiteral("NodesTmp*.mdb")}, QDir::Files);
}

// The server killed in the middle of an import leaves its node store and tiles with places but
// no roads. The next object on the folder removes the node store and reports the map incomplete
// until the file is imported again, which gives the rows of an import that was never broken.
TEST_F(ImportBusTest, AKilledImportIsFoundAtTheNextStartAndImportingAgainRecoversExactly) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << osm.toStdString();
  const QString maps = folder_.filePath(QStringLiteral("Maps/OSM"));
  QDBusConnection connection = bus_.connect(QStringLiteral("window"));
  {
    OSMDataProxy window(connection);
    window.setAktDir(folder_.path());
    // Half-way, held: the nodes are stored and the first tile is being written.
    mapserver::testing::HeldJob halt(holdFile(), QStringLiteral("StartImport"), QStringLiteral("Ways"));
    // The hold works through the file named in the environment given to bus_, so it has to be in
    // place before the import starts.
    ASSERT_TRUE(halt.written());
    window.StartImport(osm);
    ASSERT_TRUE(korvian::testing::waitUntil([&] { return halt.held(); }, korvian::testing::ceilingMs(60000)))
        << window.StatusTxt().toStdString();
    ASSERT_TRUE(QFileInfo::exists(maps + QStringLiteral("/TL100947.mdb"))) << window.StatusTxt().toStdString();
    // The test did not start the server process itself, so it asks the bus for the process id.
    const uint pid = connection.interface()->servicePid(QString::fromLatin1(kGeoloomService));
    ASSERT_GT(pid, 0u);
    // SIGKILL cannot be caught, so none of the server's own cleanup runs and the files stay as
    // they were at that moment.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // Released only after the kill; earlier, the import would have gone on towards its regular
    // end.
    halt.release();
    ASSERT_TRUE(serverRuns(false));
  }
  ASSERT_FALSE(nodeStoreFiles(maps).isEmpty()) << "the killed run left its node store";
  for (const QString& file : QDir(maps).entryList({QStringLiteral("*.mdb")})) {
    // An empty list means no faults: the kill may leave a database incomplete, but not damaged.
    EXPECT_EQ(dao::checkDatabaseIntegrity(QDir(maps).filePath(file)), QStringList()) << file.toStdString();
  }

  // From here on the objects live in the test's own process, so the factory that gives OSMData its
  // import job has to be set here.
  mapserver::OSMData::setImportJobFactory(&mapserver::makeImportRun);
  mapserver::OSMData next;
  next.setAktDir(folder_.path());
  next.OSMDBMain(true);
  EXPECT_TRUE(next.LastError().startsWith(QStringLiteral("Map incomplete: the import of liechtenstein-2013-08-03.osm.bz2 was interrupted")))
      << next.LastError().toStdString();
  EXPECT_EQ(nodeStoreFiles(maps), QStringList());
  EXPECT_TRUE(errorLog().contains(QStringLiteral("Map incomplete: "))) << errorLog().toStdString();
  // The node store is already gone at this point, so this second object cannot be going by it when
  // it reports the interrupted import.
  mapserver::OSMData other;
  other.setAktDir(folder_.path());
  other.OSMDBMain(true);
  EXPECT_EQ(other.LastError(), next.LastError()) << "every object on the folder reports it";

  // `other` still holds the main database: it stays uncompacted, and the import succeeds.
  ASSERT_TRUE(next.ImportOSM(osm)) << next.LastError().toStdString();
  EXPECT_EQ(mapserver::InterruptedImports(maps), QStringList()) << "complete again";
  // A new object, because the LastError of the two above may still hold the earlier report.
  mapserver::OSMData afterwards;
  afterwards.setAktDir(folder_.path());
  afterwards.OSMDBMain(true);
  EXPECT_EQ(afterwards.LastError(), QString());

  QTemporaryDir freshFolder;
  QDir(freshFolder.path()).mkpath(QStringLiteral("Maps/OSM"));
  {
    // The object's scope ends before the rows are read, so the reference databases are no longer
    // in use by it.
    mapserver::OSMData fresh;
    fresh.setAktDir(freshFolder.path());
    ASSERT_TRUE(fresh.ImportOSM(osm)) << fresh.LastError().toStdString();
  }
  next.OSMDBMain(false);
  other.OSMDBMain(false);
  afterwards.OSMDBMain(false);
  const auto expected = mapserver::testing::allRows(freshFolder.filePath(QStringLiteral("Maps/OSM")));
  const auto recovered = mapserver::testing::allRows(maps);
  // Equal sizes rule out surplus tables; the loop then names each table that is missing or differs
  // instead of printing all rows.
  ASSERT_EQ(recovered.size(), expected.size());
  for (const auto& [table, rows] : expected) {
    EXPECT_TRUE(recovered.count(table) && recovered.at(table) == rows) << table.toStdString();
  }
}

// The map databases of a folder by name, each with its bytes' digest (the display cache's own
// database and the engine's side files left out).
std::map<QString, QByteArray> mapDatabases(const QString& mapFolder) {
  std::map<QString, QByteArray> digests;
  for (const QString& name : QDir(mapFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
    // The digest only serves to tell whether a file's bytes changed between two calls.
    digests[name] = QCryptographicHash::hash(korvian::testing::readAll(QDir(mapFolder).filePath(name)),
                                             QCryptographicHash::Sha1);
  }
  return digests;
}

// The files of the folder that the process holds open.
QStringList openedBy(uint pid, const QString& folder) {
  QStringList files;
  // The entries of /proc/<pid>/fd are symbolic links, and those to sockets or pipes have no file
  // behind them; QDir lists such links only with the System filter. The folder test below then
  // drops them.
  for (const QFileInfo& link : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::System | QDir::Files)) {
    const QString target = link.symLinkTarget();
    if (target.startsWith(folder)) files << QFileInfo(target).fileName();
  }
  return files;
}

// A client that reacts to the end of an import (copies the folder, deletes it) meets every map
// database written and closed: none changes afterwards, not even when the display cache's next
// pass opens the main database.
TEST_F(ImportBusTest, TheEndOfAnImportIsReportedOnceEveryMapFileIsWrittenAndClosed) {
  const QString file = folder_.filePath(QStringLiteral("town.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(
      file, R"(<osm><node id="1" lat="47.1" lon="9.5"><tag k="place" v="town"/><tag k="name" v="T"/></node>
 <node id="2" lat="47.11" lon="9.51"/><node id="3" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Weg"/></way></osm>)"));
  // The links in /proc show resolved paths, so openedBy() would find nothing if the temporary
  // folder were reached through a symbolic link and its path used as it is.
  const QString maps = QDir(folder_.filePath(QStringLiteral("Maps/OSM"))).canonicalPath();
  QDBusConnection connection = bus_.connect(QStringLiteral("window"));
  OSMDataProxy window(connection);
  window.setAktDir(folder_.path());
  const uint pid = connection.interface()->servicePid(QString::fromLatin1(kGeoloomService));
  ASSERT_GT(pid, 0u);
  // Stays unset until code 2 arrives, which keeps "no end seen" apart from "no databases found".
  std::optional<std::map<QString, QByteArray>> atTheEnd;
  QStringList openAtTheEnd;
  QSignalSpy events(&window, &OSMDataProxy::WorkEnde);
  // The snapshot is taken inside the handler, while the signal is being delivered. Taken after the
  // wait below, it would give the server more time to finish files late, and the test could miss
  // that.
  QObject::connect(&window, &OSMDataProxy::WorkEnde, &window, [&](quint8 code, const QString&) {
    if (code != 2) return;
    atTheEnd = mapDatabases(maps);
    openAtTheEnd = openedBy(pid, maps);
  });
  window.StartImport(file);
  const QDeadlineTimer deadline = korvian::testing::ceilingDeadline(30000);
  while (!atTheEnd && events.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
  }
  ASSERT_TRUE(atTheEnd) << "WorkEnde 2";
  // The display cache's pass that the end arms may have begun before the end reached this client
  // (on a loaded machine): it opens the main database, then its cache, and what it holds then is
  // its own. The files stay unchanged all the same (below).
  const bool passBegun = std::any_of(openAtTheEnd.begin(), openAtTheEnd.end(),
                                     [](const QString& name) { return name.startsWith(QLatin1String("OSMCache")); });
  if (!passBegun) {
    EXPECT_EQ(openAtTheEnd.join(u' '), QString()) << "no file of the map open";
  }
  // The display cache's next pass opens the main database again.
  ASSERT_TRUE(events.wait(korvian::testing::eventWaitMs())) << "the display cache's pass after the import";
  const auto afterwards = mapDatabases(maps);
  // Goes through the databases present at the end, so each of them has to exist still and have the
  // same bytes; one that appears only later is not compared.
  for (const auto& [name, digest] : *atTheEnd) {
    EXPECT_TRUE(afterwards.count(name) && afterwards.at(name) == digest)
        << name.toStdString() << " changed after the end";
  }
}

}  // namespace
}  // namespace korvian

#include "import_bus_test.moc"
