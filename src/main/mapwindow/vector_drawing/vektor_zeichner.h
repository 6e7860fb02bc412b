#pragma once

#include "common/drawing/font.h"
#include "common/drawing/gdi_types.h"
#include "common/drawing/graphics.h"
#include "main/mapwindow/vector_drawing/beschriftungs_platz.h"
#include "main/mapwindow/vector_drawing/ebenen_bilder.h"
#include "main/mapwindow/vector_drawing/osm_typ.h"
#include "main/mapwindow/vector_drawing/vektor_lage.h"
#include "main/mapwindow/view/karten_ebenen.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvian {

class AktuelleStrasse;

// A way of the vector map with its points in window pixels, ready to be drawn.
struct VektorWeg {
  std::vector<PointF> punkte;
  qint64 wayId = 0;
  qint64 typId = 0;
  OsmTyp typ;
  Strassenmerkmale merkmale;
  int level = 0;
  float breite = 1;  // pen width
  int ebene = 0;     // layer bitmap, within lo..hi
  QColor farbe;
  QString name;
  QString nummer;  // road number
};

// A place node of the vector map.
struct VektorOrt {
  QPointF pixel;
  QString text;
  float groesse = 0;
  int stufe = 0;  // its level: the lower, the farther out it is shown
  QColor farbe;   // with alpha
  bool punkt = false;
  bool hausnummer = false;
};

// One drawing of a vector renderer: the layer bitmaps of its zoom (kept by the renderer between
// drawings), the ways, labels, places, POIs and route points drawn onto them, and the bitmaps
// composited at the end.
class VektorZeichner {
 public:
  VektorZeichner(KartenMalKontext& kontext, const VektorLage& lage, EbenenBilder& ebenen);
  VektorZeichner(const VektorZeichner&) = delete;
  VektorZeichner& operator=(const VektorZeichner&) = delete;

  const EbenenBereich& bereich() const { return bereich_; }
  int zoom() const { return zoom_; }
  float symbolMass() const { return s_; }
  // The layer of a style clamped into lo..hi.
  int geklemmt(int ebene) const;

  // A finished way of two points or more, in its style, labelled when the label conditions hold
  // (those of the last way of a table when letzter); the current road takes its points as path.
  void wegFertig(VektorWeg& weg, const OsmStil& stil, bool letzter, AktuelleStrasse& strasse);
  void zeichneWeg(VektorWeg weg);
  // Its name and road-number shield along its segments.
  void beschrifte(const VektorWeg& weg);
  // A place read, drawn with the others by zeichneOrte.
  void merkeOrt(VektorOrt ort) { orte_.push_back(std::move(ort)); }
  // Draws the places noted, those of lower level first and of one level the larger first, so
  // that they win the room; each is left out, dot and name, where it would cover a place drawn
  // before.
  void zeichneOrte();
  // A POI: its icon (name with "#1") and, close up, its name. False when it was left out: it
  // would cover a label or symbol drawn before, or no icon could be loaded.
  bool zeichnePoi(QPointF pixel, int poiId, const QString& iconName, const QString& poiInfo, const QString& name);
  void zeichneRoutenpunkt(QPointF pixel, const QString& text);

  // Draws the layers from the first used one up to hi onto the window's picture.
  void zusammensetzen();
  // The place names, road-number shields, road names and POIs drawn so far.
  const std::vector<Beschriftung>& beschriftungen() const { return platz_.alle(); }

 private:
  struct Schild {
    QString nummer;
    QPointF zuletzt;
    int anzahl = 1;
  };

  cGraphics& ebene(int index);
  void linie(int ebene, qint32 farbe, float breite, const VektorWeg& weg, qint32 caps);
  void zeichneFeldweg(const VektorWeg& weg, float w, int flagge);
  void zeichneOrt(const VektorOrt& ort);
  Schild* schildFuer(const QString& nummer, bool& ohneLabel);
  void setzeSchrift(float groesse);
  // The label font "Arial" at a size.
  const cFont& schrift(float groesse);

  KartenMalKontext& kontext_;
  const VektorLage& lage_;
  int zoom_;
  float s_;
  float w_;
  float h_;
  EbenenBereich bereich_;
  EbenenBilder& ebenen_;
  std::vector<Schild> schilder_;
  std::vector<VektorOrt> orte_;
  BeschriftungsPlatz platz_;
  float schriftGroesse_ = 8.25F;
  float tw_ = 0;
  float th_ = 0;
  int pfadNummer_ = 0;
  cFont font_;
};

}  // namespace korvian
