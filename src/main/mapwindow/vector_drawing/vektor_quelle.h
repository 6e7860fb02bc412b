#pragma once

#include "main/mapwindow/vector_drawing/osm_typ.h"
#include "main/mapwindow/view/karten_ebenen.h"
#include "platform/dao/handles/dao.h"

#include <QPointF>
#include <QString>
#include <QVariantList>

#include <functional>

namespace korvian {

class DebugLog;
class VbError;
class NoticeSink;
class PoiFilter;
class VektorZeichner;

// A drawing ended by an error its handler does not pass.
struct VektorAbbruch {};

// Runs one step of a drawing. An error goes to the handler: on false the drawing ends
// (VektorAbbruch), else the next step runs.
void vektorSchritt(const std::function<void()>& schritt, const std::function<bool(const VbError&)>& handler);

// Whether the map record shows ways of a style's switch.
bool zeigt(const KartenRecord& karte, OsmSchalter schalter);

// Widens the drawn-data box to a point (1/100000 degree).
void erweitere(DatenBoxRec& box, double lon, double lat);

// The fast transform of the current map record: 1/100000 degree to window pixels.
class SchnellePixel {
 public:
  explicit SchnellePixel(const KartenAnsicht& ansicht);
  QPointF operator()(double lon, double lat) const;

 private:
  const KartenAnsicht& ansicht_;
  float faktorY_;
  float faktorX_;
};

// The window pixel of a point by the full transform.
QPointF fensterPixel(KartenAnsicht& ansicht, double lon, double lat);

// The clause and values of a box query: "(Lon between ? and ?) and (Lat between ? and ?)".
QString boxKlausel();
QVariantList boxWerte(qint64 west, qint64 ost, qint64 sued, qint64 nord);
// The values of the exact view.
QVariantList sichtWerte(const SichtBoxRec& sicht);

// The POIs of a query (POIID, Lon, Lat, POIName, POIInfo) that the POI tree shows.
void zeichnePois(dao::Recordset rs, VektorZeichner& z, const PoiFilter& pois, bool deutsch,
                 const std::function<QPointF(double, double)>& pixel);
// The debug points of the route search (Nav rows of Status 20).
void zeichneRoutenpunkte(dao::Database& db, VektorZeichner& z, KartenAnsicht& ansicht);

// The notices of a drawing's errors: one per distinct description, of category 0 with sound.
class FehlerHinweise {
 public:
  FehlerHinweise(NoticeSink& hinweise, QString vorsatz) : hinweise_(hinweise), vorsatz_(std::move(vorsatz)) {}
  void melde(int nummer, const QString& beschreibung);

 private:
  NoticeSink& hinweise_;
  QString vorsatz_;  // "OSM Error -> " and the like
  QString zuletzt_;
};

}  // namespace korvian
