#pragma once

#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "main/mapwindow/traffic_layer/interne_karte_abfrage.h"
#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"
#include "main/mapwindow/view/karten_ebenen.h"

#include <QFontMetricsF>
#include <QSizeF>
#include <QVariant>

#include <map>
#include <memory>

namespace korvian {

// One location of the built-in road map with the next location along its road.
struct StrassenZeile {
  double x1 = 0;  // 1/100000 degree
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  QString nummer;     // road number, without surrounding blanks in towns
  QString name;       // ROADNAME
  QString ortsName;   // FIRST_NAME
  QString typ;        // TYPE
  qint64 untertyp = 0;
  QVariant inPositive;
};

// Draws the rows of one pass of the built-in road map in their order: each segment in its road's
// style, and road-number labels, junction symbols and place names, keeping the last label text
// and the label flag from row to row.
class InterneKartenMaler {
 public:
  InterneKartenMaler(KartenMalKontext& kontext, const VerkehrsZeichenLage& lage);
  ~InterneKartenMaler();
  InterneKartenMaler(const InterneKartenMaler&) = delete;
  InterneKartenMaler& operator=(const InterneKartenMaler&) = delete;

  // True when the row's segment was drawn.
  bool zeichne(const StrassenZeile& zeile);

 private:
  bool schlicht() const { return lage_.GrafikModus >= kSchlichtesZeichnen; }
  BildPunkt pixel(double x, double y) const;
  void linie(BildPunkt p1, BildPunkt p2, const StrassenStil& stil);
  // The label of the row; answers the new last label text.
  QString beschrifte(const StrassenZeile& z, const StrassenStil& stil, const QString& text, BildPunkt p1,
                     BildPunkt p2, double d);
  QString ortsSchritt(const StrassenZeile& z, BildPunkt p1, double d, qreal breiteVorher, const QString& text);
  void ortsSymbol(const StrassenZeile& z, BildPunkt p1, double d);
  // A label font of the map picture's font name: made once per size and pass.
  struct Schrift {
    cFont font;
    QFont qfont;  // as drawn on the map picture
    QFontMetricsF metrik{qfont};
  };
  void setzeSchrift(float groesse);
  QSizeF mass(const QString& text) const;
  // Plain drawing: the text with its top-left corner at `oben`.
  void schlichterText(const QString& text, const QColor& farbe, QPointF oben);

  KartenMalKontext& k_;
  const VerkehrsZeichenLage& lage_;
  const float s_;
  cGraphics g_;
  std::map<float, std::unique_ptr<Schrift>> schriften_;
  const Schrift* schrift_ = nullptr;
  QString letzterText_;
  bool beschriftungsFlag_ = false;
};

}  // namespace korvian
