/*
 * Turns each row into two window pixels, draws the segment between them and then, if due, a label
 * over it. Labels depend on the rows before: the last label text and the label flag carry over, so
 * the order of the rows changes the picture. In plain mode segments and texts go straight to the
 * painter, otherwise through the graphics object attached to it. A font must be chosen with
 * setzeSchrift before a text is measured or drawn.
 */
#include "main/mapwindow/traffic_layer/interne_karte_maler.h"

#include "common/drawing/colour.h"
#include "common/vb/vb_rounding.h"

#include <QFontMetricsF>

#include <cmath>

namespace korvian {

namespace {

constexpr double kHunderttausendstel = 100000;
// Windows colour values (red in the low byte) and ARGB values.
constexpr qint32 kSchwarz = 0;
constexpr qint32 kWeiss = 0xFFFFFF;
constexpr qint32 kBlau = 0xFF0000;
constexpr qint32 kGelb = 0x00FFFF;
constexpr qint32 kGrau = 0x464646;
constexpr qint32 kGruen = 0x009600;
// The top byte is the opacity: 0xBB = 187 of 255. Over white the grey 0x46 = 70 becomes 70 x
// 187/255 + 255 x 68/255, about 119.
constexpr qint32 kOrtsGrau = static_cast<qint32>(0xBB464646U);
constexpr qint32 kOrtsText = static_cast<qint32>(0xEEEEEEEEU);
const QColor kSchlichtBlau(0, 0, 225);

}  // namespace

InterneKartenMaler::InterneKartenMaler(KartenMalKontext& kontext, const VerkehrsZeichenLage& lage)
    : k_(kontext), lage_(lage), s_(kontext.symbolMass) {
  g_.CreateFromHdc(&k_.maler);
  g_.SetQuality(lage_.GrafikModus);
  // Plain drawing without smoothing; the graphics gives the painter's state back when released.
  if (schlicht()) k_.maler.setRenderHint(QPainter::Antialiasing, false);
}

InterneKartenMaler::~InterneKartenMaler() {
  for (auto& [groesse, schrift] : schriften_) schrift->font.Dispose();
  g_.Dispose();
}

// Takes 1/100000 degree, so 1050000 is 10.5 degrees, and rounds to whole pixels.
BildPunkt InterneKartenMaler::pixel(double x, double y) const {
  const BildPunkt p = k_.ansicht.KoordZuBild(static_cast<float>(x / kHunderttausendstel),
                                              static_cast<float>(y / kHunderttausendstel), BildModus::Fensterpixel);
  return {std::nearbyint(p.x), std::nearbyint(p.y)};
}

bool InterneKartenMaler::zeichne(const StrassenZeile& z) {
  const BildPunkt p1 = pixel(z.x1, z.y1);
  const BildPunkt p2 = pixel(z.x2, z.y2);
  // Length in plain degrees, without regard to latitude: from 940000 to 1020000 on one parallel it
  // is 0.8.
  const double d = std::hypot(z.x2 - z.x1, z.y2 - z.y1) / kHunderttausendstel;
  const StrassenStil stil = strassenStil(z.nummer, s_);
  QString text = z.nummer;
  // The class was fixed by the road number above; the name only replaces the text of the label.
  if (stil.klasse == StrassenKlasse::Andere && s_ > 30 && !z.name.isEmpty()) text = z.name;
  // The flag stays set until a row with a different text reaches the label step, which may be a
  // later row whose own style does not ask for a label.
  if (stil.beschriften) beschriftungsFlag_ = true;
  if (stil.gezeichnet) linie(p1, p2, stil);
  if ((beschriftungsFlag_ || s_ > 20) && text != letzterText_) {
    beschriftungsFlag_ = false;
    letzterText_ = beschrifte(z, stil, text, p1, p2, d);
  }
  return stil.gezeichnet;
}

void InterneKartenMaler::linie(BildPunkt p1, BildPunkt p2, const StrassenStil& stil) {
  if (!schlicht()) {
    g_.DrawLineCaps(stil.farbe, LineCapRound, LineCapRound, static_cast<float>(stil.breite), CLng(p1.x), CLng(p1.y),
                    CLng(p2.x), CLng(p2.y));
    return;
  }
  k_.maler.setPen(QPen(colourOf(stil.farbe, false), stil.breite));
  k_.maler.drawLine(QPointF(p1.x, p1.y), QPointF(p2.x, p2.y));
}

QString InterneKartenMaler::beschrifte(const StrassenZeile& z, const StrassenStil& stil, const QString& text,
                                       BildPunkt p1, BildPunkt p2, double d) {
  const QPointF mitte((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
  // Top-left corner of a text of size `t`: centred across the segment's middle, its top half a
  // text height below it.
  const auto unterMitte = [&mitte](QSizeF t) { return QPointF(mitte.x() - t.width() / 2, mitte.y() + t.height() / 2); };
  if (stil.klasse == StrassenKlasse::A) {
    setzeSchrift(s_ / 5 + 7);
    const QSizeF t = mass(text);
    // The longer the segment, the smaller the scale at which it is labelled: at scale 5 it needs
    // more than 0.06 degrees.
    if (s_ * d > 0.3) {
      const QPointF ecke = unterMitte(t);
      if (schlicht()) {
        k_.maler.setPen(QPen(Qt::white, 1));
        k_.maler.setBrush(kSchlichtBlau);
        k_.maler.drawRect(QRectF(ecke.x() - 4, ecke.y() - 2, t.width() + 8, t.height() + 4));
        schlichterText(text, Qt::white, ecke);
      } else {
        g_.DrawTextBox(text, kWeiss, kBlau, schrift_->font, true, static_cast<float>(ecke.x()), static_cast<float>(ecke.y()),
                       0, 0, false, false, true);
      }
    }
    // Runs even when the segment was too short for its number. The width passed on is that of the
    // number, measured before another font is chosen.
    return ortsSchritt(z, p1, d, t.width(), text);
  }
  if (stil.klasse == StrassenKlasse::B) {
    if (s_ * d > 1.2) {
      setzeSchrift(s_ / 10 + 6);
      const QPointF ecke = unterMitte(mass(text));
      if (schlicht()) {
        schlichterText(text, Qt::black, ecke);
      } else {
        g_.DrawTextBox(text, kSchwarz, kGelb, schrift_->font, true, static_cast<float>(ecke.x()), static_cast<float>(ecke.y()),
                       0, 0, false, false, true);
      }
    }
    return text;
  }
  // Only a road name can start with 'A' or 'B' here, as such numbers belong to the other classes;
  // a name like "Ahornweg" gets no label.
  if (!text.startsWith(QLatin1Char('A')) && !text.startsWith(QLatin1Char('B'))) {
    setzeSchrift(s_ / 20 + 4);
    const QPointF ecke = unterMitte(mass(text));
    if (schlicht()) {
      schlichterText(text, Qt::black, ecke);
    } else {
      g_.DrawTextBox(text, kSchwarz, 0, schrift_->font, false, static_cast<float>(ecke.x()), static_cast<float>(ecke.y()));
    }
  }
  return text;
}

QString InterneKartenMaler::ortsSchritt(const StrassenZeile& z, BildPunkt p1, double d, qreal breiteVorher,
                                        const QString& text) {
  // Returning the number keeps the following rows of the same road unlabelled. Returning the place
  // name below makes the next row's number differ from the last text, so it is labelled again.
  if (s_ <= 15 || z.ortsName.isEmpty()) return text;
  if (schlicht() && s_ > 20) {
    setzeSchrift(s_ / 10 + 3);
    schlichterText(z.ortsName, Qt::black, QPointF(p1.x - breiteVorher / 2, p1.y + 6));
  } else {
    ortsSymbol(z, p1, d);
  }
  return z.ortsName;
}

void InterneKartenMaler::ortsSymbol(const StrassenZeile& z, BildPunkt p1, double d) {
  if (z.typ == QLatin1String("P1")) {
    if (z.untertyp < 3) {
      const float a = s_ / 8 + 4;
      g_.DrawLineI(kOrtsGrau, 2, CLng(p1.x + a), CLng(p1.y + a), CLng(p1.x - a), CLng(p1.y - a), true);
      g_.DrawLineI(kOrtsGrau, 2, CLng(p1.x - a), CLng(p1.y + a), CLng(p1.x + a), CLng(p1.y - a), true);
    } else {
      g_.DrawSolidCircle(p1.x, p1.y, s_ / 8 + 5, kGrau);
    }
    // At scale 20 the segment must be longer than 0.0225 degrees; above 25 the length no longer
    // matters.
    if (s_ * d > 0.45 || s_ > 25) {
      setzeSchrift(s_ / 10 + 5);
      const QSizeF t = mass(z.ortsName);
      g_.DrawLineI(kOrtsGrau, 3, CLng(p1.x), CLng(p1.y), CLng(p1.x), CLng(p1.y + t.height()), true);
      g_.DrawTextBox(z.ortsName, kOrtsText, kOrtsGrau, schrift_->font, true, static_cast<float>(p1.x - t.width() / 2),
                     static_cast<float>(p1.y + t.height()), 0, 0, true, true, true);
    }
    return;
  }
  if (z.typ != QLatin1String("P3") || s_ <= 20) return;
  g_.DrawSolidCircle(p1.x, p1.y, s_ / 8 + 3, kGruen);
  if (s_ <= 30) return;
  setzeSchrift(s_ / 10 + 5);
  const QSizeF t = mass(z.ortsName);
  const qreal tw = t.width();
  const qreal th = t.height();
  // A null IN_POSITIVE counts as the positive side, so the name goes below the dot.
  const bool negativ = !z.inPositive.isNull() && z.inPositive.toString() == QLatin1String("0");
  // With a text height of 10 the box starts 10 pixels above the location or 25 below it. The
  // connecting line ends 3 pixels above that, at the middle of the text: from -tw/3 to 2tw/3 the
  // middle is tw/6.
  const QPointF kasten = negativ ? QPointF(p1.x - tw / 1.5, p1.y - th) : QPointF(p1.x - tw / 3, p1.y + 2.5 * th);
  const QPointF ende = negativ ? QPointF(p1.x - tw / 6, p1.y - th - 3) : QPointF(p1.x + tw / 6, p1.y + 2.5 * th - 3);
  g_.DrawLineI(kGruen, 3, CLng(p1.x), CLng(p1.y), CLng(ende.x()), CLng(ende.y()));
  g_.DrawTextBox(z.ortsName, kWeiss, kGruen, schrift_->font, true, static_cast<float>(kasten.x()),
                 static_cast<float>(kasten.y()), 0, 0, false, false, true);
}

// Makes the font of this size current for mass and schlichterText, which read schrift_ without a
// null check. The pointer stays valid as the map grows, since each font has its own allocation.
void InterneKartenMaler::setzeSchrift(float groesse) {
  std::unique_ptr<Schrift>& schrift = schriften_[groesse];
  if (!schrift) {
    schrift = std::make_unique<Schrift>();
    schrift->font.CreateFont(lage_.schriftName, groesse);
    QPaintDevice* geraet = k_.maler.device();
    schrift->qfont = schrift->font.fontAt(schrift->font.emPixels(), geraet->logicalDpiY());
    schrift->metrik = QFontMetricsF(schrift->qfont, geraet);
  }
  schrift_ = schrift.get();
}

QSizeF InterneKartenMaler::mass(const QString& text) const {
  return {schrift_->metrik.horizontalAdvance(text), schrift_->metrik.height()};
}

void InterneKartenMaler::schlichterText(const QString& text, const QColor& farbe, QPointF oben) {
  k_.maler.setFont(schrift_->qfont);
  k_.maler.setPen(farbe);
  // drawText places the baseline, so the ascent is added to turn the top edge into it.
  k_.maler.drawText(oben + QPointF(0, schrift_->metrik.ascent()), text);
}

}  // namespace korvian
