#pragma once

// What one drawing of the turn-by-turn overlay works with; shared by its two source files.
#include "common/drawing/font.h"
#include "common/drawing/gdi_types.h"
#include "common/drawing/graphics.h"
#include "main/mapwindow/guidance/routen_overlay.h"

namespace korvian {

// The surface, the base font, the picture size and the top (T) and bottom (B) cursors.
struct RoutenOverlay::Zeichnung {
  cGraphics g;
  cFont schrift;
  float W = 0;
  float H = 0;
  float T = 0;
  float B = 0;
  // Height of the text laid out in `breite` (the full width unless given): a line drawn
  // narrower than the picture wraps sooner.
  float hoehe(const QString& text, float breite = 0) {
    RectF r;
    qint32 zeichen = 0, zeilen = 0;
    g.MeasureString(text, schrift, r, zeichen, zeilen, 0, 0, 0, 0, static_cast<qint32>(breite > 0 ? breite : W), 0);
    return r.Height;
  }
};

}  // namespace korvian
