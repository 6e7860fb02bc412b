// The machinery against a real server process: the probe server, built with AddressSanitizer,
// started by activation on a private bus.

#include "common/testing/event_wait.h"
#include "platform/dbus/adaptor_properties.h"
#include "platform/dbus/bus_errors.h"
#include "platform/dbus/connection_limits.h"
#include "platform/dbus/message_size.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/held_flood.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/dbus/testing/process_memory.h"
#include "platform/dbus/testing/probe.h"
#include "platform/dbus/testing/probe_bus_fixture.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::eventWaitMs;
using korvian::testing::waitUntil;
using testing::kProbeInterface;
using testing::memoryFigure;
using testing::residentBytes;

constexpr const char* kService = testing::kSanitizedProbeService;
// A flood of large messages read 2 KiB at a time, long work for the bus: only a hang reaches it.
int floodCeilingMs() { return korvian::testing::longWorkWaitMs(); }

class ProbeServerTest : public testing::ProbeBusFixture {
 protected:
  // A call sent without waiting for its reply.
  QDBusPendingCall start(const QString& client, const RemoteObject& probe, const char* member,
                         const QList<QVariant>& arguments = {}, const QString& service = kService) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, probe.path(), kProbeInterface,
                                                       member);
    call.setArguments(arguments);
    return bus_->connect(client).asyncCall(call, RemoteObject::kNoTimeout);
  }

  bool processEnded() const {
    return waitUntil([&] { return milestones().find("process ends\n") != std::string::npos; });
  }
};

bool finished(QDBusPendingCall& call, int timeoutMs = eventWaitMs()) {
  return waitUntil([&] { return call.isFinished(); }, timeoutMs);
}

TEST_F(ProbeServerTest, AnObjectReleasedWhileItsSlotRunsEventsIsDeletedAfterTheSlot) {
  auto other = create("other");
  auto probe = create("client");
  QDBusPendingCall pumping = start("client", *probe, "PumpEvents", {300});
  probe.reset();  // the release arrives while PumpEvents lets events run
  ASSERT_TRUE(finished(pumping));
  EXPECT_EQ(pumping.reply().type(), QDBusMessage::ReplyMessage)
      << pumping.reply().errorMessage().toStdString();
  ASSERT_TRUE(waitUntil([&] { return milestones() == "object gone\n"; }));
  EXPECT_EQ(other->call("Echo", {7}).arguments().value(0).toInt(), 7);
}

TEST_F(ProbeServerTest, AReleasedObjectFinishesItsJobBeforeTheServerEnds) {
  const struct {
    const char* name;
    const char* member;
  } jobs[] = {{"started by a call that returned", "StartWork"},
              {"of a call still awaiting its reply", "Work"}};
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.name);
    QFile::remove(log_.filePath("probe.log"));
    auto probe = create("client");
    QDBusPendingCall work = start("client", *probe, job.member, {500});
    probe.reset();
    ASSERT_TRUE(finished(work));
    EXPECT_EQ(work.reply().type(), QDBusMessage::ReplyMessage);
    // The name goes with retire(), a moment before the process ends.
    ASSERT_TRUE(processEnded()) << milestones();
    EXPECT_EQ(milestones(), "job done\nobject gone\nprocess ends\n");
  }
}

// Clients that leave the bus together while the release of one lets events run (as a map
// object's close-down does): the other releases run inside it, and a third client's object and
// its job are left alone.
TEST_F(ProbeServerTest, ClientsLeavingTogetherLeaveAnotherClientsObjectAndJobAlone) {
  auto keeper = create("keeper");
  for (const int leaving : {2, 6}) {
    SCOPED_TRACE(leaving);
    QStringList leavers;
    for (int i = 0; i < leaving; ++i) {
      const QString client = QStringLiteral("leaver%1-%2").arg(leaving).arg(i);
      const QString path = bus_->createObject(client, kService, "Probe");
      ASSERT_FALSE(path.isEmpty());
      QDBusMessage slowRelease =
          QDBusMessage::createMethodCall(kService, path, kProbeInterface, "PumpEventsOnRelease");
      slowRelease.setArguments({300});
      ASSERT_EQ(bus_->connect(client).call(slowRelease, QDBus::Block, korvian::testing::eventWaitMs()).type(), QDBusMessage::ReplyMessage);
      leavers.append(client);
    }
    QDBusPendingCall work = start("keeper", *keeper, "Work", {1000});
    for (const QString& client : leavers) bus_->disconnect(client);
    ASSERT_TRUE(finished(work)) << milestones();
    EXPECT_EQ(work.reply().type(), QDBusMessage::ReplyMessage)
        << work.reply().errorMessage().toStdString();
    EXPECT_EQ(keeper->call("Echo", {leaving}).arguments().value(0).toInt(), leaving);
  }
}

// A member longer than the bus's own 25 s time-out, awaited with the client's loop running.
TEST_F(ProbeServerTest, ALongMemberHoldsNeitherItsCallerNorOtherClients) {
  auto worker = create("worker");
  auto other = create("other");
  int otherCalls = 0;
  int createdMeanwhile = 0;
  QTimer meanwhile;
  QObject::connect(&meanwhile, &QTimer::timeout, [&] {
    if (!worker->isAwaitingReply()) return;
    if (other->call("Echo", {otherCalls}).arguments().value(0).toInt() == otherCalls) ++otherCalls;
    if (create("newcomer")->isValid()) ++createdMeanwhile;
  });
  meanwhile.start(1000);
  const QDBusMessage reply = worker->call("Work", {27000}, RemoteObject::kNoTimeout);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_GT(otherCalls, 20);
  EXPECT_GT(createdMeanwhile, 20);
}

TEST_F(ProbeServerTest, ALongMemberCalledAgainDuringItsWaitIsRefusedButOtherCallsRun) {
  auto probe = create("client");
  QString nestedLong;
  int nestedEcho = 0;
  // Calls again once the long call waits for its reply.
  QTimer nested;
  QObject::connect(&nested, &QTimer::timeout, [&] {
    if (!probe->isAwaitingReply()) return;
    nested.stop();
    nestedLong = probe->call("Work", {10}, RemoteObject::kNoTimeout).errorName();
    nestedEcho = probe->call("Echo", {4}).arguments().value(0).toInt();
  });
  nested.start(1);
  const QDBusMessage reply = probe->call("Work", {1000}, RemoteObject::kNoTimeout);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(nestedLong.toStdString(), kBusyErrorName);
  EXPECT_EQ(nestedEcho, 4);
  EXPECT_EQ(probe->call("Work", {10}, RemoteObject::kNoTimeout).type(),
            QDBusMessage::ReplyMessage);
}

TEST_F(ProbeServerTest, ACallEndsAtItsOwnTimeOut) {
  auto probe = create("client");
  const QDBusMessage reply = probe->call("Work", {3000}, 200);
  EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.NoReply");
  EXPECT_EQ(probe->call("Echo", {1}).arguments().value(0).toInt(), 1);
}

TEST_F(ProbeServerTest, AKilledServerBecomesTheFailureAndANewObjectStartsAFreshServer) {
  auto probe = create("client");
  bool gone = false;
  probe->onServerGone([&] { gone = true; });
  QDBusConnectionInterface& daemon = *bus_->connect("killer").interface();
  const uint pid = daemon.servicePid(kService).value();
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(waitUntil([&] { return gone; }));
  EXPECT_FALSE(probe->isValid());
  EXPECT_EQ(probe->call("Echo", {1}).errorName().toStdString(), kServerGoneErrorName);
  EXPECT_FALSE(probe->property("Count").isValid());
  EXPECT_TRUE(probe->lastError().contains("has ended")) << probe->lastError().toStdString();

  auto fresh = create("client");
  EXPECT_EQ(fresh->call("Echo", {2}).arguments().value(0).toInt(), 2);
}

TEST_F(ProbeServerTest, AServerThatLosesTheBusEndsEvenUnderAJob) {
  auto probe = create("client");
  // A job that outlasts the wait for the end.
  start("client", *probe, "Work", {2 * eventWaitMs()});
  ASSERT_EQ(probe->call("Echo", {1}).type(), QDBusMessage::ReplyMessage);  // the job runs
  bus_->stop();
  EXPECT_TRUE(processEnded()) << milestones();
}

TEST_F(ProbeServerTest, ErrorsOfASlotCrossTheBusAndTheServerGoesOn) {
  auto probe = create("client");
  const QDBusMessage numbered = probe->call("Fail", {3044, "no such path"});
  const std::optional<VbError> error = numberedErrorOf(numbered);
  ASSERT_TRUE(error) << numbered.errorName().toStdString();
  EXPECT_EQ(error->number(), 3044);
  EXPECT_EQ(error->description(), "no such path");

  const QDBusMessage thrown = probe->call("Throw");
  EXPECT_EQ(thrown.errorName().toStdString(), kFailedErrorName);
  EXPECT_EQ(thrown.errorMessage(), "probe exception");
  EXPECT_FALSE(numberedErrorOf(thrown));

  EXPECT_EQ(probe->call("Echo", {5}).arguments().value(0).toInt(), 5);
}

TEST_F(ProbeServerTest, ATypedCallRaisesTheServersNumberedErrorAgain) {
  auto probe = create("client");
  try {
    probe->invoke(&testing::ProbeAdaptor::Fail, "Fail", 3265, QString("item not found"));
    FAIL() << "no error raised";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), 3265);
    EXPECT_EQ(error.description(), "item not found");
  }
  EXPECT_EQ(probe->invoke(&testing::ProbeAdaptor::Echo, "Echo", 9), 9);
}

TEST_F(ProbeServerTest, AByReferenceArgumentComesBackInTheReply) {
  auto probe = create("client");
  const QDBusMessage reply = probe->call("Twice", {21});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.arguments(), QList<QVariant>{42});
  // A typed call keeps the member's C++ signature.
  int value = 4;
  EXPECT_TRUE(probe->invoke(&testing::ProbeAdaptor::Twice, "Twice", value));
  EXPECT_EQ(value, 8);

  QDBusMessage introspect = QDBusMessage::createMethodCall(
      kService, probe->path(), "org.freedesktop.DBus.Introspectable", "Introspect");
  const QString xml = bus_->connect("client").call(introspect, QDBus::Block, korvian::testing::eventWaitMs()).arguments().value(0).toString();
  EXPECT_TRUE(xml.contains("<method name=\"Twice\">\n"
                           "      <arg name=\"Value\" type=\"i\" direction=\"in\"/>\n"
                           "      <arg name=\"Value\" type=\"i\" direction=\"out\"/>\n"))
      << xml.toStdString();
}

TEST_F(ProbeServerTest, IntegersOfAnotherWidthAreTakenWhenTheyFit) {
  auto probe = create("client");
  const struct {
    const char* name;
    QVariant value;
    bool taken;
  } cases[] = {
      {"byte", QVariant::fromValue(quint8(200)), true},
      {"short", QVariant::fromValue(qint16(-300)), true},
      {"64-bit in range", QVariant::fromValue(qlonglong(70000)), true},
      {"64-bit too large", QVariant::fromValue(qlonglong(1) << 40), false},
      {"unsigned too large", QVariant::fromValue(uint(0x80000000u)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QDBusMessage echo = probe->call("Echo", {c.value});
    EXPECT_EQ(echo.type() == QDBusMessage::ReplyMessage, c.taken);
    if (c.taken) {
      EXPECT_EQ(echo.arguments().value(0).toLongLong(), c.value.toLongLong());
    }
    EXPECT_EQ(probe->setProperty("Count", c.value), c.taken);
  }
}

class PingLog : public QObject {
  Q_OBJECT
 public:
  QList<int> counts;
 public slots:
  void onPinged(int count) { counts.append(count); }
};

TEST_F(ProbeServerTest, ASignalReachesOnlyTheOwnerOfItsObject) {
  auto probe = create("owner");
  PingLog ownerLog;
  PingLog strangerLog;
  ASSERT_TRUE(probe->connectSignal("Pinged", &ownerLog, SLOT(onPinged(int))));
  QDBusConnection stranger = bus_->connect("stranger");
  const QString server = stranger.interface()->serviceOwner(kService).value();
  ASSERT_TRUE(stranger.connect(server, probe->path(), kProbeInterface, "Pinged", &strangerLog,
                               SLOT(onPinged(int))));
  ASSERT_EQ(probe->call("Ping").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(waitUntil([&] { return !ownerLog.counts.isEmpty(); }));
  // A later reply to the stranger comes after any signal sent to it before.
  auto strangers = create("stranger");
  EXPECT_EQ(strangers->call("Echo", {1}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(ownerLog.counts, QList<int>{1});
  EXPECT_TRUE(strangerLog.counts.isEmpty());
}

TEST_F(ProbeServerTest, ARepliesOverTheBusLimitIsRefusedAndTheServerStays) {
  auto probe = create("client");
  const QList<QVariant> route = probe->call("Route", {10000}).arguments();
  ASSERT_EQ(route.size(), 1);
  const auto coordinates = qdbus_cast<QList<testing::Coordinate>>(route[0]);
  ASSERT_EQ(coordinates.size(), 10000);
  EXPECT_DOUBLE_EQ(coordinates.last().latitude, 47.0 + 9999 * 1e-5);

  const QDBusMessage huge = probe->call("Bytes", {130 * 1024 * 1024});
  EXPECT_EQ(huge.errorName().toStdString(), kTooLargeErrorName);
  EXPECT_EQ(probe->call("Echo", {3}).arguments().value(0).toInt(), 3);
}

TEST_F(ProbeServerTest, ACallJustOverTheLimitIsRefusedAndTheNextCallIsServed) {
  auto probe = create("client");
  const QString over(static_cast<qsizetype>(kMaxMessageBytes), u'x');
  // The proxy does not send it ...
  const QDBusMessage refusedHere = probe->call("Echo", {over});
  EXPECT_EQ(refusedHere.errorName().toStdString(), kTooLargeErrorName);
  EXPECT_TRUE(probe->lastError().contains("limit")) << probe->lastError().toStdString();
  // ... and the server refuses it from any other sender.
  for (const char* interfaceName : {kProbeInterface, "org.freedesktop.DBus.Properties"}) {
    SCOPED_TRACE(interfaceName);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, probe->path(), interfaceName,
                                                       "Set");
    call.setArguments({QString(kProbeInterface), QString("Count"),
                       QVariant::fromValue(QDBusVariant(over))});
    const QDBusMessage refused = bus_->connect("client").call(call, QDBus::Block, eventWaitMs());
    EXPECT_EQ(refused.errorName().toStdString(), kTooLargeErrorName);
    EXPECT_EQ(probe->call("Echo", {4}).arguments().value(0).toInt(), 4);
  }
}

// A Set of the probe's property to a text, sent to the running server without waiting.
QDBusPendingCall setCountToText(QDBusConnection client, const QString& path, const QString& text,
                                const QString& service = kService) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path,
                                                     "org.freedesktop.DBus.Properties", "Set");
  call.setArguments({QString(kProbeInterface), QString("Count"),
                     QVariant::fromValue(QDBusVariant(text))});
  call.setAutoStartService(false);  // for the running server only
  return client.asyncCall(call, floodCeilingMs());
}

TEST_F(ProbeServerTest, AFloodOfLargeMessagesIsAnsweredWhileOtherClientsAreServed) {
  auto flooder = create("flooder");
  auto other = create("other");
  // One message far over the limit, and six just under it: together they are more than libdbus
  // holds by default before it stops reading the connection.
  QList<QDBusPendingCall> flood;
  flood.append(setCountToText(bus_->connect("flooder"), flooder->path(),
                              QString(64 * 1024 * 1024, u'x')));
  const QString underTheLimit(15 * 1024 * 1024, u'y');
  for (int i = 0; i < 6; ++i) {
    flood.append(setCountToText(bus_->connect("flooder"), flooder->path(), underTheLimit));
  }
  // The other client's call waits its turn behind what the bus reads of the flood.
  QDBusPendingCall duringTheFlood = start("other", *other, "Echo", {6});
  ASSERT_TRUE(finished(duringTheFlood, floodCeilingMs())) << milestones();
  EXPECT_EQ(duringTheFlood.reply().arguments().value(0).toInt(), 6)
      << duringTheFlood.error().message().toStdString();

  for (QDBusPendingCall& call : flood) ASSERT_TRUE(finished(call, floodCeilingMs()));
  EXPECT_EQ(flood.first().error().name().toStdString(), kTooLargeErrorName);
  for (qsizetype i = 1; i < flood.size(); ++i) {
    // Read and refused by the property's type, not by its size.
    EXPECT_TRUE(flood[i].error().message().contains("property Count takes"))
        << flood[i].error().message().toStdString();
  }
  EXPECT_EQ(other->call("Echo", {7}).arguments().value(0).toInt(), 7);
  EXPECT_EQ(flooder->call("Echo", {8}).arguments().value(0).toInt(), 8);
}

// The server asks the bus nothing that waits behind a flood its connection holds: an object made
// for a new client while the flood behind its CreateObject is held stays that client's.
TEST_F(ProbeServerTest, ANewClientsObjectMadeWhileAFloodIsHeldStaysItsOwn) {
  auto flooder = create("flooder");
  const testing::FloodTarget target{kService, flooder->path(), kProbeInterface, "Count"};
  EXPECT_EQ(testing::objectMadeUnderFloodFails(bus_->connect("newcomer"), bus_->connect("flooder"),
                                               target, "Probe", floodCeilingMs())
                .toStdString(),
            "")
      << milestones();
}

// What a caller sent comes back in an error only as an excerpt: a reply never outgrows its call
// (one over the bus's limit would cost the server its connection).
TEST_F(ProbeServerTest, AnErrorRepeatsOnlyAnExcerptOfTheCallersArgument) {
  auto probe = create("client");
  const QString longName(1024 * 1024, u'n');
  QDBusConnection client = bus_->connect("client");
  const auto factoryCall = [&](const char* member, const QVariant& argument) {
    return testing::callObject(client, kService, factoryPath(kService), kFactoryInterface, member,
                               {argument}, eventWaitMs());
  };
  const auto propertyCall = [&](const char* member, const QList<QVariant>& arguments) {
    return testing::callObject(client, kService, probe->path(),
                               "org.freedesktop.DBus.Properties", member, arguments,
                               eventWaitMs());
  };
  const struct {
    const char* name;
    QDBusMessage reply;
  } cases[] = {
      {"release of an unknown path",
       factoryCall("ReleaseObject", QVariant::fromValue(QDBusObjectPath("/" + longName)))},
      {"unknown class", factoryCall("CreateObject", longName)},
      {"unknown property", propertyCall("Get", {QString(kProbeInterface), longName})},
      {"unknown interface", propertyCall("GetAll", {longName})},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.name);
    EXPECT_EQ(refused.reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_LT(refused.reply.errorMessage().size(), 1024);
    EXPECT_TRUE(refused.reply.errorMessage().contains("nnn... ("))
        << refused.reply.errorMessage().toStdString();
  }
  EXPECT_EQ(probe->call("Echo", {6}).arguments().value(0).toInt(), 6);
}

// One client process keeps a bounded number of objects, whatever connections it opens, and texts
// no longer than a property takes; another process is served meanwhile.
TEST_F(ProbeServerTest, WhatOneClientMakesTheServerKeepIsBounded) {
  constexpr int kConnections = 40;
  QStringList made;
  QString refusal;
  for (int c = 0; c < kConnections; ++c) {
    const QString client = QStringLiteral("greedy%1").arg(c);
    for (int i = 0; i < kMaxObjectsPerClient; ++i) {
      const QString path = bus_->createObject(client, kService, "Probe");
      if (path.isEmpty()) break;
      made.append(path);
    }
  }
  EXPECT_EQ(made.size(), kMaxObjectsPerClient) << "objects of one process over " << kConnections << " connections";
  const RemoteObject refused(bus_->connect("greedy0"), kService, "Probe", kProbeInterface);
  EXPECT_FALSE(refused.isValid());
  EXPECT_TRUE(refused.lastError().contains(
      QStringLiteral("at most %1 objects").arg(kMaxObjectsPerClient)))
      << refused.lastError().toStdString();

  // Another process makes its object.
  QProcess other;
  other.start("dbus-send", {"--bus=" + bus_->address(), "--print-reply", "--dest=" + QString::fromLatin1(kService),
                            factoryPath(kService), QStringLiteral("%1.CreateObject").arg(kFactoryInterface),
                            "string:Probe"});
  ASSERT_TRUE(other.waitForFinished(eventWaitMs()));
  EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  EXPECT_TRUE(other.readAllStandardOutput().contains("object path")) << "its object";

  // Released before the process's next call is read: it makes one again.
  QDBusMessage release = QDBusMessage::createMethodCall(kService, factoryPath(kService), kFactoryInterface,
                                                        "ReleaseObject");
  release << QVariant::fromValue(QDBusObjectPath(made.takeLast()));
  ASSERT_TRUE(bus_->connect("greedy0").send(release));
  auto again = create("greedy0");
  ASSERT_TRUE(again->isValid());

  const QString longest(kMaxPropertyTextChars, u'l');
  ASSERT_TRUE(again->setProperty("Label", longest)) << again->lastError().toStdString();
  EXPECT_FALSE(again->setProperty("Label", longest + u'l'));
  EXPECT_TRUE(again->lastError().contains(
      QStringLiteral("Label takes at most %1 characters").arg(kMaxPropertyTextChars)))
      << again->lastError().toStdString();
  EXPECT_EQ(again->property("Label").toString().size(), kMaxPropertyTextChars);
}

// The tests of memory use the plain server, as the real ones run: a sanitized build's allocator
// would keep what is freed in its quarantine.
class PlainProbeServerTest : public ProbeServerTest {
 protected:
  void SetUp() override {
    bus_ = std::make_unique<testing::PrivateSessionBus>(testing::givingMemoryBack(serverEnvironment()));
    ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  }

  std::unique_ptr<RemoteObject> createPlain(const QString& client) {
    auto probe = std::make_unique<RemoteObject>(bus_->connect(client), testing::kProbeService,
                                                "Probe", kProbeInterface);
    EXPECT_TRUE(probe->isValid()) << probe->lastError().toStdString();
    return probe;
  }

  uint serverPid() {
    return bus_->connect("client").interface()->servicePid(testing::kProbeService).value();
  }
};

TEST_F(PlainProbeServerTest, TheMemoryOfLargeMessagesGoesBackOnceTheyAreAnswered) {
  const auto probe = createPlain("client");
  ASSERT_TRUE(probe->isValid());
  const uint pid = serverPid();
  ASSERT_GT(pid, 0u);
  const qint64 before = residentBytes(pid);
  const QString text(15 * 1024 * 1024, u'y');
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(probe->call("Echo", {text}).type(), QDBusMessage::ErrorMessage);  // not a number
  }
  constexpr qint64 kSlackBytes = 32 * 1024 * 1024;
  EXPECT_TRUE(waitUntil([&] { return residentBytes(pid) < before + kSlackBytes; }))
      << (residentBytes(pid) - before) / 1024 / 1024 << " MiB more than before the calls";
}

// The texts that clients' objects keep lie below the allocator's mmap threshold: once the objects
// are released their memory goes back to the system, also when what the server allocated since lies
// above them in the heap.
TEST_F(PlainProbeServerTest, TheMemoryOfReleasedObjectsGoesBack) {
  constexpr int kClients = 4;
  constexpr int kHeldKiB = 8 * 1024;
  constexpr qint64 kSlackBytes = 20 * 1024 * 1024;
  auto keeper = createPlain("keeper");
  ASSERT_TRUE(keeper->isValid());
  const uint pid = serverPid();
  ASSERT_GT(pid, 0u);
  ASSERT_EQ(keeper->call("Hold", {64}).type(), QDBusMessage::ReplyMessage) << keeper->lastError().toStdString();
  const qint64 before = residentBytes(pid);
  int objects = 0;
  for (int c = 0; c < kClients; ++c) {
    const QString client = QStringLiteral("client%1").arg(c);
    for (int i = 0; i < kMaxObjectsPerClient / kClients - 1; ++i) {
      const QString path = bus_->createObject(client, testing::kProbeService, "Probe");
      ASSERT_FALSE(path.isEmpty());
      ++objects;
      const QDBusMessage held = testing::callObject(bus_->connect(client), testing::kProbeService, path,
                                                    kProbeInterface, "Hold", {kHeldKiB}, eventWaitMs());
      ASSERT_EQ(held.type(), QDBusMessage::ReplyMessage) << held.errorMessage().toStdString();
    }
  }
  // The server allocates on for the client that stays.
  ASSERT_EQ(keeper->call("Hold", {64}).type(), QDBusMessage::ReplyMessage);
  const qint64 held = residentBytes(pid) - before;
  ASSERT_GT(held, qint64{objects} * kHeldKiB * 1024 * 3 / 4);
  for (int c = 0; c < kClients; ++c) bus_->disconnect(QStringLiteral("client%1").arg(c));
  // Once the objects are gone, at most the slack is left of what they held.
  const auto gone = [&] {
    const std::string log = milestones();
    int count = 0;
    for (size_t at = log.find("object gone"); at != std::string::npos; at = log.find("object gone", at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(waitUntil([&] { return gone() == objects; })) << milestones();
  EXPECT_TRUE(waitUntil([&] { return residentBytes(pid) < before + kSlackBytes; }))
      << (residentBytes(pid) - before) / 1024 / 1024 << " MiB more than before, of " << held / 1024 / 1024
      << " MiB the objects held";
  EXPECT_EQ(keeper->call("Echo", {3}).arguments().value(0).toInt(), 3);
}

// A flood that arrives while the server's loop is held is not all read at once: the connection
// stops reading at what it may hold and the bus keeps the rest, which the server reads as it
// answers. Another client's call waits its turn and is answered.
TEST_F(PlainProbeServerTest, AFloodHoldsTheServerToItsBoundAndAnotherClientIsAnswered) {
  auto flooder = createPlain("flooder");
  auto other = createPlain("other");
  const uint pid = serverPid();
  ASSERT_GT(pid, 0u);
  const qint64 before = residentBytes(pid);
  const QString go = log_.filePath("go");
  QDBusPendingCall held = start("flooder", *flooder, "HoldUntil", {go}, testing::kProbeService);
  constexpr qsizetype kMessageBytes = 15 * 1024 * 1024;
  const QString text(kMessageBytes, u'y');
  QList<QDBusPendingCall> flood;
  for (int i = 0; i < 20; ++i) {
    flood.append(
        setCountToText(bus_->connect("flooder"), flooder->path(), text, testing::kProbeService));
  }
  // The bus answers the flooder once it has taken everything sent before: the whole flood now
  // waits for the server, which reads it while its loop is held as far as it reads at all.
  // On a loaded machine the bus may take longer than a call's usual 25 s for the flood.
  QDBusConnectionInterface& daemon = *bus_->connect("flooder").interface();
  daemon.setTimeout(floodCeilingMs());
  ASSERT_TRUE(daemon.isServiceRegistered("org.korvian.Nobody").isValid());
  QDBusPendingCall otherCall = start("other", *other, "Echo", {9}, testing::kProbeService);
  ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));

  ASSERT_TRUE(finished(held));
  // The other call's turn comes after the flood sent before it.
  ASSERT_TRUE(finished(otherCall, floodCeilingMs())) << milestones();
  EXPECT_EQ(otherCall.reply().arguments().value(0).toInt(), 9)
      << otherCall.error().message().toStdString();
  for (QDBusPendingCall& call : flood) {
    ASSERT_TRUE(finished(call, floodCeilingMs()));
    EXPECT_TRUE(call.error().message().contains("property Count takes"))
        << call.error().message().toStdString();
  }
  // Held at most: what the connection may hold and the message that reached it, each with
  // Qt's decoded text of twice its size, and one more being read.
  const qint64 ceiling = 4 * (kHeldMessageBytes + kMessageBytes);
  const qint64 peak = memoryFigure(pid, "VmHWM:") - before;
  EXPECT_LT(peak, ceiling) << peak / 1024 / 1024 << " MiB over the server's memory before";
  EXPECT_EQ(flooder->call("Echo", {8}).arguments().value(0).toInt(), 8);
}

TEST_F(ProbeServerTest, AServerThatStopsReadingItsSocketEnds) {
  QProcessEnvironment environment = serverEnvironment();
  environment.insert(testing::kProbeReceivedLimitVariable, QString::number(1024 * 1024));
  // The server is deaf on purpose: its watch may end it soon.
  environment.insert(testing::kProbeBusTimeoutVariable, "3000");
  bus_ = std::make_unique<testing::PrivateSessionBus>(environment);
  ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  auto probe = create("client");
  bool gone = false;
  probe->onServerGone([&] { gone = true; });
  // A call kept unanswered, over the receive limit set for this test: the server's connection
  // stops reading for good.
  start("client", *probe, "Keep", {QString(2 * 1024 * 1024, u'x')});
  start("client", *probe, "Echo", {1});
  // The deaf server gives up its name (it ends), so the proxy reports it gone.
  ASSERT_TRUE(waitUntil([&] { return gone; }, korvian::testing::ceilingMs(60000))) << milestones();
  auto fresh = create("client");
  EXPECT_EQ(fresh->call("Echo", {5}).arguments().value(0).toInt(), 5);
}

TEST_F(ProbeServerTest, AServerWhoseBusStopsEndsAfterTheProbeTime) {
  QProcessEnvironment environment = serverEnvironment();
  environment.insert(testing::kProbeBusTimeoutVariable, "3000");
  bus_ = std::make_unique<testing::PrivateSessionBus>(environment);
  ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
  auto probe = create("client");
  ASSERT_EQ(probe->call("Echo", {4}).arguments().value(0).toInt(), 4);
  // The connection stays open with nothing unread, and nothing moves on it.
  bus_->hold(true);
  EXPECT_TRUE(processEnded()) << milestones();
  bus_->hold(false);
  // The bus takes in the ended server's hang-up before the next call starts a new one.
  QDBusConnectionInterface* names = bus_->connect("other").interface();
  ASSERT_TRUE(waitUntil([&] { return !names->isServiceRegistered(kService).value(); }));
  auto fresh = create("other");
  EXPECT_EQ(fresh->call("Echo", {5}).arguments().value(0).toInt(), 5);
}

}  // namespace
}  // namespace korvian::dbus

#include "probe_server_test.moc"
