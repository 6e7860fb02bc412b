// The built program korvian, run offscreen in a temporary home on a private session bus.

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/private_pulse_server.h"
#include "main/shell/settings/settings_store.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/session/single_instance.h"
#include "platform/settings/registry.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;
using testing::eventWaitMs;

// Each test starts the real binary as a child process and watches it from outside, through its
// exit code, debug log, stored values and the bus. All launches of one test share one home folder
// and one private bus, so a second launch meets the first as another instance and both write to
// the same log.
class KorvianProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    // A fatal failure here makes GoogleTest skip the test body. TearDown() still runs and then
    // finds no processes.
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
  }
  // Kills what a failed assertion left running. The wait matters because the fixture's members are
  // destroyed right after this, and with them the bus and the home folder the child still uses.
  void TearDown() override {
    for (const auto& process : processes_) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(eventWaitMs());
      }
    }
  }

  // Starts from the caller's environment, so libraries and tools are still found, and redirects
  // what would reach the user's own data, session bus or display.
  QProcessEnvironment environment() const {
    QProcessEnvironment made = QProcessEnvironment::systemEnvironment();
    made.insert("HOME", home_.path());
    made.insert("XDG_DATA_HOME", home_.filePath("data"));
    made.insert("KORVIAN_CONFIG_HOME", home_.filePath("config"));
    made.insert("QT_QPA_PLATFORM", "offscreen");
    made.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    // The fixture creates no socket at this path, so connecting to the system bus fails and the
    // tests cannot touch services of the machine.
    made.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + home_.filePath("no-system-bus"));
    made.remove("DISPLAY");
    // Inserted last, so that a test can add variables and also override the ones set above.
    for (auto [name, value] : extraEnvironment_.asKeyValueRange()) made.insert(name, value);
    return made;
  }

  // Returns once the process is started, not once the program is ready; the tests then wait for a
  // log line or a file. The reference stays valid across further launches, because the vector
  // holds pointers and moves only those when it grows.
  QProcess& launch(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    // The child's error output appears in the test's own, where its messages help to explain a
    // failure.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(KORVIAN_BUILD_DIR "/src/main/korvian"), arguments);
    process->waitForStarted(eventWaitMs());
    processes_.push_back(std::move(process));
    return *processes_.back();
  }

  // A log that does not exist yet reads as an empty string, so a caller can poll from the moment
  // of the launch.
  QString debugLog() const {
    QFile file(home_.filePath("data/Korvian/DebugLog.Txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Waits until the debug log holds `count` lines containing `text` (a start of the sanitized
  // program on two busy cores takes 7 to 14 s: well within the suite's ceiling).
  bool waitForLogLine(const QString& text, int count = 1) const {
    const QDeadlineTimer deadline(eventWaitMs());
    while (!deadline.hasExpired()) {
      // Counts over the whole log, which carries on from start to start. A second start therefore
      // needs `count` 2; with 1 the first start's line would match at once.
      if (debugLog().count(text) >= count) return true;
      QThread::msleep(20);
    }
    return false;
  }

  QString programValue(const QString& name) {
    const Registry::ScopedStoreFolder store(home_.filePath("config/Korvian"));
    return Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, name, "<none>");
  }
  void storeProgramValue(const QString& name, const QString& text) {
    const Registry::ScopedStoreFolder store(home_.filePath("config/Korvian"));
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, name, text);
  }

  // A process that dies of the signal itself reports CrashExit, so NormalExit shows that the
  // program handled SIGTERM and ended on its own. The checks are EXPECT ones because ASSERT cannot
  // be used in a function that returns a value.
  static int endBySigterm(QProcess& process) {
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(eventWaitMs()));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  // Members are destroyed in reverse order: the processes go first, then the bus, and the folder
  // last.
  QTemporaryDir home_;
  dbus::testing::PrivateSessionBus bus_;
  // Read by environment() at each launch, so entries must be made before launch() is called.
  QHash<QString, QString> extraEnvironment_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(KorvianProgramTest, SigtermSavesEverythingAndTheNextStartGreets) {
  QProcess& first = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12"));
  // Still missing while the program runs, so its presence after SIGTERM shows that the end stored
  // it.
  EXPECT_EQ(programValue("LastDate"), "<none>");
  EXPECT_EQ(endBySigterm(first), 0);
  EXPECT_TRUE(debugLog().contains(" / Beenden Save"));
  EXPECT_NE(programValue("LastDate"), "<none>");
  EXPECT_EQ(programValue("AutoGPS"), "0");

  QProcess& second = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12", 2));
  EXPECT_EQ(endBySigterm(second), 0);
  // The notice channel logs the greeting of the second start.
  const QStringList lines = debugLog().split(u'\n');
  // Stays -1 if the log holds fewer than two starts, which the assertion after the loop catches.
  qsizetype secondStart = -1;
  int starts = 0;
  for (qsizetype i = 0; i < lines.size() && starts < 2; ++i) {
    // Matches the end of the line, since a plain search for " / Code 1" would also hit " / Code
    // 12".
    if (lines[i].trimmed().endsWith(" / Code 1") && ++starts == 2) secondStart = i;
  }
  ASSERT_GT(secondStart, 0);
  // Only the part from the second start on is searched, so a greeting logged earlier cannot
  // satisfy the check.
  const QString afterSecondStart = lines.mid(secondStart).join(u'\n');
  EXPECT_TRUE(afterSecondStart.contains(QRegularExpression("Hinweis -> (Guten|Hallo) ")))
      << afterSecondStart.toStdString();
}

TEST_F(KorvianProgramTest, SecondStartActivatesTheFirstAndEndsWithZero) {
  QProcess& first = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12"));
  QProcess& second = launch({});
  ASSERT_TRUE(second.waitForFinished(eventWaitMs()));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The first instance logs in its own process, so the line is polled for, not expected as soon as
  // the second has ended.
  EXPECT_TRUE(waitForLogLine("Activate"));
  EXPECT_EQ(endBySigterm(first), 0);
}

TEST_F(KorvianProgramTest, AFloodOfLargeMessagesDoesNotStopTheProgramAnsweringOnItsBus) {
  // The bus and the program take a while for 94 MiB, long work: only a hang takes this.
  const int floodCeilingMs = testing::longWorkWaitMs();
  QProcess& program = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12"));
  const QString service = SingleInstance::kServiceName;
  const QString path = SingleInstance::kObjectPath;
  QDBusConnection flooder = bus_.connect("flooder");
  // More than libdbus holds by default before it stops reading: refused by their signature.
  QList<QDBusPendingCall> flood;
  // D-Bus carries strings as UTF-8, one byte for each x: 64 + 15 + 15 = 94 MiB in total, with each
  // message below the protocol's limit of 128 MiB.
  for (const qsizetype characters : {qsizetype{64} << 20, qsizetype{15} << 20, qsizetype{15} << 20}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, "Activate");
    call << QString(characters, u'x');
    // Sent without waiting for replies, so that the messages can pile up at the receiver.
    flood.append(flooder.asyncCall(call, floodCeilingMs));
  }
  for (QDBusPendingCall& call : flood) {
    call.waitForFinished();
    EXPECT_TRUE(call.isError());
    // A refusal is an error that the program answered with. NoReply is what an expired wait gives
    // and would mean that it hangs.
    EXPECT_NE(call.error().type(), QDBusError::NoReply) << call.error().message().toStdString();
  }
  const QDBusMessage activate = QDBusMessage::createMethodCall(service, path, service, "Activate");
  // A well-formed call from a fresh connection must still get through after the flood.
  const QDBusMessage reply = bus_.connect("other").call(activate, QDBus::Block, floodCeilingMs);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(endBySigterm(program), 0);
}

TEST_F(KorvianProgramTest, NewRunsASecondInstanceWhoseRunKeepsTheSplitterValue) {
  QProcess& first = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12"));
  QProcess& second = launch({"/debug", "/New"});
  ASSERT_TRUE(waitForLogLine(" / Code 12", 2));
  EXPECT_EQ(second.state(), QProcess::Running);
  // Stored after both starts are through, so what changes it from here on is an end: the first
  // leaves TRUE while the second still runs, and the second's end writes FALSE.
  storeProgramValue("XPort", "TRUE");
  EXPECT_EQ(endBySigterm(first), 0);
  EXPECT_EQ(programValue("XPort"), "TRUE");
  EXPECT_EQ(endBySigterm(second), 0);
  EXPECT_EQ(programValue("XPort"), "FALSE");
}

// The first instance carries the message link to navigation and client programs on the bus.
TEST_F(KorvianProgramTest, TheFirstInstanceCarriesTheNavigationLink) {
  QProcess& first = launch({"/debug"});
  ASSERT_TRUE(waitForLogLine(" / Code 12"));
  QDBusConnection peer = bus_.connect(QStringLiteral("peer"));
  const QString path = QStringLiteral("/org/korvian/Korvian/NavLink");
  const QString interface = QStringLiteral("org.korvian.Korvian.NavLink");
  // All calls leave through the one connection `peer`, so the program sees the same sender before
  // and after the announcement.
  auto call = [&](const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(SingleInstance::kServiceName, path, interface, method);
    message.setArguments(arguments);
    return peer.call(message, QDBus::Block, eventWaitMs());
  };
  // The link is put on the bus once the start has run through.
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        // Polls until the interface shows up in the introspection data. An error reply or an empty
        // argument list counts as not yet there.
        const QDBusMessage introspection =
            peer.call(QDBusMessage::createMethodCall(SingleInstance::kServiceName, path,
                                                     QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                     QStringLiteral("Introspect")),
                      QDBus::Block, eventWaitMs());
        return introspection.type() == QDBusMessage::ReplyMessage &&
               introspection.arguments().value(0).toString().contains(interface);
      }));
  // Refused because this peer has not announced itself; the same method is accepted after
  // AnnounceNavigator. The 1u matters, as it travels as an unsigned D-Bus integer where a plain 1
  // would go as a signed one.
  EXPECT_EQ(call(QStringLiteral("CopyData"), {QVariant::fromValue(1u), QByteArray("POI")}).errorName(),
            "org.freedesktop.DBus.Error.AccessDenied");
  EXPECT_EQ(call(QStringLiteral("AnnounceNavigator"), {}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(call(QStringLiteral("CopyData"), {QVariant::fromValue(0u), QByteArray("AskWindow")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_TRUE(waitForLogLine("Anfrage 0"));
  EXPECT_EQ(endBySigterm(first), 0);
}

// "/reset" asks or reports in a box; SIGTERM ends it there as it ends the program elsewhere.
TEST_F(KorvianProgramTest, SigtermEndsAResetWhoseBoxIsOpen) {
  storeProgramValue("LastDate", "01.05.2026");
  QProcess& reset = launch({"/reset"});
  const QString exported = home_.filePath("data/Korvian/Settings.reg");
  // This start has no "/debug", so the exported file, not a log line, shows that the reset is
  // under way.
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(exported); }));
  EXPECT_EQ(endBySigterm(reset), 0);
  // Masks out all but the read bits of group and others: mode 0600 leaves nothing and passes, 0640
  // leaves the group's bit and fails.
  EXPECT_EQ(QFile(exported).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
}

// "/balance" equalises the default output of the sound server without asking and ends.
TEST_F(KorvianProgramTest, BalanceEqualisesTheDefaultOutputAndEnds) {
  if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty()) {
    GTEST_SKIP() << "pulseaudio or pactl is not installed";
  }
  const testing::PrivatePulseServer server;
  ASSERT_TRUE(server.running()) << "pulseaudio did not start";
  const auto pactl = [&](const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Directs pactl to the private server, away from the user's own.
    env.insert("PULSE_SERVER", server.address());
    process.setProcessEnvironment(env);
    process.start("pactl", arguments);
    process.waitForFinished(eventWaitMs());
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  // Unequal channels to begin with, so that there is something to equalise.
  pactl({"set-sink-volume", "korvian_null", "50%", "40%"});
  extraEnvironment_.insert("PULSE_SERVER", server.address());
  QProcess& program = launch({"/balance"});
  ASSERT_TRUE(program.waitForFinished(eventWaitMs()));
  EXPECT_EQ(program.exitCode(), 0);
  // The output gives a percentage for each channel. "50%" appears once at 50 and 40 and twice when
  // both stand at 50, so levelling down to 40 or to the mean of 45 would fail.
  EXPECT_TRUE(testing::waitUntil([&] { return pactl({"get-sink-volume", "korvian_null"}).count("50%") == 2; }))
      << pactl({"get-sink-volume", "korvian_null"}).toStdString();
}

}  // namespace
}  // namespace korvian
