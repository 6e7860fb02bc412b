/*
 * Draws a straight arrow from the current fix to the destination over the map. Both ends are
 * converted to window pixels in each call, so the line follows the referenced position and
 * destination as well as the view.
 */
#include "main/mapwindow/guidance/ziel_linie.h"

#include "common/drawing/gdi_types.h"
#include "common/drawing/graphics.h"
#include "main/shell/gps_values/gps_fix.h"

#include <cmath>

namespace korvian {

bool ZielLinie::zeichne(KartenMalKontext& k) {
  const BildPunkt von =
      k.ansicht.KoordZuBild(static_cast<float>(fix_.Laenge), static_cast<float>(fix_.Breite), BildModus::Fensterpixel);
  const BildPunkt bis =
      k.ansicht.KoordZuBild(ziel_.Laenge, static_cast<float>(ziel_.Breite.toDouble()), BildModus::Fensterpixel);
  cGraphics g;
  g.CreateFromHdc(&k.maler);
  // The pen width grows with the symbol size from a base of 5.
  g.DrawLineCaps(static_cast<qint32>(0x77781E78u), LineCapRound, LineCapArrowAnchor, 5 + k.symbolMass / 20,
                 static_cast<qint32>(std::lround(von.x)), static_cast<qint32>(std::lround(von.y)),
                 static_cast<qint32>(std::lround(bis.x)), static_cast<qint32>(std::lround(bis.y)), true);
  g.Dispose();
  return true;
}

}  // namespace korvian
