// mapquarry started by D-Bus activation on a private bus, driven as the map window drives it.

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "garmin/server/cache_database.h"
#include "garmin/server/garmin_img_proxy.h"
#include "platform/dao/handles/dao.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
// fails the test.
TEST_F(MapquarryTest, AReleaseDuringAViewRunEndsTheServer) {
  const QString service = QString::fromLatin1(kSanitizedMapquarryService);
  auto proxy = openMap(QStringLiteral("window"), service);
  ASSERT_TRUE(bus_->waitForName(service, true, korvian::testing::eventWaitMs()));
  events_.clear();
  proxy->SetZielBild(1000000, 5000000, 900000, 4700000, 0);  // the whole map at its finest level
  // The run has cached its first subdivision and decodes the next ones; the map's levels (2)
  // come at its end.
  const auto runEnded = [this] {
    return std::any_of(events_.begin(), events_.end(), [](const auto& e) { return e.first == 2; });
  };
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return runEnded() || cachedSubdivisions() > 0; },
                                          korvian::testing::ceilingMs(60000)));
  ASSERT_FALSE(runEnded()) << "the run ended before the release";
  proxy.reset();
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
