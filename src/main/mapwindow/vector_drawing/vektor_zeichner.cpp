/*
 * Draws the ways of a vector map onto layer bitmaps and composites these onto the window. A
 * finished way takes layer and colour from its style, is drawn by class, flag and bridge or tunnel
 * mark, and is then labelled if the label conditions hold. Drawing lowers bereich_.erste to the
 * way's layer and compositing starts there, so it has to come last.
 */
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include "common/drawing/hatch_styles.h"
#include "main/mapwindow/vector_drawing/akt_strasse.h"
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

// A colour value of the drawing classes: red in the low byte.
constexpr qint32 farbwert(int r, int g, int b) { return r | (g << 8) | (b << 16); }
// Alpha is dropped; (255, 128, 0) gives 255 + 128 * 256 = 33023.
qint32 farbwert(const QColor& c) { return farbwert(c.red(), c.green(), c.blue()); }

// Flags 0 to 8 fall into threes (plain, greyed, toll), and the second and third of each are
// one-way.
bool einbahn(int flagge) { return flagge == 1 || flagge == 2 || flagge == 4 || flagge == 5 || flagge == 7 || flagge == 8; }

}  // namespace

// Members are initialised in the header's order, so zoom_ must stay declared before bereich_ and
// h_ before platz_, which are computed from them.
VektorZeichner::VektorZeichner(KartenMalKontext& kontext, const VektorLage& lage, EbenenBilder& ebenen)
    : kontext_(kontext),
      lage_(lage),
      zoom_(kontext.ansicht.ZoomStufe),
      s_(kontext.symbolMass),
      w_(kontext.ansicht.FeldBreite),
      h_(kontext.ansicht.FeldHoehe),
      bereich_(ebenenBereich(zoom_)),
      ebenen_(ebenen),
      platz_(h_ / 2) {
  ebenen_.neueZeichnung();
}

int VektorZeichner::geklemmt(int ebene) const { return std::clamp(ebene, bereich_.lo, bereich_.hi); }

// A layer bitmap is cleared when something is first drawn on it: most views use few of them, and
// each is a whole window of pixels to clear and composite.
cGraphics& VektorZeichner::ebene(int index) {
  return ebenen_.ebene(geklemmt(index), static_cast<qint32>(w_), static_cast<qint32>(h_), lage_.zeichenmodus);
}

void VektorZeichner::linie(int ebene, qint32 farbe, float breite, const VektorWeg& weg, qint32 caps) {
  this->ebene(ebene).DrawLines(farbe, zeichenBreite(breite), weg.punkte, static_cast<qint32>(weg.punkte.size()), caps);
}

// Layer and colour are written into the caller's way first, because zeichneWeg reads them from
// there.
void VektorZeichner::wegFertig(VektorWeg& weg, const OsmStil& stil, bool letzter, AktuelleStrasse& strasse) {
  weg.ebene = geklemmt(stil.ebene);
  weg.farbe = stil.farbe;
  if (weg.wayId == strasse.rec.WayID) strasse.wegGezeichnet(static_cast<int>(weg.punkte.size()));
  zeichneWeg(weg);
  const int klasse = weg.typ.klasse;
  if (letzter ? beschriftungB(zoom_, klasse) : beschriftungA(zoom_, klasse, lage_.debugModus)) beschrifte(weg);
}

void VektorZeichner::zeichneWeg(VektorWeg weg) {
  const int klasse = weg.typ.klasse;
  const int n = static_cast<int>(weg.punkte.size());
  int l = weg.ebene;
  qint32 c = farbwert(weg.farbe);
  float w = weg.breite;
  if (klasse > 55) {
    ebene(l).DrawPolygon(c, 1, weg.punkte, n);
    if (klasse == 61) linie(l, farbwert(30, 40, 220), 1, weg, LineCapRound);
    bereich_.erste = std::min(bereich_.erste, l);
    return;
  }
  if (klasse == 49) w -= 7;
  const int flagge = weg.typ.flagge;
  const int bt = weg.merkmale.brueckeTunnel;
  bool bruecke = false;
  bool tunnel = false;
  bool sperre = false;  // toll or no access
  if (zoom_ > 11 && (flagge > 0 || bt > 0)) {
    bruecke = bt == 1 || bt == 5;
    tunnel = bt == 2 || bt == 6;
    const bool maut = flagge >= 6 && flagge <= 8;
    const bool keinZugang = flagge == 9;
    if (flagge >= 3 && flagge <= 5) c = farbwert(220, 220, 220);
    if (maut) c = farbwert(200, 200, 250);
    if (keinZugang && klasse != 47) c = farbwert(250, 220, 220);
    sperre = maut || keinZugang;
    if (bruecke) {
      // The casing lies one layer lower and, being wider by 4, shows 2 on each side; flat caps
      // keep it from running past the bridge's ends.
      if (bereich_.lo < l - 1) linie(l - 1, farbwert(150, 120, 120), w + 4, weg, LineCapFlat);
      linie(l, c, w, weg, LineCapRound);
    } else if (tunnel) {
      // The lowered l also holds for the arrows and bereich_.erste below; on the lowest layer the
      // clamp leaves it unchanged.
      if (weg.merkmale.ebenenZiffer == 5) l = geklemmt(l - 1);
      const qint32 tc = keinZugang ? farbwert(200, 170, 170) : maut ? farbwert(150, 150, 200) : farbwert(140, 140, 140);
      linie(l, tc, w + 1, weg, LineCapRound);
    }
    // On the top layer l + 1 would be clamped back to l, so arrows are left out there.
    if (zoom_ == 15 && einbahn(flagge) && l < bereich_.hi) {
      cGraphics& pfeile = ebene(l + 1);
      const auto pfeil = [&](const PointF& a, const PointF& b) {
        pfeile.DrawLineCaps(farbwert(180, 180, 180), LineCapRound, LineCapArrowAnchor, 3, static_cast<qint32>(a.X),
                            static_cast<qint32>(a.Y), static_cast<qint32>(b.X), static_cast<qint32>(b.Y));
      };
      pfeil(weg.punkte[0], weg.punkte[1]);
      if (n > 2) pfeil(weg.punkte[static_cast<size_t>(n - 2)], weg.punkte[static_cast<size_t>(n - 1)]);
    }
  }
  // This affects only ways that are neither bridge nor tunnel, as those are already drawn; at zoom
  // 12 a toll road of width 10 goes on with 6.
  if ((sperre || klasse == 47) && zoom_ < 14) {
    w -= 4;
    c = farbwert(250, 230, 230);
  }
  if (!bruecke && !tunnel) {
    if (klasse == 33) {
      zeichneFeldweg(weg, w, flagge);
    } else if ((weg.typ.gruppe == 3 || weg.typ.gruppe == 4) && zoom_ > 7) {
      // Casings drawn here share layer 4, so none covers the fill of a road on a higher layer; at
      // l = 4 the casing must come before the fill.
      if (klasse != 30 && bereich_.lo < 4 && l > 3) linie(4, farbwert(120, 120, 120), w + 2, weg, LineCapRound);
      linie(l, c, w, weg, LineCapRound);
    } else {
      linie(l, c, w, weg, LineCapRound);
    }
  }
  bereich_.erste = std::min(bereich_.erste, l);
}

void VektorZeichner::zeichneFeldweg(const VektorWeg& weg, float w, int flagge) {
  const int l = weg.ebene;
  if (zoom_ < 13) {
    linie(l, farbwert(190, 190, 190), w / 2, weg, LineCapRound);
    return;
  }
  const qint32 c = flagge >= 3 && flagge <= 5 ? farbwert(220, 150, 120) : farbwert(200, 200, 110);
  struct Grad {
    float teiler;
    std::optional<qint32> muster;  // none: a solid line
  };
  // Indexed by grade; the pen width is divided by teiler, so width 6 at grade 2 becomes 4, in a 70
  // percent hatch.
  static constexpr std::array<Grad, 6> kGrade{{{1.25F, HatchStyle90Percent},
                                               {1.25F, std::nullopt},
                                               {1.5F, HatchStyle70Percent},
                                               {1.75F, HatchStyle40Percent},
                                               {2, HatchStyleSolidDiamond},
                                               {3, HatchStyleHorizontal}}};
  const int grad = weg.merkmale.grad;
  // Keeps the index inside the table; from zoom 13 on, a track of another grade is not drawn.
  if (grad < 0 || grad > 5) return;
  const Grad& g = kGrade[static_cast<size_t>(grad)];
  if (!g.muster) {
    linie(l, c, w / g.teiler, weg, LineCapRound);
    return;
  }
  ebene(l).DrawMusterLines(c, farbwert(130, 130, 130), zeichenBreite(w / g.teiler), *g.muster, weg.punkte,
                           static_cast<qint32>(weg.punkte.size()), LineCapRound);
}

void VektorZeichner::zusammensetzen() {
  cGraphics ziel;
  ziel.CreateFromHdc(&kontext_.maler);
  ebenen_.zusammensetzen(ziel, bereich_.erste, bereich_.hi);
  ziel.Dispose();
}

}  // namespace korvian
