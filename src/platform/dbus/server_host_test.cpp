/*
 * Starts a ServerHost on a thread of its own against a private bus and drives it from the test's
 * thread through named client connections, so calls, signals and releases cross a real bus
 * although one process holds both ends. The host makes its objects on the server thread; their
 * number and the host's events come back through atomics in HostThread. Since releases and signals
 * arrive asynchronously, the tests wait for such an atomic or for a listener's list before they
 * compare. The fixture starts the thread once the bus runs and joins it before either is
 * destroyed.
 */
#include "platform/dbus/server_host.h"

#include "common/testing/event_wait.h"
#include "platform/dbus/release_hook.h"
#include "platform/dbus/remote_object.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

constexpr char kHostTestService[] = "org.korvian.HostTest";
// Must equal the literal in CounterAdaptor's Q_CLASSINFO, which moc reads and which therefore
// cannot use this constant. If they differ, calls name an interface the object does not have.
constexpr char kInterface[] = "org.korvian.HostTest.Counter";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";

// The served object without any D-Bus code. It is made and destroyed on the server thread while
// the tests read the count of live ones, hence the atomic.
class Counter : public QObject {
  Q_OBJECT
 public:
  explicit Counter(std::atomic<int>* alive) : alive_(alive) { ++*alive_; }
  ~Counter() override { --*alive_; }
  int value = 0;
  // Increments before it emits, so the signal carries the new value: after a write of 41, one bump
  // gives Changed(42).
  void bump() { emit Changed(++value); }
 signals:
  void Changed(int Value);

 private:
  std::atomic<int>* alive_;
};

// Puts Counter on the bus: it is the adaptor's members that are exported, and they forward to the
// counter. As a child of the counter it is deleted with it, so the plain pointer stays valid.
class CounterAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.HostTest.Counter")
  Q_PROPERTY(int Value READ Value WRITE setValue)
 public:
  explicit CounterAdaptor(Counter* counter) : QDBusAbstractAdaptor(counter), counter_(counter) {
    // Connects the parent's signals to the adaptor's signals of the same signature. Without it
    // Counter::Changed would be emitted in the process but never reach the bus.
    setAutoRelaySignals(true);
  }
  int Value() const { return counter_->value; }
  // Emits no Changed, so a test that writes the value and then bumps it gets one event, not two.
  void setValue(int value) { counter_->value = value; }
 public slots:
  void Bump() { counter_->bump(); }
 signals:
  void Changed(int Value);

 private:
  Counter* counter_;
};

// Collects the received values in order of arrival. The slot is found by its text,
// SLOT(onChanged(int)), so a changed signature would fail at run time, not when compiling.
class ChangeListener : public QObject {
  Q_OBJECT
 public:
  QList<int> values;
 public slots:
  void onChanged(int value) { values.append(value); }
};

// An object whose job outlasts its release. Destroyed, it lets events run as a map object's
// close-down does, and the jobs of the other lingering objects end meanwhile.
class Lingering : public QObject, public ReleaseHook {
 public:
  using Jobs = std::vector<std::pair<const Lingering*, std::function<void()>>>;
  explicit Lingering(Jobs* jobs) : jobs_(jobs) {}
  ~Lingering() override {
    Jobs others;
    // Empties the shared list before any callback runs. Callbacks and events below may destroy
    // other Lingering objects, whose destructors then find an empty list instead of changing the
    // one being walked.
    for (auto& job : std::exchange(*jobs_, {})) {
      // The object's own callback is dropped, as the object is already being destroyed. With four
      // jobs waiting, the first destructor calls three and the later ones none.
      if (job.first != this) others.push_back(std::move(job));
    }
    for (const auto& [object, done] : others) done();
    QCoreApplication::processEvents();
  }
  // Only stores the callback, so a released object stays among the retiring ones until the
  // destructor of another Lingering calls it.
  void release(std::function<void()> done) override { jobs_->emplace_back(this, std::move(done)); }

 private:
  Jobs* jobs_;
};

using korvian::testing::eventWaitMs;
using korvian::testing::waitUntil;

// Runs the server side on a thread of its own, as a server process would: clients block on
// their calls.
class HostThread : public QThread {
 public:
  explicit HostThread(QString address) : address_(std::move(address)) {}

  // These are written on the server thread and read by the test. The two object counts are copies
  // taken by a timer and can lag behind the host; the others change as the event happens.
  std::atomic<int> alive{0};
  std::atomic<int> objects{0};
  std::atomic<int> retiring{0};
  std::atomic<int> idle{0};
  std::atomic<int> retired{0};
  std::atomic<bool> ready{false};
  std::atomic<bool> retireWhenIdle{false};

 protected:
  void run() override {
    const QString connectionName = QStringLiteral("server");
    {
      Lingering::Jobs lingeringJobs;  // outlives the host, which destroys the objects
      // Made inside run(), so that the host and its timers belong to this thread and are served by
      // exec() below.
      ServerHost host(QDBusConnection::connectToBus(address_, connectionName), kHostTestService);
      host.addClass("Counter", [this] {
        auto counter = std::make_unique<Counter>(&alive);
        // Not leaked: the adaptor becomes a child of the counter, which deletes it.
        new CounterAdaptor(counter.get());
        return counter;
      });
      host.addClass("Lingering", [&lingeringJobs] { return std::make_unique<Lingering>(&lingeringJobs); });
      QObject::connect(&host, &ServerHost::idle, [this, &host] {
        ++idle;
        if (retireWhenIdle) host.retire();
      });
      QObject::connect(&host, &ServerHost::retired, [this] { ++retired; });
      QTimer watch;
      // The host's maps belong to this thread, so the test cannot ask for their sizes directly;
      // the timer copies them every 5 ms.
      QObject::connect(&watch, &QTimer::timeout, [&] {
        objects = host.objectCount();
        retiring = host.retiringCount();
      });
      watch.start(5);
      QString error;
      // When start() fails, ready stays false and the thread ends, so SetUp fails at its wait
      // instead of running a test without a server.
      if (host.start(&error)) {
        ready = true;
        exec();
      }
    }
    // Comes after the inner block, so the host has been destroyed while its connection was still
    // open.
    QDBusConnection::disconnectFromBus(connectionName);
  }

 private:
  QString address_;
};

// The order of the members matters: the application comes before anything that needs Qt's event
// handling, and the bus before the server that takes its address. Destruction runs the other way.
class ServerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    server_.start();
    ASSERT_TRUE(waitUntil([&] { return server_.ready.load(); }));
  }

  void TearDown() override {
    server_.quit();
    // A QThread must not be destroyed while it runs. Both calls do no harm when a test has already
    // ended the thread.
    server_.wait();
  }

  // A plain call from the client's connection, past RemoteObject.
  QDBusMessage callFrom(const QString& client, const QString& path, const char* interfaceName,
                        const char* member, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kHostTestService, path, interfaceName, member);
    call.setArguments(arguments);
    // Blocks the test's thread, which works because the server answers on another. A client name
    // used twice has to give the same connection, since ownership goes by the bus's unique name.
    return bus_.connect(client).call(call, QDBus::Block, korvian::testing::eventWaitMs());
  }

  // Returns a proxy even when creation fails; the caller checks isValid() and lastError().
  std::unique_ptr<RemoteObject> create(const QString& client, const QString& className = "Counter") {
    return std::make_unique<RemoteObject>(bus_.connect(client), kHostTestService, className, kInterface);
  }

  // QCoreApplication keeps a reference to argc, so this has to be a member declared before app_,
  // not a local variable.
  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  testing::PrivateSessionBus bus_;
  HostThread server_{bus_.address()};
};

TEST_F(ServerHostTest, EachClientGetsItsOwnObjectWithPropertiesMethodsAndSignals) {
  auto first = create("clientA");
  auto second = create("clientB");
  ASSERT_TRUE(first->isValid()) << first->lastError().toStdString();
  ASSERT_TRUE(second->isValid());
  EXPECT_NE(first->path(), second->path());
  EXPECT_TRUE(first->path().startsWith("/org/korvian/HostTest/Counter/"));
  EXPECT_EQ(server_.alive, 2);

  ChangeListener firstEvents;
  ChangeListener secondEvents;
  ASSERT_TRUE(first->connectSignal("Changed", &firstEvents, SLOT(onChanged(int))));
  ASSERT_TRUE(second->connectSignal("Changed", &secondEvents, SLOT(onChanged(int))));

  ASSERT_TRUE(first->setProperty("Value", 41));
  EXPECT_EQ(first->call("Bump").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(first->property("Value").toInt(), 42);
  EXPECT_EQ(second->property("Value").toInt(), 0);
  // The reply to Bump does not prove that the signal has been handled; the listener's slot runs
  // once events are processed.
  ASSERT_TRUE(waitUntil([&] { return !firstEvents.values.isEmpty(); }));
  EXPECT_EQ(firstEvents.values, QList<int>{42});
  EXPECT_TRUE(secondEvents.values.isEmpty());
}

TEST_F(ServerHostTest, ReleaseByCallDeletesTheObjectAndTheLastReleaseReportsIdle) {
  auto first = create("clientA");
  auto second = create("clientB");
  first.reset();
  ASSERT_TRUE(waitUntil([&] { return server_.objects == 1; }));
  // A second wait, because an object leaves the bus first and is deleted later from the event
  // loop.
  ASSERT_TRUE(waitUntil([&] { return server_.alive == 1; }));
  EXPECT_EQ(server_.idle, 0);
  second.reset();
  ASSERT_TRUE(waitUntil([&] { return server_.idle == 1; }));
  ASSERT_TRUE(waitUntil([&] { return server_.alive == 0; }));
}

TEST_F(ServerHostTest, ObjectsOfAClientThatLeavesTheBusAreReleased) {
  auto stays = create("clientA");
  // Created without a RemoteObject, so no proxy releases these two; only the client's leaving can.
  // The count goes from 1 to 3 and back to 1.
  ASSERT_FALSE(bus_.createObject("clientB", kHostTestService, "Counter").isEmpty());
  ASSERT_FALSE(bus_.createObject("clientB", kHostTestService, "Counter").isEmpty());
  ASSERT_TRUE(waitUntil([&] { return server_.objects == 3; }));
  bus_.disconnect("clientB");
  ASSERT_TRUE(waitUntil([&] { return server_.objects == 1; }));
  EXPECT_EQ(server_.idle, 0);
  EXPECT_EQ(stays->call("Bump").type(), QDBusMessage::ReplyMessage);
  stays.reset();
  ASSERT_TRUE(waitUntil([&] { return server_.idle == 1; }));
}

TEST_F(ServerHostTest, AClientCannotReleaseAnotherClientsObject) {
  auto owned = create("clientA");
  QDBusMessage release = QDBusMessage::createMethodCall(
      kHostTestService, factoryPath(kHostTestService), kFactoryInterface, "ReleaseObject");
  // A raw call, since a proxy would release its own object. The Bump afterwards shows that the
  // refused release left the object on the bus.
  release << QVariant::fromValue(QDBusObjectPath(owned->path()));
  const QDBusMessage reply = bus_.connect("intruder").call(release, QDBus::Block, korvian::testing::eventWaitMs());
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(owned->call("Bump").type(), QDBusMessage::ReplyMessage);
}

TEST_F(ServerHostTest, AnotherClientIsDeniedEveryAccessToAnObjectAndLeavesItUntouched) {
  auto owned = create("clientA");
  ASSERT_TRUE(owned->setProperty("Value", 7));
  ChangeListener ownerEvents;
  ASSERT_TRUE(owned->connectSignal("Changed", &ownerEvents, SLOT(onChanged(int))));

  const struct {
    const char* name;
    const char* interfaceName;
    const char* member;
    QList<QVariant> arguments;
  } requests[] = {
      {"method call", kInterface, "Bump", {}},
      {"property read", kPropertiesInterface, "Get", {kInterface, "Value"}},
      {"property write", kPropertiesInterface, "Set",
       {kInterface, "Value", QVariant::fromValue(QDBusVariant(99))}},
      {"all properties", kPropertiesInterface, "GetAll", {kInterface}},
      {"introspection", kIntrospectableInterface, "Introspect", {}},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    const QDBusMessage reply = callFrom("intruder", owned->path(), request.interfaceName,
                                        request.member, request.arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
  }

  EXPECT_EQ(owned->property("Value").toInt(), 7);
  EXPECT_EQ(owned->call("Bump").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(waitUntil([&] { return !ownerEvents.values.isEmpty(); }));
  // The list shows a denied request that took effect anyway: 7 and the owner's Bump give {8}, but
  // an intruder's Bump let through would have added an event of its own.
  EXPECT_EQ(ownerEvents.values, QList<int>{8});
}

TEST_F(ServerHostTest, TheOwnerReadsAllPropertiesAndIntrospectsItsObject) {
  auto owned = create("clientA");
  ASSERT_TRUE(owned->setProperty("Value", 5));

  const QDBusMessage all =
      callFrom("clientA", owned->path(), kPropertiesInterface, "GetAll", {kInterface});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().constFirst());
  // Compares the whole map, so an extra exported property, such as QObject's objectName, would
  // fail here too.
  EXPECT_EQ(values, (QVariantMap{{"Value", 5}}));

  const QDBusMessage introspection =
      callFrom("clientA", owned->path(), kIntrospectableInterface, "Introspect", {});
  ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage);
  const QString xml = introspection.arguments().constFirst().toString();
  for (const char* part : {"<interface name=\"org.korvian.HostTest.Counter\">",
                           "<property name=\"Value\" type=\"i\" access=\"readwrite\"/>",
                           "<method name=\"Bump\">", "<signal name=\"Changed\">",
                           "<arg name=\"Value\" type=\"i\"/>"}) {
    EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();
  }
}

TEST_F(ServerHostTest, TheOwnersCallsMustFitTheMembersTypes) {
  auto owned = create("clientA");
  ASSERT_TRUE(owned->setProperty("Value", 3));
  const struct {
    const char* name;
    const char* interfaceName;
    const char* member;
    QList<QVariant> arguments;
    const char* error;
  } requests[] = {
      {"text for a number", kPropertiesInterface, "Set",
       {kInterface, "Value", QVariant::fromValue(QDBusVariant("4"))},
       "org.freedesktop.DBus.Error.InvalidSignature"},
      {"unknown property", kPropertiesInterface, "Get", {kInterface, "Count"},
       "org.freedesktop.DBus.Error.UnknownProperty"},
      {"argument too many", kInterface, "Bump", {1}, "org.freedesktop.DBus.Error.UnknownMethod"},
      {"unknown method", kInterface, "Reset", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
      {"unknown interface", kPropertiesInterface, "GetAll", {"org.korvian.Other"},
       "org.freedesktop.DBus.Error.UnknownInterface"},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    const QDBusMessage reply = callFrom("clientA", owned->path(), request.interfaceName,
                                        request.member, request.arguments);
    // A request that wrongly succeeds fails here as well, since a normal reply has an empty error
    // name. The text "4" must be refused, not converted, which the final read of 3 confirms.
    EXPECT_EQ(reply.errorName().toStdString(), request.error);
  }
  EXPECT_EQ(owned->property("Value").toInt(), 3);
}

TEST_F(ServerHostTest, UnknownClassGivesAnInvalidObjectWithTheReason) {
  auto unknown = create("clientA", "Nothing");
  EXPECT_FALSE(unknown->isValid());
  EXPECT_TRUE(unknown->lastError().contains("no class Nothing"));
  EXPECT_FALSE(unknown->property("Value").isValid());
  EXPECT_EQ(server_.alive, 0);
}

TEST_F(ServerHostTest, AServerWithoutAnyObjectReportsIdleAfterTheGraceTime) {
  // This host lives on the test's own thread, so its grace timer fires only while waitUntil lets
  // events run. The fixture's server keeps the default of 60 s and does not take part.
  ServerHost lonely(bus_.connect("lonely"), "org.korvian.Lonely");
  lonely.setStartupGraceMs(50);
  bool idle = false;
  QObject::connect(&lonely, &ServerHost::idle, [&] { idle = true; });
  QString error;
  ASSERT_TRUE(lonely.start(&error)) << error.toStdString();
  EXPECT_TRUE(waitUntil([&] { return idle; }));
}

// A server that ends while released objects still finish their jobs: the first one destroyed
// lets events run, in which the others' jobs end and report it.
TEST_F(ServerHostTest, AServerEndingWhileReleasedObjectsFinishTheirJobsEndsCleanly) {
  std::vector<std::unique_ptr<RemoteObject>> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(create("clientA", "Lingering"));
  ASSERT_TRUE(waitUntil([&] { return server_.objects == 4; }));
  objects.clear();
  // Both counts are needed: the objects are off the bus, yet none has ended its job, so the quit
  // below meets all four.
  ASSERT_TRUE(waitUntil([&] { return server_.objects == 0 && server_.retiring == 4; }));
  server_.quit();
  // Bounded, so a hang while the host is destroyed fails the test. Once the thread has ended, the
  // idle count is final.
  ASSERT_TRUE(server_.wait(eventWaitMs()));
  EXPECT_EQ(server_.idle, 0) << "nothing was left before the end";
}

class RetiringServerHostTest : public ServerHostTest {
 protected:
  void SetUp() override {
    // Set before the thread starts, so the first idle already finds it.
    server_.retireWhenIdle = true;
    ServerHostTest::SetUp();
  }
};

TEST_F(RetiringServerHostTest, ARetiredServerGivesUpItsNameAndReportsWhenNothingIsLeft) {
  auto first = create("clientA");
  auto second = create("clientA");
  ASSERT_TRUE(bus_.waitForName(kHostTestService, true, eventWaitMs()));
  first.reset();
  second.reset();
  ASSERT_TRUE(waitUntil([&] { return server_.retired == 1; }));
  EXPECT_TRUE(bus_.waitForName(kHostTestService, false, eventWaitMs()));
  // With the name given up, a new client finds no server to create its object.
  EXPECT_FALSE(create("clientB")->isValid());
}

TEST(ServerHostNames, FactoryPathFollowsTheBusName) {
  EXPECT_EQ(factoryPath("org.korvian.Fetchling"), "/org/korvian/Fetchling");
}

}  // namespace
}  // namespace korvian::dbus

#include "server_host_test.moc"
