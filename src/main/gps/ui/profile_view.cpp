/*
 * Draws the altitude and speed profiles from zustand_ into a new image, with the last measurement
 * in large type over them for a while. The order is altitude, speed, measurement, and later parts
 * cover earlier ones. Kurve turns buffer cells into pixel points, and Leinwand paints them and
 * converts twips. Drawing also changes state: zeichnen refreshes the values that hoehenwerteText
 * reports and notes where the altitude label sits, so that the speed label can avoid it.
 */
#include "main/gps/ui/profile_view.h"

#include "common/drawing/colour.h"
#include "main/shell/languages/text_templates.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace korvian {
namespace {

constexpr double kTwipsProPixel = 15;
constexpr int kUnterrand = 25;  // twips between the 0 line and the bottom of the box
// A minimum above this makes hoehenwerteText show a fixed text instead of figures; 9999 itself
// still counts as a height.
constexpr int kKeineHoehe = 9999;

// Keeps the fraction, so curve points can fall between pixels.
double px(double twips) { return twips / kTwipsProPixel; }

QColor farbe(qint32 windowsFarbe) { return colourOf(windowsFarbe, false); }

// Drawing in one box: twips in, pixels out, text measured in twips as the box's font makes it.
class Leinwand {
 public:
  // The painter stays open on the image as long as this object lives, and box must outlive it
  // because only a reference is kept.
  Leinwand(QImage& bild, const Instrumentkasten& box) : painter_(&bild), box_(box) {
    painter_.setFont(box.schrift);
  }

  // The height of a line of text, whatever it holds.
  double zeilenHoehe() const { return QFontMetricsF(painter_.font()).height() * kTwipsProPixel; }
  double textBreite(const QString& text) const {
    return QFontMetricsF(painter_.font()).horizontalAdvance(text) * kTwipsProPixel;
  }

  void hintergrund() {
    if (!box_.bild.isNull()) {
      painter_.drawImage(QRectF(0, 0, px(box_.breite), px(box_.hoehe)), box_.bild);
    } else {
      painter_.fillRect(QRectF(0, 0, px(box_.breite), px(box_.hoehe)), farbe(box_.hintergrund));
    }
  }

  // A line of one pixel between two points in twips.
  void linie(QColor colour, double x1, double y1, double x2, double y2) {
    painter_.setPen(QPen(colour, 1));
    painter_.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
  }

  // A polygon in pixels: filled and outlined with a pen of one pixel, or outlined only.
  void flaeche(const QPolygonF& punkte, QColor colour, bool gefuellt, int linienbreite) {
    painter_.setPen(QPen(colour, gefuellt ? 1 : linienbreite));
    painter_.setBrush(gefuellt ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter_.drawPolygon(punkte);
    painter_.setBrush(Qt::NoBrush);
  }

  // A polyline in pixels.
  void linienzug(const QPolygonF& punkte, QColor colour, int linienbreite) {
    painter_.setPen(QPen(colour, linienbreite));
    painter_.drawPolyline(punkte);
  }

  // Text with its top-left corner at a point in twips.
  void text(const QString& inhalt, QColor colour, double x, double y) {
    painter_.setPen(colour);
    // The huge rectangle keeps the text from being wrapped or clipped at a layout edge; only the
    // image's border cuts it.
    painter_.drawText(QRectF(px(x), px(y), 100000, 100000), Qt::AlignLeft | Qt::AlignTop, inhalt);
  }

  QFont schrift() const { return painter_.font(); }
  void setSchrift(const QFont& schrift) { painter_.setFont(schrift); }

 private:
  QPainter painter_;
  const Instrumentkasten& box_;
};

// One profile as the box draws it: its scale, base and points.
struct Kurve {
  const ProfilPuffer& puffer;
  double basis;
  double skala;
  double boxHoehe;

  // y grows downwards, so larger values lie higher. With a box of 1525 twips, base 0 and scale 10,
  // the value 50 lies at 1525 - 25 - 500 = 1000.
  double y(double wert) const { return boxHoehe - kUnterrand - skala * (wert - basis); }

  // The points of cells 1..breite in pixels, stretched over the box in the dynamic mode, with a
  // lead-in point left of the box.
  QPolygonF punkte(ProfilModus modus, double boxBreite) const {
    const int breite = puffer.breite();
    // In dynamic mode 200 cells in a box of 3000 twips are 15 twips apart, which puts cell 10 at
    // 165 twips or pixel 11. Otherwise a cell takes one twip, so 15 cells share a pixel. The test
    // for breite avoids a division by zero.
    const double xs = modus == ProfilModus::Dynamisch && breite > 0 ? boxBreite / breite : 1.0;
    QPolygonF linie;
    // The lead-in repeats the height of cell 1 far to the left, so the curve enters at the box's
    // edge without a visible start.
    linie << QPointF(-100, px(y(puffer.zelle(1))));
    for (int k = 1; k <= breite; ++k) linie << QPointF(px(xs * (k + 1)), px(y(puffer.zelle(k))));
    return linie;
  }
};

}  // namespace

QString Profilanzeige::hoehenwerteText() const {
  const LanguageTexts& texte = environment_.texts();
  const Hoehenwerte& werte = zustand_.werte;
  if (werte.HoeheMin > kKeineHoehe) return texte.text(11, kTextColumn);
  // The mean is rounded down, so 312.9 shows as 312.
  return SystemAPI::TextVorlage(environment_, texte.text(10, kTextColumn), QString::number(werte.HoeheMax),
                                QString::number(werte.HoeheMin),
                                QString::number(static_cast<qint64>(std::floor(werte.HoeheMittel))));
}

QImage Profilanzeige::zeichnen(const Instrumentkasten& box, const ProfilEinstellungen& einstellungen,
                               const MessErgebnis& messung, qint64 tick) {
  // A box smaller than a pixel gives a null image and leaves zustand_ as it was.
  if (px(box.breite) < 1 || px(box.hoehe) < 1) return {};
  QImage bild(qRound(px(box.breite)), qRound(px(box.hoehe)), QImage::Format_RGB32);
  // With both profiles switched off, this plain colour is the whole background.
  bild.fill(farbe(box.hintergrund));
  Leinwand leinwand(bild, box);
  const double w = box.breite;
  const double h = box.hoehe;
  const QColor vordergrund = farbe(box.vordergrund);

  // Altitude.
  const ProfilPuffer& hoehen = zustand_.hoehen;
  const int hoehenMax = hoehen.hoechster();
  const int hoehenMin = hoehen.niedrigster();
  // Happens even when the altitude profile is hidden, so the figures in hoehenwerteText stay
  // current.
  zustand_.werte.uebernehmen(hoehen);
  if (einstellungen.hoehenprofil) {
    const QString label = QString::number(hoehenMax) + QStringLiteral(" m");
    // Reserves one line of text for the label above the highest point, or nothing without a label.
    const double lh = einstellungen.hoehenMaximum ? leinwand.zeilenHoehe() : 0;
    // The scale includes height 0 for land above sea level: heights from 120 to 480 are drawn from
    // 0, while -5 to 480 starts at -5 and spans 485.
    const double basis = hoehenMin > 0 ? 0 : hoehenMin;
    const Kurve kurve{hoehen, basis, hoehenSkala(hoehenMax - basis, h, lh), h};
    leinwand.hintergrund();
    QPolygonF flaeche;
    // The first corner lies far outside the image at the lower left, which hides the polygon's
    // closing edges.
    flaeche << QPointF(-150, h + 100) << kurve.punkte(einstellungen.modus, w);
    const int breite = hoehen.breite();
    // The right end depends on the mode: dynamic carries the last height out past the edge, a
    // position on the last cell drops straight down there, and otherwise the outline heads for a
    // corner beyond the lower right.
    if (einstellungen.modus == ProfilModus::Dynamisch) {
      flaeche << QPointF(w + 100, px(kurve.y(hoehen.zelle(breite))));
    } else if (breite == hoehen.position()) {
      flaeche << QPointF(px(breite + 1), h + 100);
    } else {
      flaeche << QPointF(w + 100, h + 100);
    }
    const QColor linie = farbe(einstellungen.hoehenFarbe);
    leinwand.flaeche(flaeche, linie, einstellungen.fuellen, einstellungen.hoehenLinienbreite);
    leinwand.linie(QColor(0, 255, 0), 1, kurve.y(hoehenMax), w, kurve.y(hoehenMax));
    leinwand.linie(QColor(0, 0, 255), 1, kurve.y(0), w, kurve.y(0));
    const double markerUnten = einstellungen.modus == ProfilModus::Dynamisch ? h / kTwipsProPixel : h - kUnterrand;
    leinwand.linie(QColor(0, 255, 255), hoehen.position() + 1, markerUnten, hoehen.position() + 1, 0);
    if (einstellungen.hoehenMaximum) {
      // The label goes to the half without the position marker: left when the marker is past the
      // middle, else right.
      const double x = hoehen.position() > w / 2 ? 20 : w - (leinwand.textBreite(label) + 150);
      const double y = kurve.y(hoehenMax) - lh;
      zustand_.HoehenLabelOben = static_cast<int>(y);
      leinwand.text(label, einstellungen.schriftWieLinie ? linie : vordergrund, x, y);
    }
  }

  // Speed.
  if (einstellungen.tempoprofil) {
    const ProfilPuffer& tempo = zustand_.tempo;
    const int tempoMax = tempo.hoechster();
    const double lh = einstellungen.tempoMaximum
? leinwand.zeilenHoehe() : 0;
    const Kurve kurve{tempo, 0, tempoSkala(tempoMax, h, lh), h};
    // The altitude part has already painted the background when it is on; painting it again would
    // wipe out that curve.
    if (!einstellungen.hoehenprofil) leinwand.hintergrund();
    const QColor linie = farbe(einstellungen.tempoFarbe);
    leinwand.linienzug(kurve.punkte(einstellungen.modus, w), linie, einstellungen.tempoLinienbreite);
    leinwand.linie(QColor(255, 0, 0), 1, kurve.y(tempoMax), w, kurve.y(tempoMax));
    leinwand.linie(QColor(255, 255, 255), 1, h - kUnterrand, w, h - kUnterrand);
    if (einstellungen.hoehenprofil) {
      leinwand.linie(QColor(0, 255, 255), tempo.position() + 1, h - kUnterrand, tempo.position() + 1, 0);
    }
    if (einstellungen.tempoMaximum) {
      const QString einheit = environment_.texts().text(einstellungen.meilen ? 8 : 9, kTextColumn);
      const QString label = QString::number(tempoMax) + QLatin1Char(' ') + einheit;
      const double y = kurve.y(tempoMax) - lh;
      const double labelOben = zustand_.HoehenLabelOben;
      // Tests whether the two labels overlap in height, forgiving 25 twips at the lower end. With
      // lines of 240 and the speed label at 400, an altitude label at 300 overlaps and one at 620
      // does not.
      const bool ueberdeckt = labelOben + leinwand.zeilenHoehe() > y &&
                              labelOben < y + leinwand.zeilenHoehe() - 25;
      const double breite = leinwand.textBreite(label);
      double x = 0;
      // An overlapping label moves beside the marker. In a box of 3000 with position 2000 and a
      // text 400 wide, it starts at 1450 instead of 20.
      if (tempo.position() > w / 2) {
        x = ueberdeckt ? tempo.position() - (breite + 150) : 20;
      } else {
        x = ueberdeckt ? tempo.position() + 50 : w - (breite + 150);
      }
      leinwand.text(label, einstellungen.schriftWieLinie ? linie : vordergrund, x, y);
    }
  }

  // The last measurement, across the box for some seconds.
  if (einstellungen.messungGross && !messung.MessText.isEmpty() &&
      tick - messung.MessZeit < einstellungen.messSekunden * 1000) {
    const QFont alt = leinwand.schrift();
    const double breite = leinwand.textBreite(messung.MessText);
    // An unmeasurable text is skipped, as its width is the divisor below.
    if (breite > 0) {
      QFont gross = alt;
      // Scales the font until the text about fills the box, less one point as a margin: 8 points
      // and 1000 twips of text in a box of 3000 give 23 points.
      gross.setPointSizeF(std::max(1.0, alt.pointSizeF() * w / breite - 1));
      leinwand.setSchrift(gross);
      // The width is measured again here because the larger font is now set; the earlier one would
      // put the text off centre.
      leinwand.text(messung.MessText, vordergrund, w / 2 - leinwand.textBreite(messung.MessText) / 2,
                    0.2 * leinwand.zeilenHoehe());
      leinwand.setSchrift(alt);
    }
  }
  return bild;
}

}  // namespace korvian
