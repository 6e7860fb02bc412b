/*
 * Computes the figures of the speed display: the corrected speed, its running mean and maximum,
 * and the clock label. Tempostatistik expects speeds that Tachoanzeige has already corrected and
 * holds its counters between calls. The clock label depends on its arguments alone.
 */
#include "main/gps/statistics/display_values.h"

#include <cmath>

namespace korvian {
namespace {

constexpr int kMittelProben = 3000;

}  // namespace

double Tachoanzeige(double s, const Tachoanpassung& anpassung) {
  double anteil = anpassung.bei150 / 150;
  if (s <= 50) {
    anteil = anpassung.bei50 / 50;
  } else if (s <= 100) {
    anteil = anpassung.bei100 / 100;
  }
  return s + s * anteil;
}

void Tempostatistik::aufnehmen(double tachoanzeige) {
  // The count rises before it weighs the old mean, so after a first 50 a sample of 0 gives (2 x 50
  // + 0) / 3 = 33.
  if (TempoMittelAnzahl < kMittelProben) ++TempoMittelAnzahl;
  TempoMittel = TempoMittel == 0
                    ? static_cast<int>(std::nearbyint(tachoanzeige))
                    : static_cast<int>(std::nearbyint((TempoMittelAnzahl * TempoMittel + tachoanzeige) /
                                                      (TempoMittelAnzahl + 1)));
  if (tachoanzeige > TempoMax) TempoMax = tachoanzeige;
}

QString uhrzeitText(const QString& fixZeitText, const QDateTime& jetzt, const QDateTime& fahrzeitStart) {
  const QString sekunden = fixZeitText.section(QLatin1Char(':'), 2, 2);
  if (sekunden != QLatin1String("30") && sekunden != QLatin1String("31") && sekunden != QLatin1String("32")) {
    return fixZeitText;
  }
  // A start after jetzt counts as 0, and whole days drop out. 8731 s give 2 h and 145 % 60 = 25
  // min.
  const qint64 fahrt = std::max<qint64>(0, fahrzeitStart.secsTo(jetzt)) % 86400;
  return QStringLiteral("- %1:%2 -")
      .arg(fahrt / 3600, 2, 10, QLatin1Char('0'))
      .arg(fahrt / 60 % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace korvian
