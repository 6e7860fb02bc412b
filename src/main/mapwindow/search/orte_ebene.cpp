/*
 * Draws the names of populated places straight from the cities database. zeichne opens the
 * database for one drawing and closes it again; zeichneAus queries the view box with the condition
 * from orteFilter and lowers the population bound until something is found. Both return whether a
 * place was drawn.
 */
#include "main/mapwindow/search/orte_ebene.h"

#include "common/run/clock.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/search/orte_datenbank.h"

#include <QFontMetricsF>

#include <cmath>

namespace korvian {

namespace {

constexpr double kKleinsterFaktor = 0.05;

// Coordinates are stored in 1/100000 degree, so 952000 is 9.52 degrees. With s = 10, f = 1 and
// 300000 people the size class is 10, which gives a 12 point font and a dot of radius 7.
void zeichneOrt(KartenMalKontext& k, const QString& name, double lon, double lat, qint64 pop, float f) {
  const float s = k.symbolMass;
  const BildPunkt p = k.ansicht.KoordZuBild(static_cast<float>(lon / 100000), static_cast<float>(lat / 100000),
                                            BildModus::Fensterpixel);
  const float groesse = f * static_cast<float>(orteGroesse(pop));
  QFont schrift = k.maler.font();
  schrift.setPointSizeF(groesse + s / 5);
  k.maler.setFont(schrift);
  const float w = static_cast<float>(QFontMetricsF(schrift).horizontalAdvance(name));
  const double radius = s / 5 + groesse / 2;
  k.maler.setPen(Qt::NoPen);
  k.maler.setBrush(Qt::black);
  k.maler.drawEllipse(QPointF(p.x, p.y), radius, radius);
  // At s = 10 a place needs more than 33333 people for a black name; smaller ones are grey. Above
  // s = 20 the names are black whatever the population.
  const bool gross = s > 20 || 3.0 * static_cast<double>(pop) / s > 10000;
  k.maler.setPen(gross ? QColor(Qt::black) : QColor(100, 100, 100));
  // Centres the name on the point and lifts the baseline by the descent, so the letters end at the
  // point's height.
  k.maler.drawText(QPointF(p.x - w / 2, p.y - QFontMetricsF(schrift).descent()), name);
}

}  // namespace

OrteFilter orteFilter(float s, double m) {
  const QString ppl = QStringLiteral("FC Like 'P' and DSG Like 'PPL*' and POP>?");
  const QString sitz = QStringLiteral("FC Like 'P' and (DSG Like 'PPLA' OR DSG Like 'PPLC') and POP>?");
  const auto fix = [](double v) { return static_cast<qint64>(std::trunc(v)); };
  // No population bound here, so minPop stays empty and m has no effect.
  if (s > 12) return {QStringLiteral("FC Like 'P'"), std::nullopt, 1};
  // At s = 10 the bound is 30 / 10 * 5000 = 15000 for m = 1 and 7500 for m = 0.5.
  if (s > 7) return {ppl, fix(30 / s * 5000 * m), 1};
  if (s > 5) return {ppl, fix(50 / s * 15000 * m), 1};
  if (s > 3) return {sitz, fix(20000 * m), 1};
  if (s > 2.5F) return {sitz, fix(100000 * m), 1};
  if (s > 1.3F) return {sitz, fix(500000 * m), 0.5F};
  return {sitz, fix(4000000 * m), 0.5F};
}

// The bounds are exclusive: 1000 people give 4, 1001 give 6.
int orteGroesse(qint64 pop) {
  if (pop > 1000000) return 12;
  if (pop > 500000) return 11;
  if (pop > 250000) return 10;
  if (pop > 100000) return 9;
  if (pop > 20000) return 8;
  if (pop > 1000) return 6;
  return 4;
}

void OrteEbene::laden() { datenbank_.fensterGeladen(); }

bool OrteEbene::zeichne(KartenMalKontext& kontext) {
  std::optional<dao::Database> db = datenbank_.oeffne();
  if (!db) return false;
  bool gezeichnet = false;
  try {
    gezeichnet = zeichneAus(*db, kontext);
  } catch (const VbError&) {
    // no CITIES1000 table (another file was imported): no city names
  }
  // Reached after a caught error too; the database is opened exclusively and would otherwise stay
  // locked for others.
  db->Close();
  return gezeichnet;
}

bool OrteEbene::zeichneAus(dao::Database& db, KartenMalKontext& kontext) const {
  const SichtBoxRec& sicht = kontext.ansicht.SichtBox;
  const float s = kontext.symbolMass;
  const qint64 start = datenbank_.clock().tickMs();
  for (double m = 1;; m /= 2) {
    const OrteFilter filter = orteFilter(s, m);
    // The values are bound by position, so their order must follow the question marks: west, east,
    // south, north, then the population.
    QVariantList werte{std::llround(sicht.linksOben.lon), std::llround(sicht.rechtsUnten.lon),
                       std::llround(sicht.rechtsUnten.lat), std::llround(sicht.linksOben.lat)};
    if (filter.minPop) werte << *filter.minPop;
    dao::Recordset abfrage = db.OpenRecordset(
        QStringLiteral("SELECT NAME, LONG, LAT, POP FROM [%1] WHERE (LONG>? and LONG<?) and (LAT>? and LAT<?) and %2")
            .arg(QLatin1String(kOrteTabelle), filter.bedingung),
        dao::dbOpenForwardOnly, 0, werte);
    // m runs 1, 1/2, 1/4, 1/8, 1/16; at 1/32 the search gives up. Checking the clock after the
    // query makes a slow query count towards the limit.
    if (m < kKleinsterFaktor || datenbank_.clock().tickMs() - start > kZeitgrenzeMs) return false;
    // From s = 13 on an empty result is final.
    if (s < 13 && abfrage.Eof()) continue;
    bool gezeichnet = false;
    for (; !abfrage.Eof(); abfrage.MoveNext()) {
      const double lon = abfrage.Fields(QStringLiteral("LONG")).Value().toDouble();
      const double lat = abfrage.Fields(QStringLiteral("LAT")).Value().toDouble();
      // Places inside the box of the drawn vector data are skipped.
      if (!ausserhalb(kontext.datenBox, lon, lat)) continue;
      zeichneOrt(kontext, abfrage.Fields(QStringLiteral("NAME")).Value().toString(), lon, lat,
                 abfrage.Fields(QStringLiteral("POP")).Value().toLongLong(), filter.schriftFaktor);
      gezeichnet = true;
    }
    return gezeichnet;
  }
}

}  // namespace korvian
