// Calls and ends across a cut of the server's connection (a message at the protocol's edge makes
// the bus library close it; the server connects again under a new unique name): a reply kept for
// a cut-off call answers that call alone, a call lost behind the cut is an error to its caller,
// and the end of a job that ends while the server is off the bus still reaches its client.

#include "common/testing/event_wait.h"
#include "platform/dbus/bus_errors.h"
#include "platform/dbus/client_object.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/edge_message.h"
#include "platform/dbus/testing/held_edge_call.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/probe.h"
#include "platform/dbus/testing/probe_bus_fixture.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::waitUntil;
using testing::edgeDeliveryCeilingMs;
using testing::kProbeInterface;

constexpr const char* kEdgeProbeService = testing::kSanitizedProbeService;

// How often a test looks whether the server has reached a step it holds at.
constexpr int kStepLookMs = 10;

// Stopped by a signal (SIGSTOP): "T" in its state.
bool processStopped(uint pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // "pid (name) state ...": the name may hold spaces and parentheses.
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) == "T";
}

class EndCounter : public QObject {
  Q_OBJECT
 public:
  int workDone = 0;
 public slots:
  void onWorkDone() { ++workDone; }
};

class ServerCutCallsTest : public testing::ProbeBusFixture {
 protected:
  void SetUp() override {
    ProbeBusFixture::SetUp();
    names_ = bus_->connect("observer").interface();
    names_->setTimeout(edgeDeliveryCeilingMs());
  }

  void stopServer() {
    pid_ = names_->servicePid(kEdgeProbeService).value();
    ASSERT_GT(pid_, 0u);
    ownerBefore_ = names_->serviceOwner(kEdgeProbeService).value();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGSTOP), 0);
  }

  // Has the bus queue a call at the protocol's edge for the stopped server, which cuts its
  // connection once it reads it.
  void queueTheEdge() {
    QDBusConnection edge = bus_->connect("edge");
    edgeCall_ = edge.asyncCall(testing::callOfTotalBytes(kEdgeProbeService, factoryPath(kEdgeProbeService),
                                                         kFactoryInterface, "CreateObject",
                                                         testing::kProtocolMaxMessageBytes - 8),
                               edgeDeliveryCeilingMs());
    // The bus answers the edge client once it has taken everything that client sent before.
    QDBusConnectionInterface& edgeBus = *edge.interface();
    edgeBus.setTimeout(edgeDeliveryCeilingMs());
    ASSERT_TRUE(edgeBus.isServiceRegistered("org.korvian.Nobody").isValid());
  }

  void continueServer() const { ASSERT_EQ(::kill(static_cast<pid_t>(pid_), SIGCONT), 0); }

  // An edge call for the server, held back by its last byte: the server is then stopped for
  // moments only (queueing a whole one takes the bus seconds), well within a call's time-out.
  std::unique_ptr<testing::HeldEdgeCall> holdAnEdge() const {
    return std::make_unique<testing::HeldEdgeCall>(bus_->address(), kEdgeProbeService,
                                                   factoryPath(kEdgeProbeService), kFactoryInterface,
                                                   "CreateObject");
  }

  // The held edge call follows what waits at the bus for the stopped server, which goes on.
  void releaseTheEdge(testing::HeldEdgeCall& edge) const {
    EXPECT_TRUE(edge.finish(edgeDeliveryCeilingMs())) << edge.error().toStdString();
    continueServer();
  }

  // Stops the server, has the bus queue the edge call for it, runs meanwhile (what the stopped
  // server finds queued after the edge, or what happens while it is cut off) and lets the server
  // go on.
  void cutWhileStopped(const std::function<void()>& meanwhile) {
    stopServer();
    queueTheEdge();
    meanwhile();
    continueServer();
  }

  // The edge call answered and the same process back on the bus under a new name.
  void expectBack() {
    ASSERT_TRUE(waitUntil([&] { return edgeCall_.isFinished(); }, edgeDeliveryCeilingMs()));
    EXPECT_TRUE(waitUntil([&] {
      const QString owner = names_->serviceOwner(kEdgeProbeService).value();
      return !owner.isEmpty() && owner != ownerBefore_;
    }));
    EXPECT_EQ(names_->servicePid(kEdgeProbeService).value(), pid_);
  }

  // Once this returns, what the connection sent before waits at the bus for the stopped server
  // (ahead of an edge call queued later, behind one queued before).
  static void queueAtTheBus(QDBusConnection connection) {
    // The bus answers once it has taken the connection's earlier messages, which stay in order.
    connection.interface()->isServiceRegistered("org.korvian.Nobody");
  }

  // The test process may make exactly free more objects: none of its objects was left behind.
  static void expectRoomFor(const QDBusConnection& connection, int free) {
    std::vector<std::unique_ptr<RemoteObject>> others;
    for (int i = 0; i < free; ++i) {
      others.push_back(std::make_unique<RemoteObject>(connection, kEdgeProbeService, "Probe", kProbeInterface));
      ASSERT_TRUE(others.back()->isValid()) << i << " " << others.back()->lastError().toStdString();
    }
    const RemoteObject refused(connection, kEdgeProbeService, "Probe", kProbeInterface);
    EXPECT_FALSE(refused.isValid());
    EXPECT_NE(refused.lastError().indexOf("at most"), -1) << refused.lastError().toStdString();
  }

  static QDBusMessage factoryCall(const char* member, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kEdgeProbeService, factoryPath(kEdgeProbeService),
                                                       kFactoryInterface, member);
    call.setArguments(arguments);
    return call;
  }

  QDBusConnectionInterface* names_ = nullptr;
  uint pid_ = 0;
  QString ownerBefore_;
  QDBusPendingCall edgeCall_ = QDBusPendingCall::fromError(QDBusError());
};

// A reply kept for a cut-off call (here a call numbered by hand from the keeper's connection,
// whose job ended while it was cut off) is collected by its own number only: a later call of the
// same member lost behind another cut fails as lost, it does not take that reply. Once the
// client names the calls it still awaits without it, the reply is gone.
TEST_F(ServerCutCallsTest, AKeptReplyAnswersItsOwnCallAloneAndACallLostAtACutFails) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  const QString jobEnd = log_.filePath("end of job");
  const auto reply = [&](const char* member, const QList<QVariant>& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kEdgeProbeService, keeper->path(), kCollectInterface, member);
    message.setArguments(arguments);
    return message;
  };
  constexpr uint kHandNumbered = 1000;
  keeperConnection.send(reply(kNextCallMember, {kHandNumbered, QVariant::fromValue(QList<uint>{kHandNumbered})}));
  QDBusMessage call = QDBusMessage::createMethodCall(kEdgeProbeService, keeper->path(), kProbeInterface, "WorkUntil");
  call << jobEnd;
  QDBusPendingCall cutOff = keeperConnection.asyncCall(call, edgeDeliveryCeilingMs());
  ASSERT_EQ(testing::cutOffAndBack(bus_->connect("edge"), bus_->connect("observer"), kEdgeProbeService,
                                   edgeDeliveryCeilingMs()).toStdString(), "");
  ASSERT_TRUE(waitUntil([&] { return cutOff.isFinished(); }, edgeDeliveryCeilingMs()));
  EXPECT_EQ(cutOff.reply().errorName().toStdString(), "org.freedesktop.DBus.Error.NoReply");
  // The proxy has followed the server (a call of its own, numbered 1, leaves the running call's
  // reply to be kept).
  ASSERT_EQ(keeper->call("Echo", {1}).arguments().value(0).toInt(), 1) << keeper->lastError().toStdString();
  ASSERT_TRUE(QFile(jobEnd).open(QIODevice::WriteOnly));
  ASSERT_TRUE(waitUntil([&] { return milestones().find("job done") != std::string::npos; })) << milestones();

  QDBusMessage lost;
  cutWhileStopped([&] {
    QTimer::singleShot(0, [&] {
      queueAtTheBus(keeperConnection);
      ::kill(static_cast<pid_t>(pid_), SIGCONT);
    });
    lost = keeper->call("WorkUntil", {jobEnd}, RemoteObject::kNoTimeout);
  });
  expectBack();
  EXPECT_EQ(lost.errorName().toStdString(), kCallLostErrorName)
      << lost.arguments().value(0).toInt() << " " << lost.errorMessage().toStdString();
  EXPECT_EQ(keeper->lastError().toStdString(),
            "WorkUntil was cut off with the server's connection and its answer is lost");

  QDBusMessage collected = keeperConnection.call(reply(kCollectMember, {kHandNumbered}));
  EXPECT_EQ(collected.arguments().value(0).toInt(), 42) << collected.errorMessage().toStdString();
  keeperConnection.send(reply(kNextCallMember, {kHandNumbered + 1, QVariant::fromValue(QList<uint>{})}));
  collected = keeperConnection.call(reply(kCollectMember, {kHandNumbered}));
  EXPECT_EQ(collected.errorName().toStdString(), kNoReplyKeptErrorName);

  EXPECT_EQ(keeper->call("Echo", {5}).arguments().value(0).toInt(), 5) << keeper->lastError().toStdString();
  EXPECT_TRUE(keeper->isValid());
}

// A short member's answer, which may be lost as the connection closes although it went out, is
// kept for its caller too, until the caller's next call says it no longer awaits it.
TEST_F(ServerCutCallsTest, AShortMembersAnswerSentIsKeptForItsCaller) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  const auto reply = [&](const char* interfaceName, const char* member, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kEdgeProbeService, keeper->path(), interfaceName, member);
    message.setArguments(arguments);
    return message;
  };
  constexpr uint kHandNumbered = 2000;
  keeperConnection.send(reply(kCollectInterface, kNextCallMember,
                              {kHandNumbered, QVariant::fromValue(QList<uint>{kHandNumbered})}));
  ASSERT_EQ(keeperConnection.call(reply(kProbeInterface, "Echo", {7})).arguments().value(0).toInt(), 7);
  QDBusMessage collected = keeperConnection.call(reply(kCollectInterface, kCollectMember, {kHandNumbered}));
  EXPECT_EQ(collected.arguments().value(0).toInt(), 7) << collected.errorMessage().toStdString();
  keeperConnection.send(reply(kCollectInterface, kNextCallMember, {kHandNumbered + 1, QVariant::fromValue(QList<uint>{})}));
  collected = keeperConnection.call(reply(kCollectInterface, kCollectMember, {kHandNumbered}));
  EXPECT_EQ(collected.errorName().toStdString(), kNoReplyKeptErrorName);
}

// A job that ends while its server is off the bus (stopped with the cutting call queued for it,
// its job's end already there when it goes on): an awaited long member answers with the job's
// end, a job started by a short call raises its end event once the server is back, and an end
// the client took before the cut does not come again.
TEST_F(ServerCutCallsTest, AJobsEndWhileTheServerIsCutOffReachesItsClient) {
  const struct {
    const char* name;
    bool awaited;
  } cases[] = {
      {"an awaited long member", true},
      {"a job whose end is an event", false},
      // The client has taken the first end: only the second comes.
      {"a second job whose end is an event", false},
  };
  auto keeper = create("keeper");
  EndCounter ends;
  ASSERT_TRUE(keeper->connectSignal("WorkDone", &ends, SLOT(onWorkDone())));
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    const int endsBefore = ends.workDone;
    const QString jobEnd = log_.filePath(QStringLiteral("end of job %1").arg(round));
    const auto cutWithTheEndThere = [&] {
      cutWhileStopped([&] { ASSERT_TRUE(QFile(jobEnd).open(QIODevice::WriteOnly)); });
    };
    if (c.awaited) {
      QTimer::singleShot(0, [&] {
        // The server has taken the call before it stops.
        EXPECT_TRUE(keeper->property("Count").isValid()) << keeper->lastError().toStdString();
        cutWithTheEndThere();
      });
      const QDBusMessage answer = keeper->call("WorkUntil", {jobEnd}, RemoteObject::kNoTimeout);
      EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage)
          << answer.errorName().toStdString() << " " << answer.errorMessage().toStdString();
      EXPECT_EQ(answer.arguments().value(0).toInt(), 42);
    } else {
      ASSERT_EQ(keeper->call("StartWorkUntil", {jobEnd}).type(), QDBusMessage::ReplyMessage);
      cutWithTheEndThere();
      EXPECT_TRUE(waitUntil([&] { return ends.workDone == endsBefore + 1; })) << milestones();
    }
    expectBack();
    EXPECT_EQ(keeper->call("Echo", {round}).arguments().value(0).toInt(), round)
        << keeper->lastError().toStdString();
    EXPECT_EQ(ends.workDone, endsBefore + (c.awaited ? 0 : 1));
  }
}

// A call awaited across two cuts in a row, the second one cutting off the call that collects its
// reply (or coming before that call reached the server): the reply is collected again from the
// server's next connection, and it is the job's end.
TEST_F(ServerCutCallsTest, AReplyWhoseCollectionIsCutOffInTurnIsCollectedAgain) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  const QString jobEnd = log_.filePath("end of job");
  const auto first = holdAnEdge();
  const auto second = holdAnEdge();
  ASSERT_TRUE(first->isHeld()) << first->error().toStdString();
  ASSERT_TRUE(second->isHeld()) << second->error().toStdString();
  const auto cut = [&](testing::HeldEdgeCall& edge) {
    stopServer();
    releaseTheEdge(edge);
  };
  const auto readCount = [&] {
    EXPECT_TRUE(keeper->property("Count").isValid()) << keeper->lastError().toStdString();
  };
  const auto secondCut = [&] {
    queueAtTheBus(keeperConnection);
    cut(*second);
    EXPECT_TRUE(QFile(jobEnd).open(QIODevice::WriteOnly));
  };
  QTimer::singleShot(0, [&] {
    // The server has taken the call before it is cut off.
    readCount();
    cut(*first);
    QTimer::singleShot(0, [&] {
      // The proxy has followed the server once this read is answered: the collecting call goes
      // out after it.
      readCount();
      QTimer::singleShot(0, secondCut);
    });
  });
  const QDBusMessage answer = keeper->call("WorkUntil", {jobEnd}, RemoteObject::kNoTimeout);
  EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage)
      << answer.errorName().toStdString() << " " << answer.errorMessage().toStdString();
  EXPECT_EQ(answer.arguments().value(0).toInt(), 42);
  EXPECT_EQ(keeper->call("Echo", {3}).arguments().value(0).toInt(), 3) << keeper->lastError().toStdString();
}

// A CreateObject that the server takes just before its connection is cut (queued ahead of the
// call at the edge, for a client whose process it knows), called without a number: when its
// answer cannot go, the object is released and does not count against the client's objects.
TEST_F(ServerCutCallsTest, AnObjectWhoseCreationWasCutOffIsReleased) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  stopServer();
  QDBusPendingCall creation =
      keeperConnection.asyncCall(factoryCall("CreateObject", {QStringLiteral("Probe")}), edgeDeliveryCeilingMs());
  queueAtTheBus(keeperConnection);
  queueTheEdge();
  continueServer();
  expectBack();
  ASSERT_TRUE(waitUntil([&] { return creation.isFinished(); }, edgeDeliveryCeilingMs()));
  if (creation.reply().type() == QDBusMessage::ReplyMessage) {
    // The answer went out before the cut: the object is the client's, which lets it go.
    ASSERT_EQ(keeperConnection.call(factoryCall("ReleaseObject", {creation.reply().arguments().value(0)})).type(),
              QDBusMessage::ReplyMessage);
  }
  EXPECT_EQ(keeper->call("Echo", {2}).arguments().value(0).toInt(), 2) << keeper->lastError().toStdString();
  expectRoomFor(keeperConnection, kMaxObjectsPerClient - 1);
}

// A proxy's creation that the server takes just before its connection is cut: whether its answer
// went, was lost as the connection closed or could not go, the proxy gets the object made for it
// once the server is back, and no object of its client stays behind.
TEST_F(ServerCutCallsTest, ACreationCutOffGivesItsClientTheObjectMadeForIt) {
  constexpr int kRounds = 3;
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  std::vector<std::unique_ptr<RemoteObject>> made;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    const auto edge = holdAnEdge();
    ASSERT_TRUE(edge->isHeld()) << edge->error().toStdString();
    ASSERT_TRUE(QFile(creationHold()).open(QIODevice::WriteOnly));
    // Runs while the proxy waits: once the server holds the creation, it is stopped there, the
    // cut is queued for it and it goes on.
    QTimer look;
    look.setInterval(kStepLookMs);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (milestoneCount("creation held") < round) return;
      look.stop();
      stopServer();
      EXPECT_TRUE(QFile::remove(creationHold()));
      releaseTheEdge(*edge);
    });
    look.start();
    made.push_back(std::make_unique<RemoteObject>(keeperConnection, kEdgeProbeService, "Probe", kProbeInterface));
    look.stop();
    expectBack();
    ASSERT_TRUE(made.back()->isValid()) << made.back()->lastError().toStdString();
    EXPECT_EQ(made.back()->call("Echo", {round}).arguments().value(0).toInt(), round)
        << made.back()->lastError().toStdString();
  }
  expectRoomFor(keeperConnection, kMaxObjectsPerClient - 1 - kRounds);
}

// A proxy's creation that timed out while the server was stopped: the object the server makes
// for it once it goes on is let go.
TEST_F(ServerCutCallsTest, ACreationThatTimedOutLetsItsObjectGo) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  stopServer();
  const RemoteObject timedOut(keeperConnection, kEdgeProbeService, "Probe", kProbeInterface);
  EXPECT_FALSE(timedOut.isValid());
  continueServer();
  expectRoomFor(keeperConnection, kMaxObjectsPerClient - 1);
}

// A creation its client gave up (ForgetCreated after it, reaching the server together) leaves no
// object: neither one made at once nor one that waited for the bus to tell the client's process.
// An object made for a numbered call is collected once, and by its own client alone.
TEST_F(ServerCutCallsTest, ACreationGivenUpLeavesNoObjectAndAMadeOneIsCollectedOnceByItsClient) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  // A connection's first creation waits for the bus to tell its process.
  QDBusConnection newcomer = bus_->connect("newcomer");
  const struct {
    QDBusConnection* connection;
    uint number;
  } givenUp[] = {{&keeperConnection, 7001}, {&newcomer, 7002}};
  stopServer();
  for (const auto& creation : givenUp) {
    creation.connection->send(factoryCall("CreateNumberedObject", {QStringLiteral("Probe"), creation.number}));
    creation.connection->send(factoryCall("ForgetCreated", {creation.number}));
    queueAtTheBus(*creation.connection);
  }
  continueServer();
  for (const auto& creation : givenUp) {
    EXPECT_EQ(creation.connection->call(factoryCall("CollectCreated", {creation.number})).errorName().toStdString(),
              kNoReplyKeptErrorName)
        << creation.number;
  }

  constexpr uint kAnswered = 7003;
  const QDBusMessage answered = keeperConnection.call(factoryCall("CreateNumberedObject", {QStringLiteral("Probe"), kAnswered}));
  ASSERT_EQ(answered.type(), QDBusMessage::ReplyMessage) << answered.errorMessage().toStdString();
  EXPECT_EQ(newcomer.call(factoryCall("CollectCreated", {kAnswered})).errorName().toStdString(), kNoReplyKeptErrorName);
  const QDBusMessage collected = keeperConnection.call(factoryCall("CollectCreated", {kAnswered}));
  EXPECT_EQ(qvariant_cast<QDBusObjectPath>(collected.arguments().value(0)).path(),
            qvariant_cast<QDBusObjectPath>(answered.arguments().value(0)).path())
      << collected.errorMessage().toStdString();
  EXPECT_EQ(keeperConnection.call(factoryCall("CollectCreated", {kAnswered})).errorName().toStdString(),
            kNoReplyKeptErrorName);
  expectRoomFor(keeperConnection, kMaxObjectsPerClient - 2);
}

// A proxy's creation given up while its server was stopped (the answer timed out), with the cut of
// the server's connection queued right behind the creation: the server makes the object once it
// goes on, and the message telling it to forget the object, which the proxy sent as it gave up,
// is lost behind the cut. The server is told again on its next connection, and the client can
// make all of its objects.
TEST_F(ServerCutCallsTest, ACreationGivenUpWhileItsServerWasStoppedIsForgottenAlsoBehindACut) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  const auto edge = holdAnEdge();
  ASSERT_TRUE(edge->isHeld()) << edge->error().toStdString();
  ASSERT_TRUE(QFile(creationHold()).open(QIODevice::WriteOnly));
  const int goneBefore = milestoneCount("object gone");
  bool cutBehindTheCreation = false;
  // While the proxy waits: once the server holds the creation, it is stopped there and the cut
  // queued for it.
  QTimer look;
  look.setInterval(kStepLookMs);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (milestoneCount("creation held") == 0) return;
    look.stop();
    stopServer();
    EXPECT_TRUE(QFile::remove(creationHold()));
    cutBehindTheCreation = edge->finish(edgeDeliveryCeilingMs());
  });
  look.start();
  const RemoteObject givenUp(keeperConnection, kEdgeProbeService, "Probe", kProbeInterface);
  look.stop();
  ASSERT_TRUE(cutBehindTheCreation) << edge->error().toStdString() << milestones();
  EXPECT_FALSE(givenUp.isValid());
  EXPECT_NE(givenUp.lastError().indexOf("Did not receive a reply"), -1) << givenUp.lastError().toStdString();
  continueServer();
  expectBack();
  EXPECT_TRUE(waitUntil([&] { return milestoneCount("object gone") == goneBefore + 1; })) << milestones();
  expectRoomFor(keeperConnection, kMaxObjectsPerClient - 1);
}

// A creation sent while its server is between two connections (the bus library closed one, the
// next is not made yet, and the well-known name has no owner) waits for that server to take its
// name back and gets its object there: the bus starts no second server.
TEST_F(ServerCutCallsTest, ACreationSentWhileTheServerIsBetweenConnectionsStartsNoSecondServer) {
  auto keeper = create("keeper");
  QDBusConnection keeperConnection = bus_->connect("keeper");
  const auto edge = holdAnEdge();
  ASSERT_TRUE(edge->isHeld()) << edge->error().toStdString();
  ASSERT_TRUE(QFile(betweenConnectionsHold()).open(QIODevice::WriteOnly));
  stopServer();
  releaseTheEdge(*edge);
  ASSERT_TRUE(waitUntil([&] { return milestoneCount("between connections") == 1 && processStopped(pid_); }))
      << milestones();
  ASSERT_TRUE(QFile::remove(betweenConnectionsHold()));
  ASSERT_EQ(names_->serviceOwner(kEdgeProbeService).value().toStdString(), "");
  QTimer::singleShot(0, [&] {
    // The creation has asked who holds the name, and heard of nobody, before the server goes on.
    queueAtTheBus(keeperConnection);
    continueServer();
  });
  const RemoteObject made(keeperConnection, kEdgeProbeService, "Probe", kProbeInterface);
  ASSERT_TRUE(made.isValid()) << made.lastError().toStdString();
  EXPECT_EQ(made.call("Echo", {4}).arguments().value(0).toInt(), 4) << made.lastError().toStdString();
  EXPECT_EQ(names_->servicePid(kEdgeProbeService).value(), pid_);
  // Once the bus has ended, so has every server it started.
  ASSERT_EQ(bus_->stop().toStdString(), "");
  EXPECT_EQ(milestoneCount("process ends"), 1) << milestones();
}

// A creation whose server ends before it answers (as a server that retires once its last object
// went may end with a creation unread) is made by the name's next server, which the bus starts.
TEST_F(ServerCutCallsTest, ACreationWhoseServerEndsBeforeItAnswersIsMadeByTheNextServer) {
  QDBusConnection client = bus_->connect("client");
  ASSERT_TRUE(QFile(creationHold()).open(QIODevice::WriteOnly));
  uint ended = 0;
  // Once the server holds the creation, it is killed there.
  QTimer look;
  look.setInterval(kStepLookMs);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (milestoneCount("creation held") == 0) return;
    look.stop();
    ended = names_->servicePid(kEdgeProbeService).value();
    EXPECT_EQ(::kill(static_cast<pid_t>(ended), SIGKILL), 0);
    EXPECT_TRUE(QFile::remove(creationHold()));
  });
  look.start();
  const RemoteObject made(client, kEdgeProbeService, "Probe", kProbeInterface);
  look.stop();
  ASSERT_GT(ended, 0u) << milestones();
  ASSERT_TRUE(made.isValid()) << made.lastError().toStdString();
  EXPECT_EQ(made.call("Echo", {4}).arguments().value(0).toInt(), 4) << made.lastError().toStdString();
  EXPECT_NE(names_->servicePid(kEdgeProbeService).value(), ended);
}

}  // namespace
}  // namespace korvian::dbus

#include "server_cut_calls_test.moc"
