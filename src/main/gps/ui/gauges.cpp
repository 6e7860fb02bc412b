/*
 * Paints the instruments of the display block as images: speed dial, compass, sky view and
 * reception bar. Each drawing function takes the box with its size in twips, font and colours,
 * paints from back to front and returns the picture, or an empty image if the box is smaller than
 * one pixel (15 twips) either way. Nothing is remembered between calls; even the previous height
 * of the reception bar is handed in by the caller. The sky view and its captions compute their
 * places through the same plan, which keeps the captions on their discs.
 */
#include "main/gps/ui/gauges.h"

#include "main/gps/ui/picture_box.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korvian {
namespace {

constexpr qint32 kRot = 0x0000FF;     // Windows colour values: red in the low byte
constexpr qint32 kBlau = 0xFF0000;
constexpr qint32 kGruen = 0x00FF00;
constexpr qint32 kGelb = 0x00FFFF;

// Each channel is limited to 0..255 first, since a larger value would spill into the neighbouring
// colour's byte.
qint32 rgb(int r, int g, int b) {
  const auto kanal = [](int wert) { return std::clamp(wert, 0, 255); };
  return kanal(r) | (kanal(g) << 8) | (kanal(b) << 16);
}

double radiant(double grad) { return grad * std::numbers::pi / 180; }

// A mark of the dial at scale position p: from `innen` to `aussen` twips inside the edge.
void marke(Bildkasten& k, const TachoSkala& s, double wert, double innen, double aussen, qint32 farbe,
           double breite) {
  const double cx = k.breite() / 2;
  const double cy = k.hoehe() / 2;
  // VFak is the number of scale units per radian and must not be 0. Angles start at the right and
  // run clockwise, as y grows downwards. Half width and half height are used separately, so in a
  // box that is not square the marks follow an ellipse.
  const double a = (s.VAnf + wert) / s.VFak;
  k.linie(cx + (cx - innen) * std::cos(a), cy + (cy - innen) * std::sin(a), cx + (cx - aussen) * std::cos(a),
          cy + (cy - aussen) * std::sin(a), farbe, breite);
}

// The marks every 20 units with their numbers.
void skala(Bildkasten& k, const TachoSkala& s, double maximum, qint32 farbe) {
  const double cx = k.breite() / 2;
  const double cy = k.hoehe() / 2;
  const double f = k.schriftgroesse() * 15;
  const double m = f + s.LLen;
  for (double wert = 0; wert <= maximum; wert += 20) {
    marke(k, s, wert, m, s.LAbs, farbe, 2);
    const double p = s.VAnf + wert;
    const double a = p / s.VFak;
    const QString text = QString::number(wert);
    const double w = k.textBreite(text);
    // The number is shifted left by a share of its own width that grows along the scale: little at
    // the start, exactly the full width at maximum - 30. Numbers on the left thus begin at their
    // point and those on the right end there, clear of the marks. VAnf + maximum must not equal
    // 30.
    k.text(text, cx + (cx - (f + m)) * std::cos(a) - p * w / (s.VAnf + maximum - 30),
           cy + (cy - (f + m)) * std::sin(a) - k.textHoehe() / 2, farbe);
  }
}

void nadelUndMitte(Bildkasten& k, const TachoEinstellungen& e, double wert) {
  const double fs = k.schriftgroesse();
  const double f = fs * 15;
  const double cx = k.breite() / 2;
  const double cy = k.hoehe() / 2;
  const double b = (e.skala.VAnf + wert) / e.skala.VFak;
  // The needle's gap to the edge grows with the font: at 10 points a nadelAbstand of 190 gives 150
  // twips.
  const double abstand = f * e.nadelAbstand / 190;
  k.linie(cx, cy, cx + (cx - abstand) * std::cos(b), cy + (cy - abstand) * std::sin(b), e.nadelFarbe,
          std::round((fs - 3) / 2));
  // Drawn after the needle to cover its root. The setting may be negative, hence the lower limit
  // of 0 for the radius.
  k.scheibe(cx, cy, std::max(0.0, f / 2 + e.mitte), e.mittenFarbe);
}

Bildkasten kastenFuer(const Instrumentkasten& kasten) {
  return Bildkasten(kasten.breite, kasten.hoehe, kasten.schrift, kasten.hintergrund, kasten.bild);
}

// Where the sky view of a box puts the satellites, in twips.
struct Himmelsplan {
  // Collects the satellites that can be drawn and fixes the sizes for them. With cx = cy = 1500
  // the horizon radius is 1350 and a degree takes (1350 - 30) / 90, about 14.7 twips; the small
  // deduction keeps a satellite at elevation 0 just inside the horizon ring.
  Himmelsplan(const Instrumentkasten& kasten, const SatTabelle& satelliten)
      : cx(kasten.breite / 2),
        cy(kasten.hoehe / 2),
        radius(0.9 * std::min(cx, cy)),
        faktor((radius - cx / 50) / 90) {
    // A satellite in view whose place never came is counted, not drawn.
    for (const Satellit& sat : satelliten.eintraege()) {
      // Pointers into the table, not copies: the table must stay alive and unchanged while the
      // plan, or captions made from it, are in use.
      if (sat.sichtbar && sat.platziert) platziert.push_back(&sat);
    }
    // A receiver of several systems shows many more satellites: smaller discs keep them apart.
    const bool viele = std::ssize(platziert) > kVieleSatelliten;
    const double fs = kasten.schrift.pointSizeF();
    // At 10 points the radius is 180 twips, or 130 when there are many.
    punkt = fs * (viele ? 13 : 18);
    schriftKleiner = viele ? -2 : 0;
  }

  // The distance from the centre is 90 minus the elevation: a satellite overhead sits on the
  // centre, one at 30 degrees 60 steps of faktor away.
  QPointF ort(const Satellit& sat) const {
    const double a = radiant(sat.azimut);
    return {cx + std::sin(a) * (sat.hoehe - 90) * faktor, cy - std::cos(a) * (sat.hoehe - 90) * faktor};
  }

  // Keep this order of declaration: members are initialised in it, and radius needs cx and cy,
  // faktor needs radius.
  const double cx;
  const double cy;
  const double radius;  // the horizon
  const double faktor;  // twips per degree of elevation
  std::vector<const Satellit*> platziert;  // in the table's order
  double punkt = 0;                        // the discs' radius
  double schriftKleiner = 0;               // the captions' size against the box font, in points
};

}  // namespace

QImage tachoZeichnen(const Instrumentkasten& kasten, const TachoEinstellungen& e, double tempo, double tempoMittel,
                     double tempoMax) {
  if (kasten.breite < 15 || kasten.hoehe < 15) return {};
  Bildkasten k = kastenFuer(kasten);
  const double fs = k.schriftgroesse();
  const double f = fs * 15;
  const TachoSkala& s = e.skala;
  if (!e.nurNadel) {
    skala(k, s, e.maximum, kasten.vordergrund);
    const double lang = f + s.LLen;
    // Halfway between the outer end and the inner end of a full mark, so the strokes between the
    // numbers are half as long.
    const double kurz = s.LAbs + (lang - s.LAbs) / 2;
    for (double wert = 10; wert <= e.maximum - 10; wert += 20) marke(k, s, wert, kurz, s.LAbs, kasten.vordergrund, 1);
    // These values fall on short strokes drawn just before, so the longer red marks have to come
    // afterwards.
    for (const double wert : {30.0, 50.0, 130.0}) marke(k, s, wert, lang, s.LAbs, kRot, (fs - 3) / 2 - 1);
  }
  // Average and maximum are shown even when the scale is left out; the needle comes last and lies
  // over them.
  if (e.markierungen) {
    marke(k, s, tempoMittel, f + s.LLen, s.LAbs, kBlau, (fs - 3) / 2 - 2);
    marke(k, s, tempoMax, f + s.LLen, s.LAbs, kRot, (fs - 3) / 2 - 2);
  }
  nadelUndMitte(k, e, tempo);
  return k.bild();
}

// Shows the dial without a measured speed: scale and numbers, with the needle at half the maximum.
QImage tachoDarstellen(const Instrumentkasten& kasten, const TachoEinstellungen& e) {
  if (kasten.breite < 15 || kasten.hoehe < 15) return {};
  Bildkasten k = kastenFuer(kasten);
  skala(k, e.skala, e.maximum, kasten.vordergrund);
  nadelUndMitte(k, e, e.maximum / 2);
  return k.bild();
}

QImage kompassZeichnen(const Instrumentkasten& kasten, const KompassEinstellungen& e, double kurs) {
  if (kasten.breite < 15 || kasten.hoehe < 15) return {};
  Bildkasten k = kastenFuer(kasten);
  const double cx = k.breite() / 2;
  const double cy = k.hoehe() / 2;
  const double r = std::min(cx, cy);
  const double fs = k.schriftgroesse();
  // Screen angle of north: up, or turned so that the course points up.
  const double nord = e.genordet ? 270 - kurs : 270;
  if (e.rose && !e.nurNadel) {
    const double breite = cx / 1000;
    // Every 15 degrees gets a mark, every 45 degrees a longer one with a caption, and every 90
    // degrees also a line from the centre.
    for (int grad = 0; grad < 360; grad += 15) {
      const double a = radiant(nord + grad);
      const bool haupt = grad % 45 == 0;
      const double laenge = haupt ? r * 0.2 : r * 0.1;
      k.linie(cx + (r - laenge) * std::cos(a), cy + (r - laenge) * std::sin(a), cx + r * std::cos(a),
              cy + r * std::sin(a), kasten.vordergrund, haupt ? breite + 2 : breite);
      if (grad % 90 == 0) {
        k.linie(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), kasten.vordergrund, 1);
      }
      if (!haupt) continue;
      static const char* const kRichtungen[] = {"N", "NO", "O", "SO", "S", "SW", "W", "NW"};
      // Captions are reached at multiples of 45 below 360, so the index runs from 0 to 7.
      const QString text = e.grad ? QString::number(grad) : QString::fromLatin1(kRichtungen[grad / 45]);
      const bool fett = !e.grad && grad % 90 == 0;
      const double abstand = r * 0.2 + k.textHoehe(fett) * 0.7;
      k.text(text, cx + (r - abstand) * std::cos(a) - k.textBreite(text, fett) / 2,
             cy + (r - abstand) * std::sin(a) - k.textHoehe(fett) / 2, kasten.vordergrund, fett);
    }
  }
  // At 10 points with no extra size the radius is about 73 twips, which makes the needle 1 + 2 = 3
  // wide.
  const double mitte = fs * 22 / 3 + e.mitte;
  const double laenge = cy - (e.nadelAbstand + fs * 22 + cx / 7);
  // Exactly one of rose and needle turns. At course 90 with genordet set, the rose has north at
  // the left and the needle points up to east; otherwise north stays up and the needle points
  // right.
  const double richtung = radiant(e.genordet ? 270 : 270 + kurs);
  const double breite = 1 + std::floor(mitte / 28);
  const double spitzeX = cx + laenge * std::cos(richtung);
  const double spitzeY = cy + laenge * std::sin(richtung);
  k.linie(cx, cy, spitzeX, spitzeY, e.nadelFarbe, breite);
  // A narrow diamond around the centre along the needle.
  const double quer = richtung + std::numbers::pi / 2;
  // One and a half times the centre disc's radius, so the side corners still stand out once the
  // disc is painted over the middle.
  const double seite = mitte * 1.5;
  const double vorn = laenge * 0.5;
  const double hinten = -laenge * 0.25;
  const auto punkt = [&](double entlang, double seitlich) {
    return QPointF(cx + entlang * std::cos(richtung) + seitlich * std::cos(quer),
                   cy + entlang * std::sin(richtung) + seitlich * std::sin(quer));
  };
  const QPointF ecken[] = {punkt(vorn, 0), punkt(0, seite), punkt(hinten, 0), punkt(0, -seite)};
  for (int i = 0; i < 4; ++i) {
    const QPointF& a = ecken[i];
    const QPointF& b = ecken[(i + 1) % 4];
    k.linie(a.x(), a.y(), b.x(), b.y(), e.nadelFarbe, 1);
  }
  k.scheibe(cx, cy, mitte, e.nadelFarbe);
  return k.bild();
}

// The letter G is left off; satellites of other systems carry theirs in front of the number.
QString satellitenName(const Satellit& satellit) {
  const char system = systemBuchstabe(satellit);
  const QString nummer = QString::number(systemNummer(satellit));
  return system == 'G' ? nummer : QLatin1Char(system) + nummer;
}

// Weighs the channels by perceived brightness, in thousandths to stay with integers. White gives
// 255000, above 128000, and gets a black edge; pure red gives 76245 and gets a white one.
qint32 beschriftungsRand(qint32 farbe) {
  const int r = farbe & 0xFF;
  const int g = (farbe >> 8) & 0xFF;
  const int b = (farbe >> 16) & 0xFF;
  return r * 299 + g * 587 + b * 114 > 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

// Green above 35, yellow above 25, red below, each brighter with a stronger signal: 40 gives green
// 180, 30 gives yellow 216, 20 gives red 216. Zero has to be caught before the last line, which
// would turn it dark red instead of grey.
qint32 satellitenFarbe(double signal) {
  const auto kanal = [](double wert) { return static_cast<int>(std::min(255.0, wert)); };
  if (signal > 35) return rgb(0, kanal((signal - 15) * 7.2), 0);
  if (signal > 25) return rgb(kanal(signal * 7.2), kanal(signal * 7.2), 0);
  if (signal == 0) return rgb(170, 170, 170);
  return rgb(kanal((10 + signal) * 7.2), 0, 0);
}

// Places captions greedily: each satellite in turn takes its room if no earlier caption is in the
// way, otherwise it goes without. Its disc is drawn in either case.
std::vector<SatellitenBeschriftung> satellitenBeschriftungen(const Instrumentkasten& kasten,
                                                             const SatellitenEinstellungen& e,
                                                             const SatTabelle& satelliten) {
  const Himmelsplan plan(kasten, satelliten);
  const Textmass mass(kasten.schrift);
  std::vector<const Satellit*> reihe = plan.platziert;
  // Used satellites choose first, then the stronger signal. Equal ones keep the table's order, so
  // the same data always yields the same captions.
  std::stable_sort(reihe.begin(), reihe.end(), [](const Satellit* a, const Satellit* b) {
    if (a->genutzt != b->genutzt) return a->genutzt;
    return a->signal > b->signal;
  });
  std::vector<QRectF> belegt;
  constexpr double kLuecke = 30;  // two pixels between two captions
  const auto frei = [&](const QRectF& feld) {
    const QRectF mitLuecke = feld.adjusted(-kLuecke, -kLuecke, kLuecke, kLuecke);
    return std::none_of(belegt.begin(), belegt.end(), [&](const QRectF& b) { return b.intersects(mitLuecke); });
  };
  std::vector<SatellitenBeschriftung> beschriftungen;
  for (const Satellit* sat : reihe) {
    const QPointF p = plan.ort(*sat);
    const QString name = satellitenName(*sat);
    const double w = mass.breite(name, false, plan.schriftKleiner);
    const double h = mass.hoehe(false, plan.schriftKleiner);
    const QRectF nameFeld(p.x() - w / 2, p.y() - h / 2, w, h);
    // Without room for the name the additional text is dropped too, as it would stand there
    // unexplained.
    if (!frei(nameFeld)) continue;
    belegt.push_back(nameFeld);
    // The reference holds because nothing else is appended before the next round; a later
    // emplace_back may move the elements.
    SatellitenBeschriftung& b =
        beschriftungen.emplace_back(SatellitenBeschriftung{sat, name, nameFeld, plan.schriftKleiner, {}, {}});
    if (!e.zusatz) continue;
    const QString zusatz = e.signalAlsZusatz ? QString::number(std::lround(sat->signal))
                                             : QStringLiteral("%1/%2").arg(sat->hoehe).arg(sat->azimut);
    // Measured two points below the box font. satellitenZeichnen draws this text with the same -2,
    // and the two must change together or the reserved room no longer fits.
    const double zw = mass.breite(zusatz, false, -2);
    const QRectF zusatzFeld(p.x() - zw / 2, p.y() + plan.punkt, zw, mass.hoehe(false, -2));
    // The name stays; the empty zusatz tells the drawing that there is nothing to add.
    if (!frei(zusatzFeld)) continue;
    belegt.push_back(zusatzFeld);
    b.zusatz = zusatz;
    b.zusatzFeld = zusatzFeld;
  }
  return beschriftungen;
}

QImage satellitenZeichnen(const Instrumentkasten& kasten, const SatellitenEinstellungen& e, const SatTabelle& satelliten) {
  if (kasten.breite < 15 || kasten.hoehe < 15) return {};
  Bildkasten k = kastenFuer(kasten);
  const Himmelsplan plan(kasten, satelliten);
  const double cx = plan.cx;
  const double cy = plan.cy;
  if (e.volleLinien) {
    for (int grad = 0; grad < 360; grad += 30) {
      const double a = radiant(grad);
      k.linie(cx, cy, cx + plan.radius * std::cos(a), cy + plan.radius * std::sin(a), e.gitterFarbe, 1);
    }
    // Rings every 15 degrees of elevation, from the horizon at full radius to 75 degrees at a
    // sixth of it. The simple grid below keeps the horizon and the 45 degree ring.
    for (int hoehe = 0; hoehe < 90; hoehe += 15) k.kreis(cx, cy, plan.radius * (90 - hoehe) / 90, e.gitterFarbe);
  } else {
    k.kreis(cx, cy, plan.radius, e.gitterFarbe);
    k.kreis(cx, cy, plan.radius / 2, e.gitterFarbe);
  }
  const double fs = k.schriftgroesse();
  const double mittelpunkt = fs * 6;
  k.scheibe(cx, cy, mittelpunkt, kRot);
  // The discs first, then the captions: a disc drawn later would cover a caption before it. A
  // caption's edge in the contrasting colour keeps it legible over a neighbour's disc or ring.
  for (const Satellit* sat : plan.platziert) {
    const QPointF p = plan.ort(*sat);
    k.scheibe(p.x(), p.y(), plan.punkt, satellitenFarbe(sat->signal));
    // A ring in the foreground colour marks a satellite used for the fix.
    if (sat->genutzt) k.kreis(p.x(), p.y(), plan.punkt, kasten.vordergrund);
  }
  for (const SatellitenBeschriftung& b : satellitenBeschriftungen(kasten, e, satelliten)) {
    k.textMitRand(b.name, b.nameFeld.left(), b.nameFeld.top(), kasten.vordergrund,
                  beschriftungsRand(kasten.vordergrund), b.namePunkte);
    if (b.zusatz.isEmpty()) continue;
    k.textMitRand(b.zusatz, b.zusatzFeld.left(), b.zusatzFeld.top(), e.zusatzFarbe, beschriftungsRand(e.zusatzFarbe),
                  -2);
  }
  const auto& eintraege = satelliten.eintraege();
  // Asks for satellites in view, not for drawn ones: one whose place is still unknown leaves the
  // sky empty but already suppresses the notice.
  const bool einer = std::any_of(eintraege.begin(), eintraege.end(), [](const Satellit& s) { return s.sichtbar; });
  if (!einer) {
    // Below the red centre, which would hide the text's middle.
    const QString& text = e.keinSignal;
    k.text(text, cx - k.textBreite(text) / 2, cy + mittelpunkt + fs * 2, kasten.vordergrund);
  }
  return k.bild();
}

// Returns the row of the rating text together with the matching colour. Both limits belong to the
// middle rating: 2 and 4 give 47.
Empfangsbewertung empfangsbewertung(double hdop) {
  if (hdop > 4) return {45, kRot};
  if (hdop > 0 && hdop < 2) return {46, kGruen};
  if (hdop == 0) return {48, kRot};
  return {47, kGelb};
}

// Returns the upper edge of the bar measured from the top, so 0 is a full box. In a box 1000 high,
// HDOP 3 gives 200; from 10 on it stays at 900, so a tenth remains visible. Without a usable HDOP
// the previous edge is kept.
double empfangsbalken(double hdop, double kastenHoehe, double bisher) {
  if (hdop <= 0) return bisher;
  if (hdop < 1.5) return 0;
  return std::min(kastenHoehe * (hdop - 1) / 10, kastenHoehe * 0.9);
}

QImage empfangZeichnen(const Instrumentkasten& kasten, double balken, qint32 farbe, int satsGenutzt, bool ziffer,
                       bool striche) {
  if (kasten.breite < 15 || kasten.hoehe < 15) return {};
  // Built without the box's background picture, unlike the other instruments.
  Bildkasten k(kasten.breite, kasten.hoehe, kasten.schrift, kasten.hintergrund);
  const double h = kasten.hoehe;
  k.flaeche(0, balken, kasten.breite, h, farbe);
  if (striche) {
    // Twelve strokes fit the box as designed; a receiver of several systems uses more, and
    // they close up to fit as well.
    const double abstand = h / std::max(13, satsGenutzt + 1);
    for (int i = 1; i <= satsGenutzt; ++i) {
      // Strokes are 30 twips high and stack from the bottom upwards.
      k.flaeche(0, h - (i * abstand + 30), kasten.breite, h - i * abstand, kasten.vordergrund);
    }
  } else if (ziffer) {
    const QString text = QString::number(satsGenutzt);
    k.text(text, kasten.breite / 2 - k.textBreite(text) / 2, h * 0.9 - k.textHoehe() / 2, kasten.vordergrund);
  }
  return k.bild();
}

}  // namespace korvian
