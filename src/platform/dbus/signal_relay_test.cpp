// The signals of a client's object across a cut of the server's connection: those emitted while
// the server was off the bus, and those its old connection may have lost as it closed, reach the
// client once it has followed, each once.

#include "common/testing/event_wait.h"
#include "platform/dbus/signal_relay.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

using korvian::testing::waitUntil;

constexpr char kTickerPath[] = "/ticker";
constexpr char kTickerInterface[] = "org.korvian.Test.Ticker";

class Ticker : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Test.Ticker")
 signals:
  void Tick(int Number);
  void Tock();
  void Note(const QString& Text);
};

class TickLog : public QObject {
  Q_OBJECT
 public:
  std::vector<int> numbers;
  QStringList notes;
 public slots:
  void onTick(int number) { numbers.push_back(number); }
  void onNote(const QString& text) { notes << text.left(1); }
};

class SignalRelayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString(); }

  // Emits ticks numbered from..to-1.
  void tick(int from, int to) {
    for (int number = from; number < to; ++number) emit ticker_.Tick(number);
  }
  bool taken(std::size_t count) {
    return waitUntil([&] { return log_.numbers.size() >= count; });
  }

  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  testing::PrivateSessionBus bus_;
  QDBusConnection client_ = bus_.connect("client");
  Ticker ticker_;
  TickLog log_;
};

// The server's first connection sends ticks 0..2 (the client takes them all); its second holds
// tick 3 until the client, having followed it, says how many it took: those it says it missed
// come again before the held one, and tick 4 goes on as usual.
TEST_F(SignalRelayTest, SignalsAClientMissedComeAgainOnceItHasFollowed) {
  const struct {
    const char* name;
    std::map<QString, quint32> taken;
    std::vector<int> after;
  } cases[] = {
      {"the client took all three", {{"Tick", 3}, {"Tock", 0}}, {3, 4}},
      {"the last was lost as the connection closed", {{"Tick", 2}}, {2, 3, 4}},
      {"all three were lost", {{"Tick", 0}}, {0, 1, 2, 3, 4}},
      {"the client does not listen to them", {{"Tock", 0}}, {3, 4}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    log_.numbers.clear();
    QDBusConnection first = bus_.connect(QStringLiteral("first %1").arg(round));
    ASSERT_TRUE(client_.connect(QString(), kTickerPath, kTickerInterface, "Tick", &log_, SLOT(onTick(int))));
    SignalRelay relay(ticker_, first, kTickerPath, client_.baseService());
    tick(0, 3);
    ASSERT_TRUE(taken(3));
    relay.setConnection(bus_.connect(QStringLiteral("second %1").arg(round)));
    tick(3, 4);
    relay.ownerFollowed(c.taken);
    tick(4, 5);
    ASSERT_TRUE(taken(3 + c.after.size()));
    EXPECT_EQ(std::vector<int>(log_.numbers.begin() + 3, log_.numbers.end()), c.after);
    client_.disconnect(QString(), kTickerPath, kTickerInterface, "Tick", &log_, SLOT(onTick(int)));
  }
}

// Of the signals that went out only the last ones are kept to be sent again; held ones are kept
// up to their own bound.
TEST_F(SignalRelayTest, OnlyTheLastSignalsSentAreSentAgain) {
  ASSERT_TRUE(client_.connect(QString(), kTickerPath, kTickerInterface, "Tick", &log_, SLOT(onTick(int))));
  SignalRelay relay(ticker_, bus_.connect("first"), kTickerPath, client_.baseService());
  constexpr int kSent = static_cast<int>(SignalRelay::kMaxResent) + 10;
  tick(0, kSent);
  ASSERT_TRUE(taken(kSent));
  relay.setConnection(bus_.connect("second"));
  relay.ownerFollowed({{"Tick", 0}});
  tick(kSent, kSent + 1);
  ASSERT_TRUE(taken(kSent + SignalRelay::kMaxResent + 1));
  EXPECT_EQ(log_.numbers[kSent], 10);
  EXPECT_EQ(log_.numbers.back(), kSent);
}

// Large signals count by their bytes: of four notes of 400 KiB only the last two are sent again.
TEST_F(SignalRelayTest, LargeSignalsSentAreKeptUpToTheirBytes) {
  ASSERT_TRUE(client_.connect(QString(), kTickerPath, kTickerInterface, "Note", &log_, SLOT(onNote(QString))));
  SignalRelay relay(ticker_, bus_.connect("first"), kTickerPath, client_.baseService());
  for (const char* first : {"a", "b", "c", "d"}) emit ticker_.Note(QString::fromLatin1(first).repeated(400 * 1024));
  ASSERT_TRUE(waitUntil([&] { return log_.notes.size() == 4; }));
  relay.setConnection(bus_.connect("second"));
  relay.ownerFollowed({{"Note", 0}});
  emit ticker_.Note(QStringLiteral("e"));
  ASSERT_TRUE(waitUntil([&] { return log_.notes.size() >= 7; }));
  EXPECT_EQ(log_.notes.join(QString()).toStdString(), "abcdcde");
}

}  // namespace
}  // namespace korvian::dbus

#include "signal_relay_test.moc"
