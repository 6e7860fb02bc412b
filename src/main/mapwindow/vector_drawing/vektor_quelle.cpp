/*
 * Common steps for drawing vector maps from database rows: running a step under an error handler,
 * turning coordinates into pixels, building box queries, and walking result rows to hand POIs and
 * route points to the painter. Coordinates come in as 1/100000 degree and are divided down to
 * degrees just before the view transforms them. The clause of boxKlausel and the values of
 * boxWerte form a pair whose order must agree.
 */
#include "main/mapwindow/vector_drawing/vektor_quelle.h"

#include "common/vb/vb_error.h"
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"
#include "main/shell/notices/notice_sink.h"

#include <algorithm>
#include <cmath>

namespace korvian {

// Only VbError is caught; other exceptions pass through. When the handler returns true, the rest
// of the failed step is lost, as the exception has already left it. Whoever runs the steps has to
// catch VektorAbbruch.
void vektorSchritt(const std::function<void()>& schritt, const std::function<bool(const VbError&)>& handler) {
  try {
    schritt();
  } catch (const VbError& e) {
    if (!handler(e)) throw VektorAbbruch{};
  }
}

bool zeigt(const KartenRecord& karte, OsmSchalter schalter) {
  switch (schalter) {
    case OsmSchalter::Strassen:
      return karte.ShowStreet;
    case OsmSchalter::Flaechen:
      return karte.ShowAreas;
    case OsmSchalter::Andere:
      return karte.ShowOther;
  }
  return false;
}

// Latitude grows northward, so the upper edge takes the maximum and the lower one the minimum. The
// box must not start at zeros: for a point at 951000 the west edge would stay at 0.
void erweitere(DatenBoxRec& box, double lon, double lat) {
  box.linksOben.lon = std::min(box.linksOben.lon, lon);
  box.linksOben.lat = std::max(box.linksOben.lat, lat);
  box.rechtsUnten.lon = std::max(box.rechtsUnten.lon, lon);
  box.rechtsUnten.lat = std::min(box.rechtsUnten.lat, lat);
}

SchnellePixel::SchnellePixel(const KartenAnsicht& ansicht) : ansicht_(ansicht) {
  const KartenRecord& r = ansicht.aktuelleKarte();
  // A span of 0 gives the factor 0 instead of a division by zero. Both factors are worked out
  // once, so after a change of the map record a new object is needed.
  faktorY_ = r.LatSpanne != 0 ? r.YSpanne / r.LatSpanne : 0;
  faktorX_ = r.LonSpanne != 0 ? r.XSpanne / r.LonSpanne : 0;
}

QPointF SchnellePixel::operator()(double lon, double lat) const {
  const BildPunkt p = ansicht_.KoordZuBildSchnell(static_cast<float>(lon / 100000), static_cast<float>(lat / 100000),
                                                  faktorY_, faktorX_);
  return {p.x, p.y};
}

QPointF fensterPixel(KartenAnsicht& ansicht, double lon, double lat) {
  const BildPunkt p = ansicht.KoordZuBild(static_cast<float>(lon / 100000), static_cast<float>(lat / 100000),
                                          BildModus::Fensterpixel);
  return {p.x, p.y};
}

QString boxKlausel() { return QStringLiteral("(Lon between ? and ?) and (Lat between ? and ?)"); }

// Low before high in each pair, longitude first, to match the placeholders of boxKlausel.
QVariantList boxWerte(qint64 west, qint64 ost, qint64 sued, qint64 nord) { return {west, ost, sued, nord}; }

QVariantList sichtWerte(const SichtBoxRec& s) {
  // Corners (951000, 4716000) and (954000, 4713000) give 951000, 954000, 4713000, 4716000.
  return boxWerte(std::llround(s.linksOben.lon), std::llround(s.rechtsUnten.lon), std::llround(s.rechtsUnten.lat),
                  std::llround(s.linksOben.lat));
}

void zeichnePois(dao::Recordset rs, VektorZeichner& z, const PoiFilter& pois, bool deutsch,
                 const std::function<QPointF(double, double)>& pixel) {
  for (; !rs.Eof(); rs.MoveNext()) {
    const int poiId = rs.Fields(QStringLiteral("POIID")).toInt();
    const std::optional<QString> icon = pois.icon(poiId);
    // No icon means that the filter hides this kind; the loop header still moves on to the next
    // row.
    if (!icon) continue;
    z.zeichnePoi(pixel(rs.Fields(QStringLiteral("Lon")).toDouble(), rs.Fields(QStringLiteral("Lat")).toDouble()), poiId,
                 *icon, rs.Fields(QStringLiteral("POIInfo")).toString(),
                 poiName(rs.Fields(QStringLiteral("POIName")).toString(), deutsch));
  }
}

void zeichneRoutenpunkte(dao::Database& db, VektorZeichner& z, KartenAnsicht& ansicht) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [Nav] Where Status=20"), dao::dbOpenForwardOnly);
  for (; !rs.Eof(); rs.MoveNext()) {
    z.zeichneRoutenpunkt(fensterPixel(ansicht, rs.Fields(QStringLiteral("Lon")).toDouble(),
                                      rs.Fields(QStringLiteral("Lat")).toDouble()),
                         QStringLiteral(" (%1/%2)").arg(rs.Fields(QStringLiteral("Anweisung")).toString(),
                                                       rs.Fields(QStringLiteral("NodeID")).toString()));
  }
}

void FehlerHinweise::melde(int nummer, const QString& beschreibung) {
  // Only the last description is remembered: A, A, B, A gives three notices. A new number with the
  // same text gives none, nor does an empty text at the start.
  if (beschreibung == zuletzt_) return;
  zuletzt_ = beschreibung;
  hinweise_.Hinweis(vorsatz_ + beschreibung + QLatin1Char('(') + QString::number(nummer) + QLatin1Char(')'), 0, true,
                    120);
}

}  // namespace korvian
