#pragma once

#include <QDateTime>

namespace korvian {

// Date serials: days since 30 December 1899 with the time of day as fraction. Before that day
// the serial is negative and the fraction still adds time: -1.25 is 29 December 1899, 06:00.

// The serial of a local date and time (to the millisecond).
double toDateSerial(const QDateTime& moment);
// The local date and time of a serial, to the nearest millisecond. Invalid for a serial that is
// not finite or names no day from 1 January 100 to 31 December 9999.
QDateTime fromDateSerial(double serial);

}  // namespace korvian
