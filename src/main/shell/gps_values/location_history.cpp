/*
 * Turns location reports into NMEA sentences, so that they can go the same way as a receiver's
 * data. Each new report shifts a window of three columns. The accuracy of the two older columns
 * decides whether distance, speed and course are worked out or stay 0. Speed comes from the last
 * two distances over the time between the oldest and the newest column. startwerte() has to run
 * before the first report of a connection, or columns of the previous one would count.
 */
#include "main/shell/gps_values/location_history.h"

#include "common/geo/distance.h"
#include "common/geo/navigation.h"
#include "common/vb/vb_format.h"
#include "main/shell/gps_values/nmea_checksum.h"

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

constexpr double kKnotenInKmh = 1.852;
constexpr double kTempoGrenze = 2000.0;
// In metres: a column with a larger error radius blocks speed and course. The start radius lies
// far above it on purpose.
constexpr double kGenauBisMeter = 50.0;
constexpr double kStartRadius = 1000.0;

void zahl(QByteArray& ziel, double wert, const char* muster) {
  ziel.append(Format(wert, QString::fromLatin1(muster)).toLatin1());
}

// Degrees and minutes as dddmm.mmm: the minutes are rounded to three decimals first, and
// minutes that round to 60 carry into the degrees.
double gradMinuten(double grad) {
  // Works on the absolute value, as the hemisphere letter carries the sign. For 7.999995 degrees
  // the minutes are 59.9997, which round to 60.000 and carry, giving 800.0 rather than 760.0.
  double ganzeGrad = std::trunc(std::abs(grad));
  double minuten = std::round((std::abs(grad) - ganzeGrad) * 60.0 * 1000.0) / 1000.0;
  if (minuten >= 60.0) {
    minuten -= 60.0;
    ganzeGrad += 1.0;
  }
  return ganzeGrad * 100.0 + minuten;
}

QString uhrzeit(const QDateTime& zeit) { return zeit.toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

QByteArray standortGGA(const StandortBericht& bericht, int status) {
  QByteArray satz("$GPGGA,");
  satz.append(bericht.zeitstempel.toString(QStringLiteral("hhmmss")).toLatin1());
  satz.append(',');
  zahl(satz, gradMinuten(bericht.breite), "0000.000");
  satz.append(bericht.breite > 0 ? ",N," : ",S,");
  zahl(satz, gradMinuten(bericht.laenge), "00000.0000");
  satz.append(bericht.laenge > 0 ? ",E," : ",W,");
  satz.append(status == Standortdienst::kLaeuft ? "1," : "0,");
  satz.append(bericht.hoehe != 0 ? "04," : "02,");
  // The error radius in metres stands in for the dilution of precision: 25 m is written as 2.5.
  zahl(satz, bericht.fehlerRadius / 10.0, "0.0");
  satz.append(',');
  zahl(satz, bericht.hoehe, "000");
  satz.append(",M,0,0,0,0");
  return SystemAPI::nmeaSentence(satz);
}

// The oldest column needs no reset, because the next report shifts it out. With the two large
// radii, the third report is the first that can give a speed.
void StandortVerlauf::startwerte() {
  spalten_[2].zeit = QDateTime();
  spalten_[1].fehlerRadius = kStartRadius;
  spalten_[2].fehlerRadius = kStartRadius;
}

bool StandortVerlauf::istNeu(const QDateTime& zeitstempel) const {
  return zeitstempel.isValid() && (!spalten_[2].zeit.isValid() || zeitstempel > spalten_[2].zeit);
}

QByteArray StandortVerlauf::nehmen(const StandortBericht& bericht, int status, bool pufferLeer) {
  const QByteArray gga = standortGGA(bericht, status);
  QByteArray ausgabe = pufferLeer ? gga.repeated(3) : gga;

  bool genau = status == Standortdienst::kLaeuft;
  spalten_[0] = spalten_[1];
  spalten_[1] = spalten_[2];
  // Checked after the shift, so these are the two reports before the new one. The new report's own
  // radius first counts when the next one comes.
  if (spalten_[0].fehlerRadius > kGenauBisMeter || spalten_[1].fehlerRadius > kGenauBisMeter) {
    genau = false;
  }
  Spalte& neu = spalten_[2];
  neu.zeit = bericht.zeitstempel;
  neu.breite = bericht.breite;
  neu.laenge = bericht.laenge;
  neu.fehlerRadius = bericht.fehlerRadius;
  // A report before this one is what counts, wherever on the globe it lies.
  neu.entfernung = genau && spalten_[1].zeit.isValid()
                       ? SystemAPI::Entfernung(spalten_[1].breite, spalten_[1].laenge,
                                               bericht.breite, bericht.laenge)
                       : 0.0;

  double v = genau && spalten_[0].zeit.isValid() ? tempo() : 0.0;
  int kurs = 0;
  if (v > 0) {
    // The cap applies only to the sentence; the column keeps the uncapped value that tempo()
    // stored.
    v = std::min(v, kTempoGrenze);
    kurs = Navigation::Kurs(spalten_[0].breite, spalten_[0].laenge, bericht.breite,
                            bericht.laenge)
               .value_or(0);
  } else {
    v = 0;
  }
  QByteArray vtg("$GPVTG,");
  zahl(vtg, kurs, "000.0");
  vtg.append(",T,");
  // The same course goes into the true and the magnetic field; no declination is applied.
  zahl(vtg, kurs, "000.0");
  vtg.append(",M,");
  zahl(vtg, v / kKnotenInKmh, "000.0");
  vtg.append(",N,");
  zahl(vtg, v, "000.0");
  vtg.append(",K,D");
  ausgabe.append(SystemAPI::nmeaSentence(vtg));
  return ausgabe;
}

double StandortVerlauf::tempo() {
  Spalte& vorher = spalten_[1];
  Spalte& neu = spalten_[2];
  // Exactly two seconds after the previous report by the clock, milliseconds ignored: distance and
  // speed are carried over instead of calculated.
  if (vorher.zeit.isValid() && uhrzeit(vorher.zeit.addSecs(2)) == uhrzeit(neu.zeit)) {
    neu.entfernung = vorher.entfernung;
    neu.tempo = vorher.tempo;
    return vorher.tempo;
  }
  const double strecke = vorher.entfernung + neu.entfernung;
  // Minutes and seconds of the span; whole hours do not count.
  const qint64 sekunden =
      std::llround(spalten_[0].zeit.msecsTo(neu.zeit) / 1000.0) % 3600;
  // Two distances of 0.03 km over 2 s give 0.06 * 3600 / 2 = 108 km/h. A span of 0 s gives 0
  // instead of a division by zero.
  const double v = sekunden != 0 ? strecke * 3600.0 / static_cast<double>(sekunden) : 0.0;
  neu.tempo = v;
  const double d0 = spalten_[0].entfernung;
  const double d1 = vorher.entfernung;
  // The two earlier distances are alike and the new one is about double. The shifted time leaves
  // this result alone, but lengthens the next span by a second, when this column is the oldest.
  if (std::abs(d0 - d1) < 0.01 && neu.entfernung > 0 && neu.entfernung > 1.6 * d1 &&
      neu.entfernung < 2.5 * d1) {
    // A report was missed between the two.
    vorher.zeit = vorher.zeit.addSecs(-1);
  }
  return v;
}

bool StandortVerlauf::genauigkeitNachholen() {
  if (spalten_[2].breite == spalten_[1].breite) return false;
  // Making the latitudes equal lets the request go out once: further calls return false until
  // another report changes the newest latitude.
  spalten_[1].breite = spalten_[2].breite;
  return true;
}

}  // namespace korvian
