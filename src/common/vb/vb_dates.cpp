#include "common/vb/vb_dates.h"

#include <cmath>

namespace korvian {
namespace {

constexpr double kMsPerDay = 86400000.0;
// The dates a serial can name: 1 January 100 to 31 December 9999.
constexpr double kFirstSerial = -657434.0;
constexpr double kLastSerial = 2958465.0;

QDate epoch() { return QDate(1899, 12, 30); }

}  // namespace

double toDateSerial(const QDateTime& moment) {
  const double days = static_cast<double>(epoch().daysTo(moment.date()));
  const double fraction = moment.time().msecsSinceStartOfDay() / kMsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromDateSerial(double serial) {
  if (!(serial > kFirstSerial - 1 && serial < kLastSerial + 1)) {  // NaN included
    return QDateTime();
  }
  double days = std::trunc(serial);
  qint64 ms = std::llround(std::fabs(serial - days) * kMsPerDay);
  if (ms >= static_cast<qint64>(kMsPerDay)) {  // rounded up to the next midnight
    ms = 0;
    days += 1;  // the time of day counts forward before the epoch too
  }
  return QDateTime(epoch().addDays(static_cast<qint64>(days)),
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

}  // namespace korvian
