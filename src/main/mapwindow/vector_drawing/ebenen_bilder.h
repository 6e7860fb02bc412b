#pragma once

#include "common/drawing/bitmap.h"
#include "common/drawing/graphics.h"

#include <array>
#include <memory>

namespace korvian {

// The layer bitmaps of a vector renderer, kept from one drawing to the next: each is a whole
// window of pixels, and clearing one costs far less than making it afresh for every frame.
// A layer is cleared when a drawing first uses it; only the layers used are composited.
class EbenenBilder {
 public:
  static constexpr int kAnzahl = 9;

  // Starts a drawing: no layer is used yet (graphics a broken drawing left open are released).
  void neueZeichnung();
  // The graphics of layer `index` (0..kAnzahl-1) for this drawing, cleared to transparent at its
  // first use; the bitmap is made again when the window's size changed.
  cGraphics& ebene(int index, qint32 breite, qint32 hoehe, qint32 qualitaet);
  // Draws the layers used in this drawing, from `erste` to `letzte`, onto the target in that
  // order, and ends the drawing.
  void zusammensetzen(cGraphics& ziel, int erste, int letzte);

 private:
  struct Ebene {
    cBitmap bild;
    cGraphics grafik;
    bool benutzt = false;
  };

  std::array<std::unique_ptr<Ebene>, kAnzahl> ebenen_;
};

}  // namespace korvian
