#pragma once

#include <QDateTime>


namespace korvian {

// `RDSUhr`: the clock of RDS group 4A, a UTC date-time and the local offset in half hours.
// A null `utc` means that no clock group has been received yet.
struct RDSUhr {
  QDateTime utc;       // UTC date and time of day (time spec UTC)
  int offset = 0;      // local offset in half hours, signed

  bool empfangen() const { return utc.isValid(); }
  qint64 offsetSekunden() const { return static_cast<qint64>(offset) * 1800; }
  // A UTC moment as local wall-clock time (UTC + offset), without a time zone.
  QDateTime lokal(const QDateTime& utcMoment) const {
    const QDateTime l = utcMoment.toUTC().addSecs(offsetSekunden());
    return QDateTime(l.date(), l.time());
  }
  // The RDS local time.
  QDateTime lokal() const { return lokal(utc); }
};

// What the decoding reads from the group assembly, which owns both values.
struct TmcEmpfangsZustand {
  RDSUhr uhr;
  int internetIndex = 0;  // replay index of the internet traffic file, 0 when it does not run
};

}  // namespace korvian
