/*
 * Drives the map server over a private session bus, mostly through the same client proxy the map
 * window uses. The fixture brings up the bus and a temporary data folder, and a helper makes
 * configured proxies whose calls reach the server and whose signals carry its events back. Spies
 * are attached before the call that should raise an event, so an early event is still recorded.
 * Where the proxy would hide the bus answer or the object path, tests use a plain remote object or
 * raw messages. The later tests put the server under stress: many objects, a held flood, a cut
 * connection, and a kill.
 */
#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/greedy_client.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/process_memory.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <climits>
#include <csignal>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvian {
namespace {

// Members are built in the order declared and destroyed in reverse, so the application object is
// there before the bus, and the bus is gone before the folder that the server writes to is
// deleted.
class GeoloomTest : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so tests may rely on a running bus and
  // on both folders being there.
  void SetUp() override {
    ASSERT_TRUE(app_ != nullptr);
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDir(folder_.path()).mkpath(QStringLiteral("Maps/OSM/Updates"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/Debug"));
  }

  // A new object set up as the map window sets it.
  std::unique_ptr<OSMDataProxy> mapWindowObject(const QString& client) {
    auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(client));
    // This has to be EXPECT: a gtest ASSERT returns without a value, which does not compile in a
    // function that returns a proxy.
    EXPECT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
    proxy->setReadOnly(true);
    proxy->setAktDir(folder_.path());
    proxy->setImportLang(QStringLiteral("de"));
    proxy->setPOILang(QStringLiteral("German"));
    proxy->setdmode(false);
    proxy->setSystemMode(2);
    return proxy;
  }

  // Waits for the service name to reach the wanted state and returns whether it did in time.
  // serverRuns(false) is therefore true when the server has gone, not when it runs.
  bool serverRuns(bool runs) {
    return bus_.waitForName(QString::fromLatin1(kGeoloomService), runs, korvian::testing::eventWaitMs());
  }

  QCoreApplication* app_ = &korvian::testing::coreApplication();
  QTemporaryDir folder_;
  dbus::testing::PrivateSessionBus bus_;
};

// Both proxies connect under the same client name, so an event sent to the client as a whole, and
// not to the one object, would show up in the second spy.
TEST_F(GeoloomTest, VersionCheckAnswersWhenDoneAndRaisesItsEventOnItsOwnObject) {
  auto window = mapWindowObject(QStringLiteral("window"));
  auto other = mapWindowObject(QStringLiteral("window"));
  EXPECT_EQ(window->AktDir(), folder_.path());
  EXPECT_EQ(window->SystemMode(), 2);
  QSignalSpy windowEvents(window.get(), &OSMDataApi::WorkEnde);
  QSignalSpy otherEvents(other.get(), &OSMDataApi::WorkEnde);

  window->VersionCheck();
  // The list is opened straight after the call with no waiting, so the test fails if the server
  // replies before the file is complete.
  QFile list(folder_.filePath(QStringLiteral("Data/Debug/OSMTiles.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_TRUE(list.readAll().startsWith("\"OSMDATA\",#"));  // written and closed before the reply
  // The event may already have been delivered while the call waited for its reply.
  // QSignalSpy::wait looks for a further emission, so without the count check it would run into
  // its timeout in that case.
  ASSERT_TRUE(windowEvents.count() == 1 || windowEvents.wait(korvian::testing::eventWaitMs()));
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
  // A set, because the two requests may finish in either order and a code may come more than once.
  // Each pass goes over the whole spy again, which a set makes harmless.
  std::set<int> codes;
  while (codes.size() < 2 && events.wait(korvian::testing::eventWaitMs())) {
    for (const QList<QVariant>& event : events) codes.insert(event.at(0).toInt());
  }
  EXPECT_EQ(codes, (std::set<int>{10, 11})) << "street names loaded, a cache step without new rows";
  EXPECT_EQ(window->OSMCacheOpen(), 1) << "the steps made the cache database";
}

TEST_F(GeoloomTest, AnErrorEndingTheVersionCheckComesBackAsTheCallsError) {
  auto window = mapWindowObject(QStringLiteral("window"));
  // SetUp made this folder. Removing it after the object is configured leaves the settings valid
  // and makes the check itself fail.
  QDir(folder_.filePath(QStringLiteral("Maps/OSM/Updates"))).removeRecursively();
  QSignalSpy events(window.get(), &OSMDataApi::WorkEnde);
  EXPECT_THROW(window->VersionCheck(), VbError);
  EXPECT_TRUE(window->LastError().startsWith(QStringLiteral("Path not found: ")));
  // A failed check is reported once, by the call's error, with no WorkEnde beside it.
  EXPECT_EQ(events.count(), 0);
}

// The client's Properties.Set of a value the server refuses, and the server's answer.
QDBusMessage setOnBus(dbus::testing::PrivateSessionBus& bus, const QString& client, const QString& path,
                      const QString& property, const QString& value) {
  // Sent as a raw message so that the caller sees the type, name and text of the answer.
  // Properties.Set takes its value as a variant, hence the QDBusVariant: a bare string would give
  // the message another signature.
  return dbus::testing::callObject(bus.connect(client), QString::fromLatin1(kGeoloomService), path,
                                   QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                   {QString::fromLatin1(kOSMDataInterface), property,
                                    QVariant::fromValue(QDBusVariant(value))},
                                   korvian::testing::eventWaitMs());
}

TEST_F(GeoloomTest, ARelativeAktDirIsRefused) {
  auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  ASSERT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
  // The server's working folder is the bus daemon's: its files must not land there.
  proxy->setAktDir(QStringLiteral("Korvian"));
  // The setter itself does not report the refusal: it shows in the unchanged value, here still the
  // empty start value, and in LastError. The accepted folder further down shows that a refusal
  // does not block later settings.
  EXPECT_EQ(proxy->AktDir(), QString());
  EXPECT_EQ(proxy->LastError(), QStringLiteral("AktDir must be an absolute folder, not \"Korvian\""));
  proxy->setAktDir(folder_.path());
  EXPECT_EQ(proxy->AktDir(), folder_.path());
}

TEST_F(GeoloomTest, AnAktDirLongerThanThePathsTheSystemTakesIsRefused) {
  auto proxy = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  ASSERT_TRUE(proxy->isValid()) << proxy->LastError().toStdString();
  // A good folder is set first, so that the test can tell a refused value that leaves the old one
  // alone from one that clears it.
  proxy->setAktDir(folder_.path());
  // The last component alone has PATH_MAX characters, so the path is too long however short the
  // temporary folder's name is. The limit in the message is one less because PATH_MAX counts the
  // terminating null: 4096 gives 4095 bytes.
  proxy->setAktDir(folder_.path() + QLatin1Char('/') + QString(PATH_MAX, u'd'));
  EXPECT_EQ(proxy->AktDir(), folder_.path());
  EXPECT_EQ(proxy->LastError(),
            QStringLiteral("AktDir is longer than the system takes (%1 bytes at most)").arg(PATH_MAX - 1));
}

// A Set of a value the server refuses is answered with an error and the reason, not with success.
TEST_F(GeoloomTest, ASetOfAnAktDirTheServerRefusesAnswersWithTheReason) {
  // A plain remote object in place of the proxy, because the raw Set needs the object's path.
  const dbus::RemoteObject window(bus_.connect(QStringLiteral("window")), QString::fromLatin1(kGeoloomService),
                                  QStringLiteral("OSMData"), QString::fromLatin1(kOSMDataInterface));
  ASSERT_TRUE(window.isValid()) << window.lastError().toStdString();
  const struct {
    QString value;
    QString reason;
  } refused[] = {
      {folder_.path() + QLatin1Char('/') + QString(PATH_MAX, u'd'),
       QStringLiteral("AktDir is longer than the system takes (%1 bytes at most)").arg(PATH_MAX - 1)},
      {QStringLiteral("Korvian"), QStringLiteral("AktDir must be an absolute folder, not \"Korvian\"")},
  };
  for (const auto& item : refused) {
    SCOPED_TRACE(item.reason.toStdString());
    const QDBusMessage answer = setOnBus(bus_, QStringLiteral("window"), window.path(), QStringLiteral("AktDir"), item.value);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(answer.errorMessage(), item.reason);
    // Nothing has set AktDir on this object yet, so the empty string means the refused value was
    // not stored. The loop runs twice, and the second pass also shows that LastError takes the
    // newer reason.
    EXPECT_EQ(window.property(QStringLiteral("AktDir")).toString(), QString());
    EXPECT_EQ(window.property(QStringLiteral("LastError")).toString(), item.reason) << "kept for the readers of the error property";
  }
  // The counterpart of the refusals: a good value gets an ordinary reply, so the errors above come
  // from the values and not from the way the message is built.
  EXPECT_EQ(setOnBus(bus_, QStringLiteral("window"), window.path(), QStringLiteral("AktDir"), folder_.path()).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(window.property(QStringLiteral("AktDir")).toString(), folder_.path());
}

// One client process makes the server keep at most kMaxObjectsPerClient objects, however many
// connections it opens, and once it has left the server gives back what their texts took.
TEST_F(GeoloomTest, OneProcessGetsABoundedNumberOfObjectsAndTheirMemoryComesBackWhenItLeaves) {
  constexpr int kConnections = 40;
  constexpr qint64 kSlackBytes = 20 * 1024 * 1024;
  const int ceiling = korvian::testing::ceilingMs(40000);
  const QString service = QString::fromLatin1(kGeoloomService);
  const QString interfaceName = QString::fromLatin1(kOSMDataInterface);
  // A bus of its own in place of the fixture's, because the memory settings are environment
  // variables and have to be in place when the bus and the server under it start.
  dbus::testing::PrivateSessionBus bus(dbus::testing::givingMemoryBack(QProcessEnvironment::systemEnvironment()));
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  // The map window's object keeps the server running, and counts among the process's objects.
  OSMDataProxy window(bus.connect(QStringLiteral("window")));
  ASSERT_TRUE(window.isValid()) << window.LastError().toStdString();
  window.setAktDir(folder_.path());
  // Asked after the window's object exists, since the server has to own its name before the bus
  // can tell its process id.
  const uint pid = bus.connect(QStringLiteral("observer")).interface()->servicePid(service).value();
  ASSERT_GT(pid, 0u);
  // The baseline is taken with the window's object already made, so what is measured later is the
  // growth caused by the greedy objects.
  const qint64 start = dbus::testing::residentBytes(pid);

  const dbus::testing::GreedyObjects greedy = dbus::testing::makeObjectsOverConnections(
      bus, kConnections, service, QStringLiteral("OSMData"), interfaceName,
      {QStringLiteral("LastError"), QStringLiteral("StatusTxt"), QStringLiteral("ImportLang"), QStringLiteral("POILang")},
      ceiling);
  // The added one is the window's own object, which belongs to the same process: with a limit of
  // N, the greedy connections together get N - 1.
  EXPECT_EQ(greedy.paths.size() + 1, dbus::kMaxObjectsPerClient) << "objects over " << kConnections << " connections";
  EXPECT_TRUE(greedy.refusal.contains(QStringLiteral("LimitsExceeded"))) << greedy.refusal.toStdString();
  // Used for the failure message alone, to set the memory still held against what the objects
  // took.
  const qint64 held = dbus::testing::residentBytes(pid) - start;

  // The release has to be finished before memory is measured, otherwise the check below would
  // still count objects that are on their way out.
  ASSERT_TRUE(dbus::testing::leaveAndWaitForRelease(bus, greedy, service, interfaceName, ceiling));
  // Polled, since the resident size may fall some time after the objects are gone. The slack of 20
  // MiB allows for memory the process keeps for itself.
  EXPECT_TRUE(korvian::testing::waitUntil([&] { return dbus::testing::residentBytes(pid) < start + kSlackBytes; }))
      << (dbus::testing::residentBytes(pid) - start) / 1024 / 1024 << " MiB over the start, of "
      << held / 1024 / 1024 << " MiB the process's objects held";
  // The cleanup must stop at the greedy connections' objects: the window's object belongs to the
  // same process and has to keep its folder.
  EXPECT_EQ(window.AktDir(), folder_.path());
}

// The server asks the bus nothing that waits behind a flood its connection holds.
TEST_F(GeoloomTest, ANewClientsObjectMadeWhileAFloodIsHeldStaysItsOwn) {
  const QString service = QString::fromLatin1(kGeoloomService);
  const dbus::RemoteObject flooder(bus_.connect(QStringLiteral("flooder")), service, QStringLiteral("OSMData"),
                                   QString::fromLatin1(kOSMDataInterface));
  ASSERT_TRUE(flooder.isValid()) << flooder.lastError().toStdString();
  const dbus::testing::FloodTarget target{service, flooder.path(), QString::fromLatin1(kOSMDataInterface),
                                          QStringLiteral("SystemMode")};
  // The helper returns an empty text on success and otherwise says what went wrong, so comparing
  // with "" prints the reason when the test fails.
  EXPECT_EQ(dbus::testing::objectMadeUnderFloodFails(bus_.connect(QStringLiteral("newcomer")),
                                                     bus_.connect(QStringLiteral("flooder")), target,
                                                     QStringLiteral("OSMData"), korvian::testing::ceilingMs(60000))
                .toStdString(),
            "");
}

// A call at the protocol's largest size makes the server's bus library close its connection: the
// server connects again, and the map window's object keeps its settings and answers.
TEST_F(GeoloomTest, TheServerConnectsAgainWhenAMessageAtTheProtocolsEdgeCutsItOff) {
  auto window = mapWindowObject(QStringLiteral("window"));
  QSignalSpy lost(window.get(), &OSMDataProxy::serverLost);
  // The oversized call and the watching each use a connection under a name of their own, apart
  // from the window's. An empty result means the server was cut off and came back.
  EXPECT_EQ(dbus::testing::cutOffAndBack(bus_.connect(QStringLiteral("edge")), bus_.connect(QStringLiteral("observer")),
                                         QString::fromLatin1(kGeoloomService), korvian::testing::ceilingMs(60000))
                .toStdString(),
            "");
  EXPECT_EQ(window->AktDir(), folder_.path());
  EXPECT_EQ(window->SystemMode(), 2);
  // Reading the old settings shows the object outlived the cut; writing a new value and reading it
  // back shows that calls reach it again.
  window->setSystemMode(3);
  EXPECT_EQ(window->SystemMode(), 3);
  EXPECT_TRUE(window->isValid());
  // The short absence must not be taken for the server's end, which is what serverLost reports
  // when the process is killed.
  EXPECT_EQ(lost.count(), 0);
}

// The map window awaits ImportOSM, whose reply comes when the import ends, while the server's
// connection is cut: the import runs on, and the window hears how it really ended.
TEST_F(GeoloomTest, AnImportAwaitedWhileTheServerIsCutOffReportsItsRealEnd) {
  auto window = mapWindowObject(QStringLiteral("window"));
  // The extract comes through a pipe: the import waits for its end while the cut happens.
  const QString file = folder_.filePath(QStringLiteral("Vaduz.osm"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  // Opened for reading and writing because a write-only open of a pipe blocks until a reader
  // comes, and the import has not started yet. While this descriptor is open the reader also meets
  // no end of file, so the import cannot finish early.
  const int writer = ::open(QFile::encodeName(file).constData(), O_RDWR);
  ASSERT_GE(writer, 0);
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n"
      "<node id=\"1\" lat=\"47.1410\" lon=\"9.5209\"><tag k=\"place\" v=\"town\"/>"
      "<tag k=\"name\" v=\"Vaduz\"/></node>\n<!-- " +
      // More than the server's file reads at once (16 KiB): none of its reads waits for the tail.
      QByteArray(32 * 1024, 'x') + " -->\n";
  // Written before anyone reads, so the whole head must fit into the pipe's buffer: about 32 KiB
  // against the 64 KiB Linux gives a pipe by default. A larger head would block here for good.
  ASSERT_EQ(::write(writer, head.constData(), static_cast<size_t>(head.size())), head.size());
  // Starts with a text that is not empty, so the check after the import also fails if the timer
  // never ran.
  QString cut = QStringLiteral("not cut");
  // Queued now and run by the event loop that turns while ImportOSM waits for its reply, which
  // puts the cut in the middle of the import. The locals captured by reference stay alive because
  // ImportOSM below is called from this same scope.
  QTimer::singleShot(0, [&] {
    cut = dbus::testing::cutOffAndBack(bus_.connect(QStringLiteral("edge")), bus_.connect(QStringLiteral("observer")),
                                       QString::fromLatin1(kGeoloomService), korvian::testing::ceilingMs(60000));
    // Sent once the server is back. The closing tag completes the document and closing the writer
    // gives the import its end of file; without both the awaited call would not get its real
    // result.
    const QByteArray tail = "</osm>\n";
    EXPECT_EQ(::write(writer, tail.constData(), static_cast<size_t>(tail.size())), tail.size());
    ::close(writer);
  });
  EXPECT_TRUE(window->ImportOSM(file)) << window->LastError().toStdString();
  EXPECT_EQ(cut.toStdString(), "");
  // The one city is the town node in the head, so the status comes from the extract that was read
  // across the cut.
  EXPECT_TRUE(window->StatusTxt().startsWith(QStringLiteral("Import(Update): 1(0) Cities")))
      << window->StatusTxt().toStdString();
  EXPECT_TRUE(window->isValid());
}

TEST_F(GeoloomTest, ReleasingTheLastObjectEndsTheServer) {
  auto window = mapWindowObject(QStringLiteral("window"));
  // Checked first, because a server that had never started would also pass the check for its end.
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
  // This guards the kill below: a process id of 0 would send the signal to the test's own process
  // group.
  ASSERT_GT(pid, 0u);
  // SIGKILL cannot be caught, so the server has no chance to say goodbye and the proxy has to
  // notice the loss by itself.
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(lost.wait(korvian::testing::eventWaitMs()));
  EXPECT_FALSE(window->isValid());
  EXPECT_FALSE(window->LastError().isEmpty());
  EXPECT_EQ(window->AktDir(), QString());  // later calls fail at once
}

}  // namespace
}  // namespace korvian
