/*
 * Hands out one graphics object per layer and later draws the used layers onto a target in index
 * order. The flag `benutzt` ties the methods together: ebene() sets it at a layer's first use,
 * zusammensetzen() skips layers without it, and neueZeichnung() clears it but keeps the bitmap for
 * the next drawing.
 */
#include "main/mapwindow/vector_drawing/ebenen_bilder.h"

#include "common/drawing/image_store.h"
#include "common/drawing/pixel_formats.h"

namespace korvian {

void EbenenBilder::neueZeichnung() {
  for (auto& e : ebenen_) {
    if (!e || !e->benutzt) continue;
    e->grafik.Dispose();
    e->benutzt = false;
  }
}

cGraphics& EbenenBilder::ebene(int index, qint32 breite, qint32 hoehe, qint32 qualitaet) {
  std::unique_ptr<Ebene>& e = ebenen_[static_cast<size_t>(index)];
  if (e && e->benutzt) return e->grafik;
  // Dropping the whole layer sends a changed size down the same path as a layer never used.
  if (e && (e->bild.Width() != breite || e->bild.Height() != hoehe)) e.reset();
  if (e) {
    // Cleared as a new bitmap is: every pixel 0.
    if (const auto bild = findImage(e->bild.handle())) bild->image.fill(0);
  } else {
    e = std::make_unique<Ebene>();
    e->bild.CreateFromScan0(breite, hoehe, 0, PixelFormat32bppARGB);
  }
  e->grafik.GetGraphicsContext(e->bild.handle());
  e->grafik.SetQuality(qualitaet);
  e->benutzt = true;
  return e->grafik;
}

void EbenenBilder::zusammensetzen(cGraphics& ziel, int erste, int letzte) {
  for (int i = erste; i <= letzte; ++i) {
    Ebene* e = ebenen_[static_cast<size_t>(i)].get();
    if (!e || !e->benutzt) continue;
    // The painter on the bitmap ends first, as disposing it did.
    e->grafik.Dispose();
    ziel.DrawImageRectI(e->bild.handle(), 0, 0, e->bild.Width(), e->bild.Height());
  }
  // Also releases used layers outside `erste`..`letzte`, which were not drawn.
  neueZeichnung();
}

}  // namespace korvian
