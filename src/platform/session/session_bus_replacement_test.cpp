// The program's session connection after libdbus closed it: ProgramBus connects again, and the
// program's instance names, its Activate object, its list of other instances and its players
// move to the new connection without waiting for the bus.

#include "platform/dbus/program_bus.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/session/single_instance.h"
#include "platform/sound/mpris_players.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::waitUntil;

class SessionBusReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    // Where a replacement connects.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
  }
  void TearDown() override {
    if (savedAddress_.isNull()) {
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
      qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
    }
  }

  QString owner(const QString& name) { return observer_.interface()->serviceOwner(name).value(); }

  // A call at the protocol's edge to the program's object, which closes its connection.
  void closeByEdgeCall() {
    ASSERT_TRUE(dbus::testing::cutByEdgeCall(observer_, SingleInstance::kServiceName, SingleInstance::kObjectPath))
        << "the call at the edge was not delivered";
  }

  const QByteArray savedAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  dbus::testing::PrivateSessionBus bus_;
  QDBusConnection observer_ = bus_.connect(QStringLiteral("observer"));
};

TEST_F(SessionBusReplacementTest, TheNamesTheObjectThePlayersAndTheOtherInstancesMoveToTheNewConnection) {
  dbus::ProgramBus programBus(bus_.connect(QStringLiteral("program")));
  SingleInstance instance(programBus.connection());
  ASSERT_EQ(instance.claim(false), SingleInstance::Claim::First);
  MprisPlayers players(programBus.connection());
  QObject::connect(&programBus, &dbus::ProgramBus::replaced, [&](const QDBusConnection& bus) {
    instance.moveTo(bus);
    players.moveTo(bus);
  });
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.fake");
  ASSERT_TRUE(observer_.registerService(player));
  ASSERT_TRUE(waitUntil([&] { return players.players() == QStringList{player}; }));
  const QString firstConnection = programBus.connection().baseService();
  const QString instanceName = SingleInstance::instanceName(QCoreApplication::applicationPid());

  ASSERT_NO_FATAL_FAILURE(closeByEdgeCall());
  ASSERT_TRUE(waitUntil([&] { return programBus.replacements() == 1; })) << "not replaced";
  const QString newConnection = programBus.connection().baseService();
  EXPECT_NE(newConnection, firstConnection);
  EXPECT_TRUE(waitUntil([&] { return owner(SingleInstance::kServiceName) == newConnection; }));
  EXPECT_TRUE(waitUntil([&] { return owner(instanceName) == newConnection; }));
  EXPECT_TRUE(instance.ownsProgramName());
  // The players, found again by asking without waiting.
  EXPECT_TRUE(waitUntil([&] { return players.players() == QStringList{player}; }));

  // A second start reaches the Activate object on the new connection.
  int activations = 0;
  QObject::connect(&instance, &SingleInstance::activated, [&] { ++activations; });
  const QDBusPendingCall activate = observer_.asyncCall(QDBusMessage::createMethodCall(
      SingleInstance::kServiceName, SingleInstance::kObjectPath, SingleInstance::kServiceName,
      QStringLiteral("Activate")), korvian::testing::eventWaitMs());
  EXPECT_TRUE(waitUntil([&] { return activations == 1 && activate.isFinished(); }));
  EXPECT_FALSE(activate.isError()) << activate.error().message().toStdString();

  // Other instances are followed on the new connection.
  EXPECT_FALSE(instance.otherInstanceRunning());
  ASSERT_TRUE(observer_.registerService(SingleInstance::instanceName(999999)));
  EXPECT_TRUE(waitUntil([&] { return instance.otherInstanceRunning(); }));
  observer_.unregisterService(SingleInstance::instanceName(999999));
  EXPECT_TRUE(waitUntil([&] { return !instance.otherInstanceRunning(); }));
}

TEST_F(SessionBusReplacementTest, ANameTakenMeanwhileStaysWithItsNewOwner) {
  dbus::ProgramBus programBus(bus_.connect(QStringLiteral("program")));
  SingleInstance instance(programBus.connection());
  ASSERT_EQ(instance.claim(false), SingleInstance::Claim::First);
  bool takenFirst = false;
  QObject::connect(&programBus, &dbus::ProgramBus::replaced, [&](const QDBusConnection& bus) {
    // Another start took the program's name while this one was off the bus.
    waitUntil([&] { return owner(SingleInstance::kServiceName).isEmpty(); });
    takenFirst = observer_.registerService(SingleInstance::kServiceName);
    instance.moveTo(bus);
  });
  ASSERT_NO_FATAL_FAILURE(closeByEdgeCall());
  ASSERT_TRUE(waitUntil([&] { return programBus.replacements() == 1; })) << "not replaced";
  ASSERT_TRUE(takenFirst);
  EXPECT_TRUE(waitUntil([&] { return !instance.ownsProgramName(); }));
  EXPECT_EQ(owner(SingleInstance::kServiceName), observer_.baseService());
}

TEST_F(SessionBusReplacementTest, AConnectionThatWasNeverOpenIsNotReplaced) {
  dbus::ProgramBus programBus(QDBusConnection(QStringLiteral("never-connected")));
  EXPECT_FALSE(programBus.connection().isConnected());
  // A replacement would connect to the test's bus at the first look: none comes within several.
  EXPECT_FALSE(waitUntil([&] { return programBus.replacements() > 0; }, 4 * dbus::ProgramBus::kCheckIntervalMs));
}

}  // namespace
}  // namespace korvian
