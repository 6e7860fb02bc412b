// Sleep and wake over the logind template of python3-dbusmock, on a private bus standing in as
// the system bus.

#include "main/app/wiring/sleep_hook.h"

#include "common/run/debug_log.h"
#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/fake_start_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;
using testing::eventWaitMs;

// Keeps just the text of a notice, in order of arrival, so a test can compare the whole list at
// once.
class SleepHookNotices final : public NoticeSink {
 public:
  void Hinweis(const QString& text, int, bool, int) override { texts.append(text); }
  QStringList texts;
};

// Runs the real hook, power events and main window against a mocked logind in its own process.
// Signals and replies therefore arrive through the event loop, and the tests wait for the lock
// count instead of checking straight after a call.
class SleepHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(systemBus_.isRunning()) << systemBus_.error().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The mock attaches to the bus named here, so it must be set before the process starts;
    // otherwise it would look for the machine's own system bus.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus_.address());
    logind_.setProcessEnvironment(environment);
    logind_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    logind_.start("/usr/bin/python3", {"-m", "dbusmock", "--template", "logind"});
    // Starting the process does not mean the service is on the bus yet; calls made before it owns
    // the name would fail.
    ASSERT_TRUE(systemBus_.waitForName(SleepWatch::kService, true, eventWaitMs()));
    connection_ = systemBus_.connect("sleep-hook-test");

    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    allocateStatisticValues(values.settings);
    // Set in memory only. A "1" in the store later shows that the suspend path has saved.
    values.settings.EinstCheck[226] = true;
    window_.setNoticeSink(&notices_);
    // The text the wake is expected to show; the first test looks for it in `notices_`.
    window_.values().texts.SprachTexte[9][kSpokenColumn] = "Wieder da.";
  }
  void TearDown() override {
    // Waits for the process to end while the bus it is attached to still exists.
    logind_.terminate();
    logind_.waitForFinished(eventWaitMs());
  }

  // Korvian's inhibitors as logind lists them.
  int korvianLocks() {
    const QDBusMessage reply = connection_.call(QDBusMessage::createMethodCall(
        SleepWatch::kService, SleepWatch::kPath, SleepWatch::kInterface, "ListInhibitors"),
        QDBus::Block, korvian::testing::eventWaitMs());
    // -1 can equal no expected count, so a failed call never passes for "no locks" in
    // `waitForLocks(0)`.
    if (reply.type() != QDBusMessage::ReplyMessage) return -1;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    int locks = 0;
    list.beginArray();
    while (!list.atEnd()) {
      QString what, who, why, mode;
      uint user = 0, pid = 0;
      list.beginStructure();
      // The six fields must be read in this order and with these types, the unused ones too, or
      // the next entry would be read from the wrong place.
      list >> what >> who >> why >> mode >> user >> pid;
      list.endStructure();
      if (who == QLatin1String("Korvian") && mode == QLatin1String("delay")) ++locks;
    }
    list.endArray();
    return locks;
  }

  // Has the mock emit the signal logind sends around a sleep: true before it, false after the
  // wake. The reply only confirms that the mock took the call; the hook reacts later, when events
  // are processed.
  void announceSleep(bool sleeping) {
    QDBusMessage signalCall = QDBusMessage::createMethodCall(SleepWatch::kService, SleepWatch::kPath,
                                                       "org.freedesktop.DBus.Mock", "EmitSignal");
    // The mock takes the signal's arguments as a list of variants, so the boolean is wrapped in a
    // QDBusVariant inside the list.
    signalCall << SleepWatch::kInterface << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(sleeping))});
    ASSERT_EQ(connection_.call(signalCall, QDBus::Block, korvian::testing::eventWaitMs()).type(), QDBusMessage::ReplyMessage);
  }

  // Runs events until logind lists `count` locks of korvian; the store's saved check 226 value
  // at that moment.
  bool waitForLocks(int count) {
    const QDeadlineTimer deadline(eventWaitMs());
    while (!deadline.hasExpired()) {
      // The hook's slots and the answers to its lock requests run in here; without it the count
      // could not change while waiting.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (korvianLocks() == count) return true;
    }
    return false;
  }

  static QString savedCheck(int number) {
    return Registry::StringLesen(HKEY_CURRENT_USER, "Software\\Korvian\\Check",
                                 QString::number(number), "<none>");
  }

  // Members are built in this order: the application must exist before the window, and the store
  // folder is in place before anything below can read or write settings.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  dbus::testing::PrivateSessionBus systemBus_;
  QProcess logind_;
  QDBusConnection connection_{QString()};
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  testing::FakeStartParts parts_;
  SleepHookNotices notices_;
  PowerEvents events_{window_, parts_, nullptr};
};

// Follows one full cycle and then a second sleep. The lock count marks how far the hook has come:
// 0 means the suspend work is done, 1 after the wake means the resume work is done.
TEST_F(SleepHookTest, SleepSavesBeforeTheLockGoesAndWakeRestartsAndTakesANewLock) {
  QString error;
  // A pseudo terminal at the path of virtual port 17 lets the port open without a device, so the
  // sleep has an open port to close.
  const auto device =
      PtyEndpunkt::anlegen(window_.values().portTable->virtuellerPortPfad(17), &error);
  ASSERT_NE(device, nullptr) << error.toStdString();
  ComPortRec& port = window_.values().ports.GPSPort;
  port.PortNr = 17;
  window_.values().comms->ComOeffnen(port);
  ASSERT_TRUE(port.Offen);
  window_.values().GPSAktiv = true;
  // Both timers start active so that their stopping shows; 150 also differs from the 5000 expected
  // after the suspend.
  window_.timer(MainTimer::AblaufTimer).start(150);
  window_.timer(MainTimer::SplitterTimer).start(1000);

  SleepHook hook(connection_, events_);
  hook.HookMain();
  ASSERT_TRUE(waitForLocks(1));
  // Installing the hook must not save by itself, or the later "1" would prove nothing.
  EXPECT_EQ(savedCheck(226), "<none>");

  announceSleep(true);
  ASSERT_TRUE(waitForLocks(0));
  EXPECT_EQ(savedCheck(226), "1");  // saved before the lock went
  EXPECT_FALSE(port.Offen);
  EXPECT_FALSE(window_.timer(MainTimer::AblaufTimer).isActive());
  EXPECT_EQ(window_.timer(MainTimer::AblaufTimer).interval(), 5000);
  EXPECT_FALSE(window_.timer(MainTimer::SplitterTimer).isActive());
  EXPECT_TRUE(parts_.calls.contains("resetTouchInterface"));
  // What the receiver sent before the ports closed does not stand as current.
  EXPECT_TRUE(parts_.calls.contains("gpsEmpfangUnterbrochen"));

  announceSleep(false);
  ASSERT_TRUE(waitForLocks(1));
  EXPECT_TRUE(window_.timer(MainTimer::AblaufTimer).isActive());
  EXPECT_TRUE(window_.timer(MainTimer::SplitterTimer).isActive());
  EXPECT_EQ(notices_.texts, QStringList{"Wieder da."});

  // A second sleep saves again.
  Registry::WertLoeschen(HKEY_CURRENT_USER, "Software\\Korvian\\Check", "226");
  announceSleep(true);
  ASSERT_TRUE(waitForLocks(0));
  // The value was deleted before this sleep, so the "1" must come from the second save.
  EXPECT_EQ(savedCheck(226), "1");

  hook.UnhookMain();
}

// Covers a release that overtakes the answer to the lock request. No events run between `start()`
// and `releaseLock()`, so the lock arrives when it is no longer wanted and must not be kept.
TEST_F(SleepHookTest, ALockGivenAfterTheSleepBeganIsLetGo) {
  SleepWatch watch(connection_);
  ASSERT_TRUE(watch.start());
  // The sleep comes before logind has answered the request.
  watch.releaseLock();
  // The pending call's watcher is a child of the watch; once none is left, the answer has been
  // handled.
  ASSERT_TRUE(testing::waitUntil([&] { return watch.findChildren<QDBusPendingCallWatcher*>().isEmpty(); }))
      << "logind did not answer";
  EXPECT_FALSE(watch.holdsLock());
  EXPECT_TRUE(waitForLocks(0));
  // The early release must not block later requests: a new one has to end in a held lock.
  watch.takeLock();
  EXPECT_TRUE(waitForLocks(1));
  EXPECT_TRUE(testing::waitUntil([&] { return watch.holdsLock(); }));
}

// Waits until the name is gone from the bus, so the hook really starts without the service. The
// test passes if installing and removing return normally.
TEST_F(SleepHookTest, WithoutLogindNothingFails) {
  logind_.terminate();
  logind_.waitForFinished(eventWaitMs());
  ASSERT_TRUE(systemBus_.waitForName(SleepWatch::kService, false, eventWaitMs()));
  SleepHook hook(connection_, events_);
  hook.HookMain();
  hook.UnhookMain();
}

}  // namespace
}  // namespace korvian
