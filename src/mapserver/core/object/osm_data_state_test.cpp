/*
 * Checks OSMData's working state in the map folder its fixture supplies: what Clear resets and
 * what it leaves open, how text reaches the output file, the debug list and the error log. The
 * last test needs no OSMData; it sends desktop notices over a private D-Bus session to a fake
 * service on a second connection. That fake is a QObject declared in this source file, which is
 * why its moc output is included at the end.
 */
#include "common/run/pause.h"
#include "common/testing/core_application.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/reports/desktop_notice.h"
#include "mapserver/core/testing/map_folder.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QSignalSpy>

namespace korvian::mapserver {
namespace {

using OSMDataStateTest = testing::MapFolderTest;

// An unreadable file gives a marker instead of empty bytes, so a failed comparison tells a missing
// file from an empty one.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(OSMDataStateTest, ClearEmptiesTheWorkingStateAndKeepsTheDatabases) {
  auto server = newServer();
  EXPECT_EQ(server->LastCacheBox, kEmptyBox);
  // A row holds seven numbers with the box at indexes 1 to 4, so index 3 is the box's third value,
  // kEmptyBox[2].
  EXPECT_EQ(server->CacheLevelBox[15][3], kEmptyBox[2]);
  server->OSMDBMain(true);
  dao::Database tile;
  server->MakeTable(kModeTile, tile, mapFile(QStringLiteral("TL100849.mdb")));
  // Closed here so that the query below opens the tile through the server's cache; that makes the
  // one entry which must survive Clear.
  tile.Close();
  ASSERT_TRUE(server->OpenTableRecord(QStringLiteral("TL100849"), QStringLiteral("SELECT * FROM InfoDB")));
  server->ObjectCollection.AddNode(col_IDPoint{}, QStringLiteral("N1"));
  server->CacheLevelBox[3] = {7, 1, 2, 3, 4, 5, 6};
  server->LastCacheBox = {1, 2, 3, 4};
  server->setLastError(QStringLiteral("old"));
  server->AddChangedDB(QStringLiteral("/a/TL100849.mdb"));

  server->Clear();
  EXPECT_EQ(server->ObjectCollection.Count(), 0);
  EXPECT_EQ(server->CacheLevelBox[3], (std::array<double, 7>{0, 18000000, -9000000, -18000000, 9000000, 0, 0}));
  EXPECT_EQ(server->LastCacheBox, kEmptyBox);
  EXPECT_EQ(server->LastError(), QString());
  // A cleared list holds one empty string and is not empty itself, so code that walks it meets a
  // blank element.
  EXPECT_EQ(server->DBChangeList, QStringList{QString()});
  EXPECT_EQ(server->MainDBState(), 1);
  EXPECT_EQ(server->tables().count(), 1);
}

TEST_F(OSMDataStateTest, OutfileAppendsEachCodeUnitInUtf8) {
  auto server = newServer();
  const QString path = aktDir() + QStringLiteral("/out.txt");
  server->Outfile(path, QStringLiteral("Ä"));
  server->Outfile(path, QStringLiteral("€x"));
  // Ä takes two bytes and € three; the second call continues right behind the first, with no
  // separator or line end.
  EXPECT_EQ(fileBytes(path), QByteArray("\xC3\x84\xE2\x82\xACx"));
  EXPECT_THROW(server->Outfile(aktDir() + QStringLiteral("/no/such/folder.txt"), QStringLiteral("x")), VbError);
}

TEST_F(OSMDataStateTest, TheDebugListIsWrittenInDebugModeOnly) {
  auto server = newServer();
  const QString log = aktDir() + QStringLiteral("/Data/Debug/DebugLog.Txt");
  server->DebugList(QStringLiteral("hidden"));
  EXPECT_FALSE(QFile::exists(log));
  server->setdmode(true);
  server->DebugList(QStringLiteral("Que Weiter"));
  EXPECT_TRUE(fileBytes(log).endsWith(" :Que Weiter\n"));
}

TEST_F(OSMDataStateTest, AReleasedObjectsFailureIsLoggedWithoutADesktop) {
  auto server = newServer();
  server->setLastError(QStringLiteral("Import failed: file not found"));
  server->ReportReleasedFailure(QStringLiteral("Import failed: file not found"));
  EXPECT_TRUE(fileBytes(ErrorLog::path(aktDir())).contains("Import failed: file not found"));
}

// A notification service as a desktop offers it.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  // The parameter types make up the D-Bus signature susssasa{sv}i, which the caller's arguments
  // must match for the slot to be found.
  uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    shown << app + u'|' + summary + u'|' + body;
    return 1;
  }

 public:
  QStringList shown;
};

TEST(DesktopNoticeTest, GoesToTheNotificationServiceWhenOneRuns) {
  korvian::testing::coreApplication();
  dbus::testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning());
  const QDBusConnection client = bus.connect(QStringLiteral("server"));
  // No service is registered yet, so this notice must neither fail nor turn up later; the final
  // list holds the second one alone.
  sendDesktopNotice(client, QStringLiteral("OSM Status"), QStringLiteral("no desktop"));

  QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
  FakeNotifications notifications;
  // The object is exported before the name is taken, so whoever sees the name finds an object that
  // answers.
  ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
  sendDesktopNotice(client, QStringLiteral("OSM Status"), QStringLiteral("Import failed"));
  // The slot runs in this same thread, so the pauses have to let events through; the loop ends
  // early once the notice arrives.
  for (int turn = 0; turn < 200 && notifications.shown.isEmpty(); ++turn) Pause(10);
  EXPECT_EQ(notifications.shown, QStringList{QStringLiteral("geoloom|OSM Status|Import failed")});
}

}  // namespace
}  // namespace korvian::mapserver

#include "osm_data_state_test.moc"
