#pragma once

#include <QDateTime>
#include <QString>

namespace korvian {

// The speedometer's excess at 50, 100 and 150 km/h (values 205, 206, 207).
struct Tachoanpassung {
  double bei50 = 0;
  double bei100 = 0;
  double bei150 = 0;
};

// The display speed: s plus the excess of its band as a share of the band's speed.
double Tachoanzeige(double geschwindigkeit, const Tachoanpassung& anpassung);

// Mean and highest display speed of the connection: the mean counts every evaluated sentence,
// up to 3000 samples and then as a slowly moving average.
struct Tempostatistik {
  int TempoMittel = 0;
  int TempoMittelAnzahl = 0;
  double TempoMax = 0;

  void aufnehmen(double tachoanzeige);
  void zuruecksetzen() { *this = {}; }
};

// The clock label: the fix time, but at seconds 30 to 32 the trip time "- hh:nn -".
QString uhrzeitText(const QString& fixZeitText, const QDateTime& jetzt, const QDateTime& fahrzeitStart);

}  // namespace korvian
