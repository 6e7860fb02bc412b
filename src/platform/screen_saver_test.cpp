/*
 * Tests the state number and the D-Bus calls of the screen saver control. The first test uses a
 * fake without a bus. The others start a private dbus-daemon in SetUp, connect to the address it
 * prints and, where a service is needed, run a python-dbusmock process on that bus. The mock
 * writes its calls to a log in a temporary folder, which the test reads back to count them.
 */
#include "platform/screen_saver.h"

#include "common/testing/child_process.h"
#include "common/testing/core_application.h"
#include "platform/testing/fake_screen_saver.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Walks through the three values: 1 with the service there and nothing inhibited, 0 while
// inhibited, -2 once the service is gone. Without the service an inhibit must fail and leave no
// inhibition behind.
TEST(ScreenSaverState, StoredFormFollowsServiceAndInhibit) {
  testing::FakeScreenSaver saver;
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  EXPECT_TRUE(saver.inhibit("driving"));
  EXPECT_EQ(saver.ScreenSaveActive(), 0);
  saver.uninhibit();
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  saver.service = false;
  EXPECT_EQ(saver.ScreenSaveActive(), -2);
  EXPECT_FALSE(saver.inhibit("driving"));
  EXPECT_FALSE(saver.inhibited());
}

// A bus of its own with a mock screen saver that logs every call.
class DBusScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(folder_.isValid());
    bus_.setProgram("dbus-daemon");
    bus_.setArguments({"--session", "--nofork", "--print-address"});
    bus_.start();
    ASSERT_TRUE(testing::waitForLine(bus_, 10000)) << "dbus-daemon did not start";
    // The daemon prints its address as a line on standard output; the trim removes the line end,
    // which would otherwise become part of the address.
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
  }
  void TearDown() override {
    // The name must match the one in connect(): Qt keeps connections by name. The connection is
    // closed before the daemon it leads to is stopped.
    QDBusConnection::disconnectFromBus(QStringLiteral("screen-saver-test"));
    testing::stopProcess(mock_, 5000);
    testing::stopProcess(bus_, 5000);
  }

  QDBusConnection connect() {
    return QDBusConnection::connectToBus(address_, QStringLiteral("screen-saver-test"));
  }

  // Starts the mock object (the Debian python, which carries python3-dbusmock) and gives it
  // the two methods.
  bool startMock(QDBusConnection& connection) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the mock's --session at the private bus instead of the desktop's own.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    mock_.setProcessEnvironment(environment);
    mock_.start("/usr/bin/python3",
                {"-m", "dbusmock", "--session", "-l", logPath(), "org.freedesktop.ScreenSaver",
                 "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"});
    const QDeadlineTimer deadline(15000);
    while (!connection.interface()->isServiceRegistered("org.freedesktop.ScreenSaver").value()) {
      // Gives up early when the process has ended, for example because the python module is not
      // installed, rather than waiting the full 15 seconds.
      if (deadline.hasExpired() || mock_.state() == QProcess::NotRunning) return false;
      QThread::msleep(20);
    }
    // Inhibit takes two strings and returns the unsigned cookie 7; UnInhibit takes an unsigned
    // number and returns nothing.
    return addMethod(connection, "Inhibit", "ss", "u", "ret = 7") &&
           addMethod(connection, "UnInhibit", "u", "", "");
  }

  QString logPath() const { return folder_.filePath("calls.log"); }
  QStringList loggedCalls() const {
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QList<QByteArray> words = line.split(' ');
      // The method name is the second word of a log line. The empty piece after the last line end
      // has only one word and is skipped.
      if (words.size() > 1) calls.append(QString::fromUtf8(words[1]));
    }
    return calls;
  }

  QTemporaryDir folder_;
  QProcess bus_;
  QProcess mock_;
  QString address_;

 private:
  static bool addMethod(QDBusConnection& connection, const char* name, const char* in,
                        const char* out, const char* code) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.DBus.Mock",
        "AddMethod");
    call << QString() << QString(name) << QString(in) << QString(out) << QString(code);
    return connection.call(call).type() == QDBusMessage::ReplyMessage;
  }
};

TEST_F(DBusScreenSaverTest, WithoutAServiceAnswersNotAvailableAndCallsNothing) {
  QDBusConnection connection = connect();
  ASSERT_TRUE(connection.isConnected());
  DBusScreenSaver saver(connection);
  EXPECT_FALSE(saver.available());
  EXPECT_EQ(saver.ScreenSaveActive(), -2);
  EXPECT_FALSE(saver.inhibit("driving"));
  saver.uninhibit();
  EXPECT_EQ(saver.ScreenSaveActive(), -2);
}

// The second inhibit must succeed without a call and the second uninhibit must do nothing, so the
// log holds exactly one of each.
TEST_F(DBusScreenSaverTest, SwitchedOffTwiceAndOnAgainMakesOneInhibitAndOneUnInhibit) {
  QDBusConnection connection = connect();
  ASSERT_TRUE(connection.isConnected());
  ASSERT_TRUE(startMock(connection)) << "mock screen saver did not come up";
  DBusScreenSaver saver(connection);
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  EXPECT_TRUE(saver.inhibit("driving"));
  EXPECT_TRUE(saver.inhibit("driving"));
  EXPECT_EQ(saver.ScreenSaveActive(), 0);
  saver.uninhibit();
  saver.uninhibit();
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  EXPECT_EQ(loggedCalls(), (QStringList{"Inhibit", "UnInhibit"}));
}

}  // namespace
}  // namespace korvian
