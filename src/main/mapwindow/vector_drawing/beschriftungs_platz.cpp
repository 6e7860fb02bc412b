/*
 * Tests a new label's area against the stored ones by box and polygon, and for shields and road
 * names also by the distance between the box centres. A label counts in later tests only once it
 * was passed to belege(), as frei() stores nothing.
 */
#include "main/mapwindow/vector_drawing/beschriftungs_platz.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>

namespace korvian {

namespace {

bool strassenBeschriftung(BeschriftungsArt art) {
  return art == BeschriftungsArt::Schild || art == BeschriftungsArt::Name;
}

bool ueberdeckt(const QPolygonF& a, const QRectF& aBox, const QPolygonF& b) {
  // The box test is cheap and spares distant labels the polygon test.
  return aBox.intersects(b.boundingRect()) && a.intersects(b);
}

}  // namespace

bool BeschriftungsPlatz::frei(BeschriftungsArt art, const QString& text, const QPolygonF& flaeche) const {
  const QRectF box = flaeche.boundingRect();
  return std::none_of(alle_.begin(), alle_.end(), [&](const Beschriftung& da) {
    if (ueberdeckt(flaeche, box, da.flaeche)) return true;
    return strassenBeschriftung(art) && da.art == art && da.text == text &&
           QLineF(box.center(), da.flaeche.boundingRect().center()).length() < abstandGleicher_;
  });
}

void BeschriftungsPlatz::belege(BeschriftungsArt art, const QString& text, const QPolygonF& flaeche) {
  alle_.push_back({art, text, flaeche});
}

}  // namespace korvian
