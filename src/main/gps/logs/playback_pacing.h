#pragma once

#include "main/gps/logs/log_lines.h"
#include "main/gps/nmea/nmea_buffer.h"

#include <QByteArray>

#include <optional>

namespace korvian {

// Feeds a played-back log into the receive buffer at the pace of the log's seconds: the lines
// of one second go in at once, and the first line of the next second waits until its time has
// come. At factor 10 each log second takes one second, at 20 two, at 0 none (as fast as the
// loop calls).
class LogWiedergabe {
 public:
  explicit LogWiedergabe(NmeaLogZeilen& zeilen) : zeilen_(zeilen) {}

  // One call of the loop at tick count `jetztMs`; `faktor` 0..20 (`WiedergabeFaktor`).
  void lesen(qint64 jetztMs, double faktor, NmeaPuffer& puffer);
  // No line is left.
  bool amEnde();

  // The buffer takes no further line while it holds more than this.
  static constexpr qsizetype kPufferVoll = 1099;

 private:
  // A line's time in seconds of the day (field 1 of GGA, RMC, GNS and ZDA, field 5 of GLL);
  // none for a line without one.
  static std::optional<int> sekundeDerZeile(const QByteArray& zeile);
  void neueSekunde(qint64 jetztMs, double faktor);

  NmeaLogZeilen& zeilen_;
  std::optional<QByteArray> vorgelesen_;
  std::optional<int> sekunde_;   // `WiedergabeSekunde`
  qint64 takt_ = 0;              // `WiedergabeTakt`
};

}  // namespace korvian
