/*
 * Checks how a fix time without a date becomes a PC clock setting. The date choice and the parsing
 * are tested alone; the whole path runs once with a fake setter and once with the D-Bus setter
 * against a mocked timedated. Most cases lie within seconds of midnight, where a wrong day would
 * show.
 */
#include "main/gps/nmea/fix_time.h"

#include "common/run/clock.h"
#include "common/testing/core_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "platform/machine/timedated_clock_setter.h"
#include "platform/testing/dbus_mock_bus.h"
#include "platform/testing/fake_clock_setter.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Year and month are fixed, so the cases differ only in day and time.
QDateTime um(int tag, int h, int m, int s) { return QDateTime(QDate(2026, 12, tag), QTime(h, m, s)); }

TEST(FixZeitDatum, TheDayThatPutsTheTimeNearestToThePcClock) {
  struct Fall {
    QTime uhrzeit;
    QDateTime pc;
    QDateTime erwartet;
  };
  // In the second case 23:59:50 on the same day would be 86370 seconds away, on the day before
  // only 30.
  const Fall faelle[] = {
      {QTime(0, 0, 30), um(11, 23, 59, 50), um(12, 0, 0, 30)},
      {QTime(23, 59, 50), um(12, 0, 0, 20), um(11, 23, 59, 50)},
      {QTime(12, 0, 0), um(12, 11, 0, 0), um(12, 12, 0, 0)},
      {QTime(0, 0, 0), um(12, 0, 0, 0), um(12, 0, 0, 0)},
  };
  for (const Fall& fall : faelle) {
    EXPECT_EQ(naechsteZeitMitUhrzeit(fall.uhrzeit, fall.pc), fall.erwartet)
        << fall.pc.toString().toStdString();
  }
}

TEST(FixZeitDatum, OnlyATimeTextIsATime) {
  EXPECT_EQ(fixUhrzeit("0:00:30"), QTime(0, 0, 30));
  EXPECT_EQ(fixUhrzeit("12:35:19"), QTime(12, 35, 19));
  EXPECT_FALSE(fixUhrzeit("no receive").isValid());
}

class PcUhrNachFixTest : public ::testing::Test {
 protected:
  ManualClock clock{um(11, 23, 59, 50)};
  testing::FakeClockSetter setter;
  // Declared last because its constructor takes the two members above.
  ClockShift verschiebung{clock, setter};
};

TEST_F(PcUhrNachFixTest, ShiftedClockGetsTheShiftAddedAndARefusalChangesNothing) {
  // These values make 1 * 1 + 1 = 2 hours.
  verschiebung.UhrVersetzt = 1;
  verschiebung.UhrVersatzStunden = 1;
  // GPS local 22:00:10 plus two hours of shift is just after midnight of the PC's next day.
  EXPECT_TRUE(pcUhrNachFix(QTime(22, 0, 10), clock.now(), verschiebung, setter));
  EXPECT_EQ(setter.last, um(12, 0, 0, 10));
  setter.accept = false;
  EXPECT_FALSE(pcUhrNachFix(QTime(22, 0, 10), clock.now(), verschiebung, setter));
  EXPECT_EQ(verschiebung.UhrVersetzt, 1);
  EXPECT_FALSE(pcUhrNachFix(QTime(), clock.now(), verschiebung, setter));
  // The accepted and the refused change each reached the setter; the invalid time returned before
  // it.
  EXPECT_EQ(setter.calls, 2);
}

// The bus must run before the mock service can join it, and both before the setter uses the
// connection.
TEST(PcUhrNachFixTimedated, FirstFixAfterMidnightSetsTheNextDay) {
  testing::coreApplication();
  testing::DBusMockBus bus(QStringLiteral("fix-time-test"));
  ASSERT_TRUE(bus.start());
  ASSERT_TRUE(bus.startMock(QStringLiteral("org.freedesktop.timedate1"), {"-t", "timedated"}));
  TimedatedClockSetter setter(bus.connection());
  ManualClock clock{um(11, 23, 59, 50)};
  ClockShift verschiebung{clock, setter};
  ASSERT_TRUE(pcUhrNachFix(fixUhrzeit("0:00:30"), clock.now(), verschiebung, setter));
  QStringList gesetzt;
  // The log may hold other calls too, so only SetTime is picked, with its first argument.
  for (const QStringList& call : bus.loggedCalls()) {
    if (call.first() == "SetTime") gesetzt.append(call.at(1));
  }
  // SetTime takes microseconds since the epoch, hence the factor 1000 on milliseconds. The
  // expected time is unshifted, as the shift was left at its initial values.
  EXPECT_EQ(gesetzt, QStringList{QString::number(um(12, 0, 0, 30).toMSecsSinceEpoch() * 1000)});
}

}  // namespace
}  // namespace korvian
