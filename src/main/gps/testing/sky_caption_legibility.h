#pragma once

// Whether a satellite's name in the sky view's picture reads, whatever lies under it.

#include "main/gps/ui/gauges.h"
#include "main/gps/ui/picture_box.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace korvian::testing {

// A name stands out well enough from this share on: with its edge the names of a crowded sky keep
// more than 0.55, without it hardly 0.35 beside a yellow or grey disc.
inline constexpr double kLegibleContrast = 0.5;

// How well the written name `b` stands out in the sky view's picture `bild` of `kasten`: the
// least difference in brightness between the fore colour and a pixel right beside the name's
// strokes, as a share of the difference between the fore colour and the edge colour (1 where
// only the edge lies beside the strokes; a bright disc or ring beside them gives little). 0 when
// the name has no strokes to tell.
inline double nameContrast(const QImage& bild, const Instrumentkasten& kasten, const SatellitenBeschriftung& b) {
  Bildkasten allein(kasten.breite, kasten.hoehe, kasten.schrift, 0x000000);
  allein.text(b.name, b.nameFeld.left(), b.nameFeld.top(), 0xFFFFFF, false, b.namePunkte);
  const QImage strokes = allein.bild();
  const auto brightness = [](QColor c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
  const auto colour = [](qint32 windows) {
    return QColor(windows & 0xFF, (windows >> 8) & 0xFF, (windows >> 16) & 0xFF);
  };
  const double fore = brightness(colour(kasten.vordergrund));
  const double span = std::abs(fore - brightness(colour(beschriftungsRand(kasten.vordergrund))));
  // A pixel at least half covered by the strokes, and one hardly touched by them.
  const auto coverage = [&](int x, int y) { return strokes.valid(x, y) ? qRed(strokes.pixel(x, y)) : 0; };
  double least = 1;
  bool anyStroke = false;
  for (int y = 0; y < strokes.height(); ++y) {
    for (int x = 0; x < strokes.width(); ++x) {
      if (coverage(x, y) < 128) continue;
      anyStroke = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (!bild.valid(x + dx, y + dy) || coverage(x + dx, y + dy) >= 32) continue;
          least = std::min(least, std::abs(fore - brightness(bild.pixelColor(x + dx, y + dy))) / span);
        }
      }
    }
  }
  return anyStroke ? least : 0;
}

// The used satellites in view whose names the sky view of `kasten` leaves out although no used
// satellite's name stands in their place: their places went to satellites not used.
inline QStringList usedNamesGivenAway(const Instrumentkasten& kasten, const SatellitenEinstellungen& einstellungen,
                                      const SatTabelle& sky) {
  const std::vector<SatellitenBeschriftung> written = satellitenBeschriftungen(kasten, einstellungen, sky);
  if (written.empty()) return {};
  const double cx = kasten.breite / 2;
  const double cy = kasten.hoehe / 2;
  const double perDegree = (0.9 * std::min(cx, cy) - cx / 50) / 90;
  const Textmass measure(kasten.schrift);
  constexpr double kGap = 30;  // two pixels between two captions
  QStringList givenAway;
  for (const Satellit& sat : sky.eintraege()) {
    if (!sat.sichtbar || !sat.platziert || !sat.genutzt) continue;
    const auto itsOwn = [&](const SatellitenBeschriftung& b) { return b.satellit == &sat; };
    if (std::any_of(written.begin(), written.end(), itsOwn)) continue;
    const double a = sat.azimut * std::numbers::pi / 180;
    const double fromZenith = (sat.hoehe - 90) * perDegree;
    const QPointF centre(cx + std::sin(a) * fromZenith, cy - std::cos(a) * fromZenith);
    const QString name = satellitenName(sat);
    const double w = measure.breite(name, false, written.front().namePunkte);
    const double h = measure.hoehe(false, written.front().namePunkte);
    const QRectF place = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h).adjusted(-kGap, -kGap, kGap, kGap);
    const bool forUsed = std::any_of(written.begin(), written.end(), [&](const SatellitenBeschriftung& b) {
      return b.satellit->genutzt && (b.nameFeld.intersects(place) || b.zusatzFeld.intersects(place));
    });
    if (!forUsed) givenAway << name;
  }
  return givenAway;
}

}  // namespace korvian::testing
