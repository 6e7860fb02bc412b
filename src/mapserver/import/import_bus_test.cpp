#include "common/testing/core_application.h"
#include "common/testing/test_files.h"
#include "mapserver/core/geoloom_names.h"
#include "mapserver/core/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>

namespace korvian {
namespace {

constexpr int kWaitMs = 30000;

// The desktop's notification service, as far as the server uses it.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
    Q_UNUSED(appName) Q_UNUSED(replacesId) Q_UNUSED(icon) Q_UNUSED(actions) Q_UNUSED(hints) Q_UNUSED(timeout)
    emit shown(summary, body);
    return 1;
  }

 signals:
  void shown(const QString& summary, const QString& body);
};

class ImportBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    QDir(folder_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(folder_.path()).mkpath(QStringLiteral("Data/Debug"));
    QDBusConnection desktop = bus_.connect(QStringLiteral("desktop"));
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications_,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

  // Starts the import of the file and lets the object go right after.
  void startAndRelease(const QString& file) {
    auto window = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
    ASSERT_TRUE(window->isValid()) << window->LastError().toStdString();
    window->setAktDir(folder_.path());
    window->StartImport(file);
    EXPECT_TRUE(window->LastError().isEmpty()) << window->LastError().toStdString();
  }

  bool serverRuns(bool runs) { return bus_.waitForName(QString::fromLatin1(kGeoloomService), runs, kWaitMs); }
  QString errorLog() const {
    return QString::fromUtf8(korvian::testing::readAll(folder_.filePath(QStringLiteral("Data/Debug/DebugOSM.txt"))));
  }

  QCoreApplication* app_ = &korvian::testing::coreApplication();
  QTemporaryDir folder_;
  dbus::testing::PrivateSessionBus bus_;
  FakeNotifications notifications_;
};

TEST_F(ImportBusTest, AReleasedObjectFinishesItsImportAndThenEnds) {
  const QString file = folder_.filePath(QStringLiteral("small.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(
      file, "<osm><node id=\"1\" lat=\"47.1\" lon=\"9.5\"><tag k=\"place\" v=\"town\"/><tag k=\"name\" v=\"T\"/></node></osm>"));
  QSignalSpy shown(&notifications_, &FakeNotifications::shown);
  startAndRelease(file);
  ASSERT_TRUE(serverRuns(false)) << "the server ends once the released object's import has run";
  EXPECT_TRUE(QFile::exists(folder_.filePath(QStringLiteral("Maps/OSM/TL100947.mdb"))));
  EXPECT_EQ(shown.count(), 0);
}

TEST_F(ImportBusTest, AFailedImportOfAReleasedObjectReachesTheErrorLogAndTheDesktop) {
  const QString file = folder_.filePath(QStringLiteral("broken.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, "<osm><node id=\"1\" lat=\"1\" lon=\"1\"></way></osm>"));
  QSignalSpy shown(&notifications_, &FakeNotifications::shown);
  startAndRelease(file);
  ASSERT_TRUE(shown.count() == 1 || shown.wait(kWaitMs));
  EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("OSM Import"));
  EXPECT_TRUE(shown.at(0).at(1).toString().startsWith(QStringLiteral("OSM Import Error\r\nError while Import: ")))
      << shown.at(0).at(1).toString().toStdString();
  EXPECT_TRUE(serverRuns(false));
  EXPECT_TRUE(errorLog().contains(QStringLiteral("OSM Import Error"))) << errorLog().toStdString();
}

TEST_F(ImportBusTest, ADirectImportAnswersWithItsResultWhenItEnds) {
  const QString good = folder_.filePath(QStringLiteral("small.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(good, "<osm><node id=\"1\" lat=\"47.1\" lon=\"9.5\"/></osm>"));
  auto window = std::make_unique<OSMDataProxy>(bus_.connect(QStringLiteral("window")));
  window->setAktDir(folder_.path());
  EXPECT_TRUE(window->ImportOSM(good)) << window->LastError().toStdString();
  EXPECT_TRUE(window->StatusTxt().startsWith(QStringLiteral("Import(Update): ")));
  EXPECT_FALSE(window->ImportOSM(folder_.filePath(QStringLiteral("missing.osm"))));
  EXPECT_TRUE(window->LastError().startsWith(QStringLiteral("Error while Import: ")));
}

}  // namespace
}  // namespace korvian

#include "import_bus_test.moc"
