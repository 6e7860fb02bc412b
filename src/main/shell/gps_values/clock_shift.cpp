/*
 * Converts between the machine's shifted clock and real time, and moves the clock through the
 * setter; UhrVersetzt decides whether the shift is subtracted.
 */
#include "main/shell/gps_values/clock_shift.h"

namespace korvian {

QDateTime ClockShift::ZeitJetzt() const {
  const QDateTime now = clock_.now();
  return UhrVersetzt == 1 ? now.addSecs(-shiftSeconds()) : now;
}

QTime ClockShift::UhrzeitJetzt() const {
  const QTime time = ZeitJetzt().time();
  // Drops the milliseconds.
  return QTime(time.hour(), time.minute(), time.second());
}

void ClockShift::UhrVorstellen() {
  // Short-circuiting keeps a second call from reaching the setter, so shifts never add up.
  if (UhrVersetzt == 1 || !setter_.setDateTime(clock_.now().addSecs(shiftSeconds()))) {
    return;
  }
  UhrVersetzt = 1;
  if (merken) merken(UhrVersetzt, UhrVersatzStunden);
}

void ClockShift::UhrZurueckstellen() {
  if (UhrVersetzt != 1) {
    return;
  }
  // ZeitJetzt() must run while UhrVersetzt is still 1, or it would return the shifted time.
  if (setter_.setDateTime(ZeitJetzt())) {
    UhrVersetzt = 0;
    if (merken) merken(UhrVersetzt, UhrVersatzStunden);
  }
}

int ZeitzonenOffset(bool standard, const QTimeZone& zone, const QDateTime& at) {
  if (!zone.isValid()) {
    return 60;
  }
  const int seconds = standard ? zone.standardTimeOffset(at) : zone.offsetFromUtc(at);
  return seconds / 60;
}

int ZeitzonenOffset(bool standard) {
  return ZeitzonenOffset(standard, QTimeZone::systemTimeZone(), QDateTime::currentDateTime());
}

}  // namespace korvian
