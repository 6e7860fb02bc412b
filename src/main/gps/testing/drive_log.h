/*
 * Turns recorded track points into NMEA text and gives a second route to the distance they cover.
 * gpxPunkte reads the points, and fahrtLog writes three sentences for each one through koordinate.
 * haversineKm works on the same points directly, so a distance it gives owes nothing to the
 * sentence text or its rounding.
 */
#pragma once

// Drive logs for the log evaluation's tests: the points of a GPX track as GGA, RMC and VTG
// sentences, and an independent distance to check against.

#include "main/shell/gps_values/nmea_checksum.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace korvian::testing {

// Signed decimal degrees, north and east positive, with the height as the GPX `ele` gives it.
struct Punkt {
  double breite;
  double laenge;
  double hoehe;
};

// A file that does not open gives no points; a point without `ele` keeps height 0.
inline std::vector<Punkt> gpxPunkte(const QString& pfad) {
  std::vector<Punkt> punkte;
  QFile datei(pfad);
  if (!datei.open(QIODevice::ReadOnly)) return punkte;
  QXmlStreamReader xml(&datei);
  while (xml.readNextStartElement() || !xml.atEnd()) {
    if (xml.isStartElement() && xml.name() == QLatin1String("trkpt")) {
      Punkt p{xml.attributes().value("lat").toDouble(), xml.attributes().value("lon").toDouble(), 0};
      // Each child must be read to its end tag, because this loop stops at the first end tag it
      // meets and takes it for the point's own.
      while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("ele")) p.hoehe = xml.readElementText().toDouble();
        else xml.skipCurrentElement();
      }
      punkte.push_back(p);
    } else if (!xml.isStartElement()) {
      xml.readNext();
    }
  }
  return punkte;
}

// Great-circle distance on the evaluation's sphere, written out independently.
inline double haversineKm(const Punkt& a, const Punkt& b) {
  constexpr double kRad = M_PI / 180;
  const double dLat = (b.breite - a.breite) * kRad;
  const double dLon = (b.laenge - a.laenge) * kRad;
  const double h = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(a.breite * kRad) * std::cos(b.breite * kRad) * std::pow(std::sin(dLon / 2), 2);
  // One degree of latitude comes to about 111.32 km on this radius.
  return 2 * 6378.388 * std::asin(std::sqrt(h));
}

// Degrees and minutes split by a comma, the sign moved into `seite`: -0.1278 with three places
// gives "000,07.66800" and `minus`.
inline QByteArray koordinate(double grad, int stellen, char plus, char minus, char& seite) {
  seite = grad < 0 ? minus : plus;
  grad = std::abs(grad);
  const int ganz = static_cast<int>(grad);
  return QByteArray::number(ganz).rightJustified(stellen, '0') + "," +
         QByteArray::number((grad - ganz) * 60, 'f', 5).rightJustified(8, '0');
}

// A drive log: GGA, RMC and VTG with a fix every `takt` seconds from `start` on.
inline QByteArray fahrtLog(const std::vector<Punkt>& punkte, QTime start, int takt, double kmh) {
  QByteArray log;
  QDate datum(2026, 5, 2);
  QTime zeit = start;
  for (const Punkt& p : punkte) {
    char ns = 'N';
    char ew = 'E';
    QByteArray breite = koordinate(p.breite, 2, 'N', 'S', ns);
    QByteArray laenge = koordinate(p.laenge, 3, 'E', 'W', ew);
    // NMEA wants degrees and minutes run together: "51,30.00000" becomes "5130.00000".
    breite.replace(',', "");
    laenge.replace(',', "");
    const QByteArray t = zeit.toString("HHmmss").toLatin1() + ".00";
    log += SystemAPI::nmeaSentence("$GPGGA," + t + "," + breite + "," + ns + "," + laenge + "," + ew +
                                   ",1,08,1.0," + QByteArray::number(p.hoehe, 'f', 1) + ",M,47.0,M,,");
    log += SystemAPI::nmeaSentence("$GPRMC," + t + ",A," + breite + "," + ns + "," + laenge + "," + ew + "," +
                                   QByteArray::number(kmh / 1.852, 'f', 2) + ",90.0," +
                                   datum.toString("ddMMyy").toLatin1() + ",,,A");
    log += SystemAPI::nmeaSentence("$GPVTG,90.0,T,,M," + QByteArray::number(kmh / 1.852, 'f', 2) + ",N," +
                                   QByteArray::number(kmh, 'f', 2) + ",K,A");
    const QTime naechste = zeit.addSecs(takt);
    // QTime wraps at midnight, so an earlier time means a new day: 23:59:50 plus 20 s is 00:00:10.
    // This needs a `takt` shorter than a day.
    if (naechste < zeit) datum = datum.addDays(1);
    zeit = naechste;
  }
  return log;
}

}  // namespace korvian::testing
