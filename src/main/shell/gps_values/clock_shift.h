#pragma once

#include "common/run/clock.h"
#include "platform/machine/system_clock_setter.h"

#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <functional>

namespace korvian {

// The real date and time while the program keeps the machine's clock shifted forward by
// UhrVersatzStunden + 1 hours for an outside navigation program.
class ClockShift {
 public:
  ClockShift(const Clock& clock, SystemClockSetter& setter) : clock_(clock), setter_(setter) {}

  // 1 while the clock is shifted by this program.
  quint8 UhrVersetzt = 0;
  // Whole hours H of the shift base; the shift is H + 1 hours.
  int UhrVersatzStunden = 0;

  QDateTime ZeitJetzt() const;
  QTime UhrzeitJetzt() const;
  // The tick count of the clock below the shift.
  qint64 tickMs() const { return clock_.tickMs(); }
  // Shifts the machine's clock forward by UhrVersatzStunden + 1 hours. The shift is recorded
  // only when the clock was set.
  void UhrVorstellen();
  // Undoes the shift. The shift stays recorded when the clock could not be set.
  void UhrZurueckstellen();

  // Told every change of the recorded shift (UhrVersetzt, UhrVersatzStunden), so that a shift
  // can be undone after a crash.
  std::function<void(quint8 versetzt, int stunden)> merken;

 private:
  qint64 shiftSeconds() const { return (static_cast<qint64>(UhrVersatzStunden) + 1) * 3600; }

  const Clock& clock_;
  SystemClockSetter& setter_;
};

// UTC offset of `zone` in minutes, east positive: with `standard` the standard offset, else the
// offset in force at `at` (daylight saving included).
int ZeitzonenOffset(bool standard, const QTimeZone& zone, const QDateTime& at);
// The same for the system's zone now; 60 when the system does not know its zone.
int ZeitzonenOffset(bool standard);

}  // namespace korvian
