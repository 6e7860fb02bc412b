// The follower of a server that connects again, against connections of this process standing in
// for the server's: a new owner of the name looked at while the look at another is still under
// way is followed once, and the other look's late answer is dropped.

#include "common/testing/event_wait.h"
#include "common/testing/suite_time.h"
#include "platform/dbus/server_follower.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/raw_bus_connection.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <optional>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::eventWaitMs;
using korvian::testing::waitUntil;
using testing::RawBusConnection;
using testing::Wire;

constexpr char kFollowedService[] = "org.korvian.FollowedServer";
constexpr char kFollowedPath[] = "/org/korvian/FollowedServer/Object/1";
constexpr char kFollowedInterface[] = "org.korvian.FollowedServer.Object";
// RequestName: let a later request take the name.
constexpr quint32 kAllowReplacement = 1;

class FollowedObject : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.FollowedServer.Object")
 public slots:
  int Echo(int value) { return value; }
};

// The next call of member sent to the connection, reading past whatever else comes (running
// events meanwhile, so that this process's other connections go on).
std::optional<RawBusConnection::Message> awaitCall(RawBusConnection& connection, const QByteArray& member) {
  std::optional<RawBusConnection::Message> call;
  waitUntil([&] {
    while (const auto message = connection.read(0)) {
      if (message->type == Wire::kMethodCall && message->member == member) {
        call = message;
        return true;
      }
    }
    return !connection.error().isEmpty();
  });
  return call;
}

// The name's owner leaves; the same process takes it on a connection whose answer to the
// follower's look the test holds back, and then on another that answers at once and is
// followed. The held answer, which would show the object there too, comes afterwards: the
// follower reports one follow, to the connection that holds the name. Its late answer has been
// taken once the same connection's answer to a later call has come.
TEST(ServerFollowerTest, ANewOwnerLookedAtWhileAnotherLookIsUnderWayIsFollowedOnce) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  testing::PrivateSessionBus bus;
  ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
  QString firstOwner;
  {
    QDBusConnection first = bus.connect("first");
    ASSERT_TRUE(first.registerService(kFollowedService));
    firstOwner = first.baseService();
  }
  QDBusConnection client = bus.connect("client");
  ServerFollower follower(client, kFollowedService, firstOwner, kFollowedPath, kFollowedInterface,
                          QCoreApplication::applicationPid());
  // Only the steps of this test decide when it finds the server.
  follower.setTimeoutMs(-1);
  int followed = 0;
  int ended = 0;
  QObject::connect(&follower, &ServerFollower::followed, [&] { ++followed; });
  QObject::connect(&follower, &ServerFollower::ended, [&] { ++ended; });
  bus.disconnect("first");
  ASSERT_TRUE(waitUntil([&] { return follower.isChecking(); }));

  RawBusConnection held(bus.address());
  ASSERT_TRUE(held.isOpen()) << held.error().toStdString();
  const auto hello = held.read(eventWaitMs());
  ASSERT_TRUE(hello.has_value()) << held.error().toStdString();
  const QByteArray heldName = hello->body.mid(4, testing::u32At(hello->body, 0));
  Wire request = Wire::call(2, 0, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "RequestName", "su");
  request.text(kFollowedService);
  request.u32(kAllowReplacement);
  ASSERT_TRUE(held.write(request.body())) << held.error().toStdString();
  const auto heldLook = awaitCall(held, "Introspect");
  ASSERT_TRUE(heldLook.has_value()) << held.error().toStdString();

  QDBusConnection last = bus.connect("last");
  FollowedObject object;
  ASSERT_TRUE(last.registerObject(kFollowedPath, &object, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(last.interface()
                  ->registerService(kFollowedService, QDBusConnectionInterface::ReplaceExistingService,
                                    QDBusConnectionInterface::DontAllowReplacement)
                  .isValid());
  ASSERT_TRUE(waitUntil([&] { return followed == 1; }));
  EXPECT_EQ(follower.owner().toStdString(), last.baseService().toStdString());

  Wire answer = Wire::methodReturn(3, heldLook->serial, heldLook->sender, "s");
  answer.text(QByteArrayLiteral("<node><interface name=\"") + kFollowedInterface + "\"></interface></node>");
  ASSERT_TRUE(held.write(answer.body())) << held.error().toStdString();
  QDBusMessage ping = QDBusMessage::createMethodCall(QString::fromLatin1(heldName), kFollowedPath,
                                                     "org.freedesktop.DBus.Peer", "Ping");
  QDBusPendingCallWatcher pinged(client.asyncCall(ping, eventWaitMs()));
  bool answered = false;
  QObject::connect(&pinged, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
  const auto pingCall = awaitCall(held, "Ping");
  ASSERT_TRUE(pingCall.has_value()) << held.error().toStdString();
  ASSERT_TRUE(held.write(Wire::methodReturn(4, pingCall->serial, pingCall->sender, {}).body()));
  ASSERT_TRUE(waitUntil([&] { return answered; }));

  EXPECT_EQ(followed, 1);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(follower.owner().toStdString(), last.baseService().toStdString());
}

}  // namespace
}  // namespace korvian::dbus

#include "server_follower_test.moc"
