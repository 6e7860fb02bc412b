/*
 * Runs the clock setter against a test bus on which a mocked timedated can be started. The fixture
 * brings the bus up in SetUp; a test then starts the mock or leaves it out, hands the bus
 * connection to the setter and checks the returned result. The success case also compares the
 * arguments that the mock logged.
 */
#include "platform/machine/timedated_clock_setter.h"

#include "common/testing/core_application.h"
#include "platform/testing/dbus_mock_bus.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");

class TimedatedClockSetterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(bus_.start()) << "dbus-daemon did not start";
  }

  bool startTimedated() { return bus_.startMock(kTimedate, {"-t", "timedated"}); }

  QStringList setTimeCalls() const {
    QStringList calls;
    for (const QStringList& call : bus_.loggedCalls()) {
      // A log entry holds the method name first and its arguments after it, so {"SetTime",
      // "1772323230000000", "False", "False"} becomes "1772323230000000 False False".
      if (call.first() == "SetTime") calls.append(call.mid(1).join(' '));
    }
    return calls;
  }

  testing::DBusMockBus bus_{QStringLiteral("timedated-test")};
};

TEST_F(TimedatedClockSetterTest, SetsTheTimeAsMicrosecondsSinceTheEpochWithoutPrompt) {
  ASSERT_TRUE(startTimedated()) << "mock timedated did not come up";
  TimedatedClockSetter setter(bus_.connection());
  EXPECT_TRUE(setter.isAvailable());
  const QDateTime wann(QDate(2026, 3, 1), QTime(0, 0, 30), Qt::UTC);
  EXPECT_TRUE(setter.setDateTime(wann));
  EXPECT_EQ(setTimeCalls(),
            QStringList{QString::number(wann.toMSecsSinceEpoch() * 1000) + " False False"});
}

TEST_F(TimedatedClockSetterTest, ARefusalIsReportedAsFailure) {
  ASSERT_TRUE(startTimedated()) << "mock timedated did not come up";
  // Redefines SetTime on the running mock, so it must come after startTimedated(). The signature
  // xbb is one 64-bit integer and two booleans, matching what setDateTime sends.
  ASSERT_TRUE(bus_.addMethod(
      kTimedate, kTimedatePath, kTimedate, "SetTime", "xbb", "",
      "raise dbus.exceptions.DBusException('Automatic time synchronization is enabled', "
      "name='org.freedesktop.timedate1.AutomaticTimeSyncEnabled')"));
  TimedatedClockSetter setter(bus_.connection());
  EXPECT_FALSE(setter.setDateTime(QDateTime::currentDateTime()));
}

TEST_F(TimedatedClockSetterTest, WithoutTheServiceNothingIsAsked) {
  TimedatedClockSetter setter(bus_.connection());
  EXPECT_FALSE(setter.isAvailable());
  EXPECT_FALSE(setter.setDateTime(QDateTime::currentDateTime()));
}

}  // namespace
}  // namespace korvian
