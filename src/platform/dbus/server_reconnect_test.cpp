// A server whose connection the bus library closes (a message at the protocol's edge reaches it
// over that size once the bus has added the sender's name) connects again and keeps its clients:
// the probe server, built with AddressSanitizer, on a private bus with the session bus's limits.

#include "common/testing/event_wait.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/probe.h"
#include "platform/dbus/testing/probe_bus_fixture.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::waitUntil;
using testing::edgeDeliveryCeilingMs;
using testing::kProbeInterface;

constexpr const char* kEdgeProbeService = testing::kSanitizedProbeService;

class ProbeSignals : public QObject {
  Q_OBJECT
 public:
  QList<int> pinged;
  int workDone = 0;
 public slots:
  void onPinged(int count) { pinged.append(count); }
  void onWorkDone() { ++workDone; }
};

class ServerReconnectTest : public testing::ProbeBusFixture {};

TEST_F(ServerReconnectTest, AServerCutOffByAMessageAtTheProtocolsEdgeConnectsAgainWithItsClients) {
  using testing::kProtocolMaxMessageBytes;
  const struct {
    const char* name;
    std::function<QDBusMessage(const QString& objectPath)> edge;
    bool cutOff;  // whether the bus library closes the server's connection
  } cases[] = {
      {"a call of 128 MiB - 8 bytes to another client's object",
       [](const QString& objectPath) {
         return testing::callOfTotalBytes(kEdgeProbeService, objectPath, kProbeInterface, "Echo",
                                          kProtocolMaxMessageBytes - 8);
       },
       true},
      // Delivered; its error repeats only an excerpt of the path, so the reply stays small.
      {"a release of a path that makes the call 128 MiB - 20 bytes",
       [](const QString&) {
         return testing::pathCallOfTotalBytes(kEdgeProbeService, factoryPath(kEdgeProbeService),
                                              kFactoryInterface, "ReleaseObject",
                                              kProtocolMaxMessageBytes - 20);
       },
       false},
  };
  auto keeper = create("keeper");
  bool gone = false;
  keeper->onServerGone([&] { gone = true; });
  ProbeSignals heard;
  ASSERT_TRUE(keeper->connectSignal("Pinged", &heard, SLOT(onPinged(int))));
  ASSERT_TRUE(keeper->connectSignal("WorkDone", &heard, SLOT(onWorkDone())));
  QDBusConnectionInterface& names = *bus_->connect("observer").interface();
  const uint pid = names.servicePid(kEdgeProbeService).value();
  ASSERT_GT(pid, 0u);
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    const QString ownerBefore = names.serviceOwner(kEdgeProbeService).value();
    const QString jobEnd = log_.filePath(QStringLiteral("end of job %1").arg(round));
    ASSERT_EQ(keeper->call("StartWorkUntil", {jobEnd}).type(), QDBusMessage::ReplyMessage);
    QDBusPendingCall edge =
        bus_->connect("edge").asyncCall(c.edge(keeper->path()), edgeDeliveryCeilingMs());
    ASSERT_TRUE(waitUntil([&] { return edge.isFinished(); }, edgeDeliveryCeilingMs()));
    EXPECT_EQ(edge.reply().type(), QDBusMessage::ErrorMessage);
    EXPECT_LT(edge.reply().errorMessage().size(), 1024);
    edge = QDBusPendingCall::fromError(QDBusError());

    // The same process holds the name, on a connection of its own when the old one was closed.
    QString ownerAfter;
    ASSERT_TRUE(waitUntil([&] {
      ownerAfter = names.serviceOwner(kEdgeProbeService).value();
      return !ownerAfter.isEmpty() && (ownerAfter != ownerBefore) == c.cutOff;
    })) << milestones();
    EXPECT_EQ(names.servicePid(kEdgeProbeService).value(), pid);

    // The proxy follows the server to its new name (a call waits for that), the job started
    // before runs on to its end, and events reach the proxy.
    EXPECT_EQ(keeper->call("Echo", {round}).arguments().value(0).toInt(), round)
        << keeper->lastError().toStdString();
    ASSERT_TRUE(QFile(jobEnd).open(QIODevice::WriteOnly));
    ASSERT_TRUE(waitUntil([&] { return heard.workDone == round; })) << milestones();
    ASSERT_EQ(keeper->call("Ping").type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitUntil([&] { return heard.pinged.size() == round; }));
    EXPECT_TRUE(keeper->isValid());
    EXPECT_FALSE(gone);

    auto newcomer = create(QStringLiteral("newcomer%1").arg(round));
    EXPECT_EQ(newcomer->call("Echo", {7}).arguments().value(0).toInt(), 7);
  }
}

// A long member awaited while the server's connection is cut: the bus tells its caller NoReply,
// but its job runs on, and the caller gets its real answer from the object once the server is
// back. A property read that the closing connection dropped is read again.
TEST_F(ServerReconnectTest, CallsAwaitedWhileTheServerIsCutOffGetTheirRealAnswers) {
  auto keeper = create("keeper");
  ASSERT_TRUE(keeper->setProperty("Count", 5)) << keeper->lastError().toStdString();
  const QString jobEnd = log_.filePath("end of job");
  QString cut = QStringLiteral("not cut");
  QTimer::singleShot(0, [&] {
    cut = testing::cutOffAndBack(bus_->connect("edge"), bus_->connect("observer"), kEdgeProbeService,
                                 edgeDeliveryCeilingMs());
    // The job ends after the cut.
    QFile(jobEnd).open(QIODevice::WriteOnly);
  });
  const QDBusMessage answer = keeper->call("WorkUntil", {jobEnd}, RemoteObject::kNoTimeout);
  EXPECT_EQ(cut.toStdString(), "");
  EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorName().toStdString() << " "
                                                       << answer.errorMessage().toStdString();
  EXPECT_EQ(answer.arguments().value(0).toInt(), 42);
  EXPECT_TRUE(keeper->isValid());

  // A read that waits at the bus behind the call at the protocol's edge is dropped with the
  // connection it was sent to.
  QDBusConnectionInterface& names = *bus_->connect("observer").interface();
  const uint pid = names.servicePid(kEdgeProbeService).value();
  const QString ownerBefore = names.serviceOwner(kEdgeProbeService).value();
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
  QDBusConnection edge = bus_->connect("edge");
  QDBusPendingCall edgeCall = edge.asyncCall(
      testing::callOfTotalBytes(kEdgeProbeService, keeper->path(), kProbeInterface, "Echo",
                                testing::kProtocolMaxMessageBytes - 8),
      edgeDeliveryCeilingMs());
  QDBusConnectionInterface& edgeBus = *edge.interface();
  edgeBus.setTimeout(edgeDeliveryCeilingMs());
  ASSERT_TRUE(edgeBus.isServiceRegistered("org.korvian.Nobody").isValid());  // the bus has taken it
  QTimer::singleShot(0, [&] {
    // Once the bus has taken the read, the server goes on.
    QDBusConnectionInterface& keeperBus = *bus_->connect("keeper").interface();
    keeperBus.isServiceRegistered("org.korvian.Nobody");
    ::kill(static_cast<pid_t>(pid), SIGCONT);
  });
  const QVariant count = keeper->property("Count");
  EXPECT_TRUE(count.isValid()) << keeper->lastError().toStdString();
  EXPECT_EQ(count.toInt(), 5);
  EXPECT_NE(names.serviceOwner(kEdgeProbeService).value(), ownerBefore) << "the server was cut off";
  EXPECT_EQ(names.servicePid(kEdgeProbeService).value(), pid);
  ASSERT_TRUE(waitUntil([&] { return edgeCall.isFinished(); }, edgeDeliveryCeilingMs()));
}

// The bus tells the leaving of a client to the server's connection, but one that the bus library
// closes before it reads that is not told: the server asks after each client once it has
// connected again.
TEST_F(ServerReconnectTest, AClientThatLeftWhileTheServerWasCutOffHasItsObjectReleased) {
  auto keeper = create("keeper");
  const QString leaverPath = bus_->createObject("leaver", kEdgeProbeService, "Probe");
  ASSERT_FALSE(leaverPath.isEmpty());
  const QString leaver = bus_->connect("leaver").baseService();
  QDBusConnectionInterface& names = *bus_->connect("observer").interface();
  names.setTimeout(edgeDeliveryCeilingMs());
  const uint pid = names.servicePid(kEdgeProbeService).value();
  const QString ownerBefore = names.serviceOwner(kEdgeProbeService).value();
  // While the server is stopped, the bus queues for it the call at the edge and then the
  // leaving of the client.
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
  QDBusConnection edge = bus_->connect("edge");
  QDBusPendingCall edgeCall = edge.asyncCall(
      testing::callOfTotalBytes(kEdgeProbeService, keeper->path(), kProbeInterface, "Echo",
                                testing::kProtocolMaxMessageBytes - 8),
      edgeDeliveryCeilingMs());
  // The bus answers the edge client once it has taken everything sent before.
  QDBusConnectionInterface& edgeBus = *edge.interface();
  edgeBus.setTimeout(edgeDeliveryCeilingMs());
  ASSERT_TRUE(edgeBus.isServiceRegistered("org.korvian.Nobody").isValid());
  bus_->disconnect("leaver");
  ASSERT_TRUE(waitUntil([&] { return !names.isServiceRegistered(leaver).value(); }));
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);

  ASSERT_TRUE(waitUntil([&] { return edgeCall.isFinished(); }, edgeDeliveryCeilingMs()));
  ASSERT_TRUE(waitUntil([&] {
    const QString owner = names.serviceOwner(kEdgeProbeService).value();
    return !owner.isEmpty() && owner != ownerBefore;
  }));
  EXPECT_EQ(names.servicePid(kEdgeProbeService).value(), pid);
  EXPECT_TRUE(waitUntil([&] { return milestones() == "object gone\n"; })) << milestones();
  EXPECT_EQ(keeper->call("Echo", {3}).arguments().value(0).toInt(), 3)
      << keeper->lastError().toStdString();
}

}  // namespace
}  // namespace korvian::dbus

#include "server_reconnect_test.moc"
