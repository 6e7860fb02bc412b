#pragma once

#include "platform/location/location_service.h"

#include <QByteArray>
#include <QDateTime>

#include <array>

namespace korvian {

// The GGA sentence of a report, with checksum and CR LF. `status` (of the location service)
// gives the fix quality.
QByteArray standortGGA(const StandortBericht& bericht, int status);

// The last three location reports (`StandortVerlauf`): it turns each new report into the
// sentences the GPS loop evaluates, a GGA and a VTG with speed and course from the reports.
class StandortVerlauf {
 public:
  // The start values of a new connection: no report yet, and the two newest columns
  // inaccurate so that the first two reports never count for speed.
  void startwerte();

  // Whether `zeitstempel` is later than the newest report taken.
  bool istNeu(const QDateTime& zeitstempel) const;

  // Takes a new report and returns what goes into the receive buffer: the GGA (three times when
  // the buffer is empty, so the evaluation has a sentence to frame at once) and the VTG.
  QByteArray nehmen(const StandortBericht& bericht, int status, bool pufferLeer);

  double neuesteBreite() const { return spalten_[2].breite; }
  // While no new report comes: when the newest latitude differs from the one before, the
  // one before takes it and the source is to be asked for its best accuracy (true).
  bool genauigkeitNachholen();

 private:
  struct Spalte {
    QDateTime zeit;           // invalid: no report
    double breite = 0;
    double laenge = 0;
    double entfernung = 0;    // km from the report before
    double fehlerRadius = 0;  // m
    double tempo = 0;         // km/h
  };

  double tempo();

  std::array<Spalte, 3> spalten_{};  // 0 the oldest, 2 the newest
};

}  // namespace korvian
