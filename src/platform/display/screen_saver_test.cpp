/*
 * Checks the stored "ScreenSaveActive" number and the calls that DBusScreenSaver makes on the bus.
 * The first test needs only a fake; the others run on a private bus, where startMock puts a
 * service with the two methods in place and loggedCalls shows what reached it. Since the release
 * is sent without waiting, its log entry has to be awaited before the calls are compared.
 */
#include "platform/display/screen_saver.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "platform/testing/dbus_mock_bus.h"
#include "platform/testing/fake_screen_saver.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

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
  // A failed assertion here keeps the test body from running without a bus.
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(bus_.start()) << "dbus-daemon did not start";
  }

  QDBusConnection connect() { return bus_.connection(); }

  // Starts the mock screen saver and gives it the two methods.
  bool startMock(QDBusConnection&) {
    const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    // The chain stops at the first step that fails. Inhibit takes two strings and answers the
    // unsigned cookie 7; UnInhibit takes such a cookie and answers nothing.
    return bus_.startMock(name, {name, path, name}) &&
           bus_.addMethod(name, path, QString(), "Inhibit", "ss", "u", "ret = 7") &&
           bus_.addMethod(name, path, QString(), "UnInhibit", "u", "", "");
  }

  // Keeps the method name, the first element of each logged call, and drops the rest.
  QStringList loggedCalls() const {
    QStringList names;
    for (const QStringList& call : bus_.loggedCalls()) names.append(call.first());
    return names;
  }

  testing::DBusMockBus bus_{QStringLiteral("screen-saver-test")};
};

TEST_F(DBusScreenSaverTest, WithoutAServiceAnswersNotAvailableAndCallsNothing) {
  QDBusConnection connection = connect();
  ASSERT_TRUE(connection.isConnected());
  DBusScreenSaver saver(connection);
  EXPECT_FALSE(saver.available());
  EXPECT_EQ(saver.ScreenSaveActive(), -2);
  EXPECT_FALSE(saver.inhibit("driving"));
  // No cookie was ever received, so this returns before it builds a call.
  saver.uninhibit();
  EXPECT_EQ(saver.ScreenSaveActive(), -2);
}

TEST_F(DBusScreenSaverTest, SwitchedOffTwiceAndOnAgainMakesOneInhibitAndOneUnInhibit) {
  QDBusConnection connection = connect();
  ASSERT_TRUE(connection.isConnected());
  ASSERT_TRUE(startMock(connection)) << "mock screen saver did not come up";
  DBusScreenSaver saver(connection);
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  EXPECT_TRUE(saver.inhibit("driving"));
  // The cookie already held answers this with success, without a second call on the bus.
  EXPECT_TRUE(saver.inhibit("driving"));
  EXPECT_EQ(saver.ScreenSaveActive(), 0);
  saver.uninhibit();
  saver.uninhibit();
  // The cookie is dropped when the release is sent, so the state is 1 again before the service has
  // handled it.
  EXPECT_EQ(saver.ScreenSaveActive(), 1);
  // The release is sent without waiting for its answer: the service logs it once it arrives.
  EXPECT_TRUE(testing::waitUntil([&] { return loggedCalls().size() >= 2; }));
  EXPECT_EQ(loggedCalls(), (QStringList{"Inhibit", "UnInhibit"}));
}

}  // namespace
}  // namespace korvian
