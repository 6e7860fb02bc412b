// mapquarry started by D-Bus activation on a private bus, driven as the map window drives it.

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/held_job.h"
#include "common/testing/shared_data.h"
#include "garmin/server/cache_database.h"
#include "garmin/server/garmin_img.h"
#include "garmin/server/garmin_img_proxy.h"
#include "platform/dao/handles/dao.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace korvian::garmin {
namespace {

class MapquarryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvian::testing::coreApplication();
    if (!QFileInfo::exists(map_)) KORVIAN_MISSING_SHARED_DATA() << map_.toStdString();
    QProcessEnvironment environment = korvian::testing::environmentWithJobHold(kJobHoldVariable, holdFile());
    environment.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), config_.path());
    bus_ = std::make_unique<dbus::testing::PrivateSessionBus>(environment);
    ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  }

  // Creates the object as the map window does: AktDir first, then the map.
  std::unique_ptr<GarminImgProxy> openMap(const QString& client,
                                          const QString& service = QString::fromLatin1(kMapquarryService)) {
    auto proxy = std::make_unique<GarminImgProxy>(bus_->connect(client), service);
    EXPECT_TRUE(proxy->isValid()) << proxy->lastError().toStdString();
    QObject::connect(proxy.get(), &GarminImgApi::GarminEvent,
                     [this](quint8 code, const QString& text) { events_.emplace_back(code, text); });
    proxy->setAktDir(aktDir_.path());
    proxy->OpenGarminFile(map_);
    EXPECT_TRUE(korvian::testing::waitUntil([&] { return proxy->FileReady() == 1; }));
    return proxy;
  }
  bool waitForEvent(int code) {
    return korvian::testing::waitUntil(
        [&] { return std::any_of(events_.begin(), events_.end(), [code](const auto& e) { return e.first == code; }); },
        korvian::testing::ceilingMs(60000));
  }

  // Subdivisions the server has cached so far, read beside it.
  long long cachedSubdivisions() const {
    const QString cache = cacheDatabasePath(aktDir_.path());
    if (!QFileInfo::exists(cache)) return 0;
    dao::Database db = dao::DBEngine::instance().OpenDatabase(
        cache, false, true, QStringLiteral(";PWD=" KORVIAN_GARMIN_DB_DEFAULT_PASSWORD));
    dao::Recordset count =
        db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache"), dao::dbOpenForwardOnly);
    const long long cached = count.Fields(0).toLongLong();
    db.Close();
    return cached;
  }

  // Where a row holds the server's view runs (common/run/job_hold.h).
  QString holdFile() const { return config_.filePath(QStringLiteral("job-hold")); }

  // The Garmin_IMG objects the server lists on the bus: the nodes below its factory's
  // Garmin_IMG node, none once that node is gone; -1 when the server did not answer.
  int objectsOnBus(const QString& service) {
    const QDBusMessage look = QDBusMessage::createMethodCall(
        service, dbus::factoryPath(service) + QStringLiteral("/Garmin_IMG"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusMessage answer =
        bus_->connect(QStringLiteral("observer")).call(look, QDBus::Block, korvian::testing::eventWaitMs());
    if (answer.type() == QDBusMessage::ReplyMessage) {
      return static_cast<int>(answer.arguments().value(0).toString().count(QStringLiteral("<node name=")));
    }
    return answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ? 0 : -1;
  }

  const QString map_ = korvian::testing::sharedDataPath(QStringLiteral("img/liechtenstein-cp1252.img"));
  QTemporaryDir config_;
  QTemporaryDir aktDir_;
  std::unique_ptr<dbus::testing::PrivateSessionBus> bus_;
  std::vector<std::pair<int, QString>> events_;
};

TEST_F(MapquarryTest, AClientOpensAMapAndReadsTheCachedViewWithThePassword) {
  auto proxy = openMap(QStringLiteral("window"));
  EXPECT_EQ(proxy->AktDir(), aktDir_.path());
  EXPECT_EQ(proxy->IMG_Levels().size(), 16);
  events_.clear();
  proxy->SetZielBild(953000, 4715000, 951000, 4713000, 0);
  // The first view reports the map's levels (2) and then its result (1); a slow run sends
  // interim results (1) before the levels.
  ASSERT_TRUE(korvian::testing::waitUntil([&] {
    const auto levels = std::find_if(events_.begin(), events_.end(), [](const auto& e) { return e.first == 2; });
    return levels != events_.end() && std::any_of(levels + 1, events_.end(), [](const auto& e) { return e.first == 1; });
  }, korvian::testing::ceilingMs(60000)));

  dao::Database cache = dao::DBEngine::instance().OpenDatabase(
      cacheDatabasePath(aktDir_.path()), false, true, QStringLiteral(";PWD=" KORVIAN_GARMIN_DB_DEFAULT_PASSWORD));
  dao::Recordset streets = cache.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Streets_00"), dao::dbOpenForwardOnly);
  EXPECT_GT(streets.Fields(0).toLongLong(), 0);
  cache.Close();
}

// On the sanitized server: a use after free in the release would end it with a report, which
// fails the test. The view run is held once it has cached a subdivision, so the release comes
// in the middle of the run however fast the machine decodes.
TEST_F(MapquarryTest, AReleaseDuringAViewRunEndsTheServer) {
  const QString service = QString::fromLatin1(kSanitizedMapquarryService);
  auto proxy = openMap(QStringLiteral("window"), service);
  ASSERT_TRUE(bus_->waitForName(service, true, korvian::testing::eventWaitMs()));
  korvian::testing::HeldJob hold(holdFile(), QStringLiteral("SetZielBild"), QStringLiteral("Subdivision cached"));
  ASSERT_TRUE(hold.written());
  events_.clear();
  proxy->SetZielBild(1000000, 5000000, 900000, 4700000, 0);  // the whole map at its finest level
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return hold.held(); }, korvian::testing::ceilingMs(60000)))
      << "the view run never cached a subdivision";
  EXPECT_GT(cachedSubdivisions(), 0);
  // The map's levels (2) come at the end of the run.
  EXPECT_FALSE(std::any_of(events_.begin(), events_.end(), [](const auto& e) { return e.first == 2; }));
  ASSERT_EQ(objectsOnBus(service), 1);

  // The window closes: its object leaves the bus at once, and the held run keeps the server.
  proxy.reset();
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return objectsOnBus(service) == 0; }))
      << "the released object stayed on the bus";
  EXPECT_TRUE(hold.held());
  EXPECT_TRUE(bus_->waitForName(service, true, korvian::testing::eventWaitMs())) << "the server ended mid-run";

  // Let go, the run returns at its next check and the server ends.
  hold.release();
  EXPECT_TRUE(bus_->waitForName(service, false, korvian::testing::ceilingMs(60000)));
}

TEST_F(MapquarryTest, AMissingMapIsReportedToTheClient) {
  auto proxy = std::make_unique<GarminImgProxy>(bus_->connect(QStringLiteral("window")));
  QObject::connect(proxy.get(), &GarminImgApi::GarminEvent,
                   [this](quint8 code, const QString& text) { events_.emplace_back(code, text); });
  proxy->setAktDir(aktDir_.path());
  proxy->OpenGarminFile(aktDir_.filePath(QStringLiteral("none.img")));
  ASSERT_TRUE(waitForEvent(5));
  EXPECT_EQ(events_.front().second, QStringLiteral("GarminMap: Error / File not found"));
}

TEST_F(MapquarryTest, ARelativeAktDirIsRefused) {
  auto proxy = std::make_unique<GarminImgProxy>(bus_->connect(QStringLiteral("window")));
  QObject::connect(proxy.get(), &GarminImgApi::GarminEvent,
                   [this](quint8 code, const QString& text) { events_.emplace_back(code, text); });
  // The server's working folder is the bus daemon's: its files must not land there.
  proxy->setAktDir(QStringLiteral("Maps/Garmin"));
  ASSERT_TRUE(waitForEvent(5));
  EXPECT_EQ(events_.front().second,
            QStringLiteral("GarminMap: Error / AktDir must be an absolute folder, not \"Maps/Garmin\""));
  EXPECT_EQ(proxy->AktDir(), QString());
}

TEST_F(MapquarryTest, AnAktDirLongerThanThePathsTheSystemTakesIsRefused) {
  auto proxy = std::make_unique<GarminImgProxy>(bus_->connect(QStringLiteral("window")));
  QObject::connect(proxy.get(), &GarminImgApi::GarminEvent,
                   [this](quint8 code, const QString& text) { events_.emplace_back(code, text); });
  proxy->setAktDir(aktDir_.path() + QLatin1Char('/') + QString(PATH_MAX, u'd'));
  ASSERT_TRUE(waitForEvent(5));
  EXPECT_EQ(events_.front().second,
            QStringLiteral("GarminMap: Error / AktDir is longer than the system takes (%1 bytes at most)")
                .arg(PATH_MAX - 1));
  EXPECT_EQ(proxy->AktDir(), QString());
}

// A Set of an AktDir the server refuses is answered with an error and the reason, not with
// success; GarminEvent 5 still tells the map window.
TEST_F(MapquarryTest, ASetOfAnAktDirTheServerRefusesAnswersWithTheReason) {
  const QString service = QString::fromLatin1(kMapquarryService);
  const QString interfaceName = QString::fromLatin1(kGarminImgInterface);
  const dbus::RemoteObject owned(bus_->connect(QStringLiteral("window")), service, QStringLiteral("Garmin_IMG"),
                                 interfaceName);
  ASSERT_TRUE(owned.isValid()) << owned.lastError().toStdString();
  const struct {
    QString value;
    QString reason;
  } refused[] = {
      {aktDir_.path() + QLatin1Char('/') + QString(PATH_MAX, u'd'),
       QStringLiteral("AktDir is longer than the system takes (%1 bytes at most)").arg(PATH_MAX - 1)},
      {QStringLiteral("Maps/Garmin"), QStringLiteral("AktDir must be an absolute folder, not \"Maps/Garmin\"")},
  };
  const auto set = [&](const QString& value) {
    return dbus::testing::callObject(bus_->connect(QStringLiteral("window")), service, owned.path(),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                     {interfaceName, QStringLiteral("AktDir"), QVariant::fromValue(QDBusVariant(value))},
                                     korvian::testing::eventWaitMs());
  };
  for (const auto& item : refused) {
    SCOPED_TRACE(item.reason.toStdString());
    const QDBusMessage answer = set(item.value);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(answer.errorMessage(), QStringLiteral("GarminMap: Error / ") + item.reason);
    EXPECT_EQ(owned.property(QStringLiteral("AktDir")).toString(), QString());
  }
  EXPECT_EQ(set(aktDir_.path()).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(owned.property(QStringLiteral("AktDir")).toString(), aktDir_.path());
}

// A call at the protocol's largest size makes the server's bus library close its connection: the
// server connects again, and the client's open map still draws its view with its events.
TEST_F(MapquarryTest, TheServerConnectsAgainWhenAMessageAtTheProtocolsEdgeCutsItOff) {
  auto proxy = openMap(QStringLiteral("window"));
  EXPECT_EQ(dbus::testing::cutOffAndBack(bus_->connect(QStringLiteral("edge")), bus_->connect(QStringLiteral("observer")),
                                         QString::fromLatin1(kMapquarryService), korvian::testing::ceilingMs(60000))
                .toStdString(),
            "");
  EXPECT_EQ(proxy->AktDir(), aktDir_.path());
  EXPECT_EQ(proxy->FileReady(), 1);
  events_.clear();
  proxy->SetZielBild(953000, 4715000, 951000, 4713000, 0);
  EXPECT_TRUE(waitForEvent(1));
  EXPECT_TRUE(proxy->isValid());
}

// The server asks the bus nothing that waits behind a flood its connection holds.
TEST_F(MapquarryTest, ANewClientsObjectMadeWhileAFloodIsHeldStaysItsOwn) {
  const QString service = QString::fromLatin1(kMapquarryService);
  const dbus::RemoteObject flooder(bus_->connect(QStringLiteral("flooder")), service, QStringLiteral("Garmin_IMG"),
                                   QString::fromLatin1(kGarminImgInterface));
  ASSERT_TRUE(flooder.isValid()) << flooder.lastError().toStdString();
  const dbus::testing::FloodTarget target{service, flooder.path(), QString::fromLatin1(kGarminImgInterface),
                                          QStringLiteral("FileReady")};
  EXPECT_EQ(dbus::testing::objectMadeUnderFloodFails(bus_->connect(QStringLiteral("newcomer")),
                                                     bus_->connect(QStringLiteral("flooder")), target,
                                                     QStringLiteral("Garmin_IMG"), korvian::testing::ceilingMs(60000))
                .toStdString(),
            "");
}

}  // namespace
}  // namespace korvian::garmin
