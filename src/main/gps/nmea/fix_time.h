#pragma once

#include <QDateTime>
#include <QTime>

namespace korvian {

class ClockShift;
class SystemClockSetter;

// The date and time whose time of day is `uhrzeit` and which lies nearest to `bezug` (the day
// before, the same or the next day): a fix time just after midnight read shortly before it
// belongs to the next day, and one just before midnight read after it to the day before.
QDateTime naechsteZeitMitUhrzeit(QTime uhrzeit, const QDateTime& bezug);

// The fix time `FixZeitText` ("h:mm:ss", the hour without a leading zero); invalid for any other text ("no receive").
QTime fixUhrzeit(QByteArrayView fixZeitText);

// Sets the PC clock from the GPS time at the first fix: the fix time plus the program's shift
// while it keeps the clock shifted, on the date nearest to the PC's date and time. False when
// the time is no time or the change was refused; then nothing changed.
bool pcUhrNachFix(QTime fixZeit, const QDateTime& pcJetzt, const ClockShift& verschiebung,
                  SystemClockSetter& setter);

}  // namespace korvian
