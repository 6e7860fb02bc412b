/*
 * Sends a composed map image either to a picture file or to a printed page. The printed size is
 * limited in image pixels, the page layout is reckoned in twips, and the pen class turns twips
 * into device units from the printer's resolution, so the layout does not depend on the dpi. Both
 * the scaled copy and its place on the page take their size from druckGroesse, which keeps them in
 * the same proportions.
 */
#include "main/mapwindow/window/karten_ausgabe.h"

#include "common/drawing/bitmap.h"
#include "common/vb/vb_rounding.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace korvian {
namespace {

constexpr int kTwipsProZoll = 1440;
constexpr int kRand = 500;
constexpr int kTitelZeile = 500;
constexpr int kBildZeile = 1000;
constexpr int kLinieUnterBild = 1500;
constexpr int kFussUnterBild = 1550;
constexpr int kLinienEnde = 3800;
constexpr int kMaxBreite = 700;
constexpr int kMaxHoehe = 1200;
constexpr int kPlainDrawing = 10;

// The page's pen in twips: CurrentX and CurrentY as on the original printer object; each
// printed line moves CurrentY below itself and CurrentX back to the left edge.
class DruckStift {
 public:
  // The factors are device dots per twip: at 600 dpi 600 / 1440, so 1440 twips become 600 dots.
  // The cast to double prevents an integer division, which would give 0 here.
  DruckStift(QPainter& maler, const QPrinter& drucker)
      : maler_(maler), faktorX_(drucker.logicalDpiX() / double(kTwipsProZoll)),
        faktorY_(drucker.logicalDpiY() / double(kTwipsProZoll)) {}

  void schrift(int punkte, bool fett, bool unterstrichen) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(punkte);
    f.setBold(fett);
    f.setUnderline(unterstrichen);
    maler_.setFont(f);
  }
  void zeile(double x, double y, const QString& text) {
    const QFontMetricsF m(maler_.font());
    // drawText expects the baseline, so the ascent is added to make `y` the top edge of the line.
    maler_.drawText(QPointF(x * faktorX_, y * faktorY_ + m.ascent()), text);
    // The metrics are in device units and are divided back into twips. They follow the font set
    // last, so schrift has to come before the line it is meant for.
    y_ = y + m.height() / faktorY_;
  }
  // Prints at the left edge on the line below the last one.
  void naechsteZeile(const QString& text) { zeile(kRand, y_, text); }
  QRectF geraet(const QRect& twips) const {
    return QRectF(twips.x() * faktorX_, twips.y() * faktorY_, twips.width() * faktorX_, twips.height() * faktorY_);
  }
  QPointF geraet(double x, double y) const { return QPointF(x * faktorX_, y * faktorY_); }

 private:
  QPainter& maler_;
  double faktorX_;
  double faktorY_;
  double y_ = 0;
};

}  // namespace

bool QtDruckerDialog::druckerWaehlen(QPrinter& drucker) {
  QPrintDialog dialog(&drucker, eltern_);
  return dialog.exec() == QDialog::Accepted;
}

QString kartenSpeicherFilter() {
  // One pair: the box's filter takes a name and its patterns.
  return QStringLiteral("Map JPG, GIF, TIF, PNG-Format (*.jpg,*.gif,*.tif,*.png)|*.jpg;*.gif;*.tif;*.png");
}

bool speichereKarte(const QImage& karte, const QString& datei) {
  if (karte.isNull()) return false;
  cBitmap bild;
  // Both bitmap calls report success as 0.
  if (bild.CreateFromHBitmap(karte) != 0) return false;
  return bild.SaveToFile(datei, 0) == 0;
}

QSize druckGroesse(QSize bild) {
  const double w = bild.width();
  const double h = bild.height();
  // The + 1 lets exactly 700 by 1200 through unchanged.
  if (w < kMaxBreite + 1 && h < kMaxHoehe + 1) return bild;
  // Narrow but too high: 600 x 1500 becomes 480 x 1200.
  if (w < kMaxBreite + 1) return QSize(CInt(kMaxHoehe / h * w), kMaxHoehe);
  // For a map wider than 700 the width alone decides, and the height may pass 1200: 1400 x 3000
  // becomes 700 x 1500.
  return QSize(kMaxBreite, CInt(kMaxBreite / w * h));
}

QRect druckBildPlatz(QSize bild) {
  const QSize groesse = druckGroesse(bild);
  return QRect(kRand, kBildZeile, groesse.width() * kTwipsPerPixel, groesse.height() * kTwipsPerPixel);
}

void druckeKarte(QPrinter& drucker, const QImage& karte, const DruckTexte& texte, int zeichenmodus) {
  const QSize groesse = druckGroesse(karte.size());
  QImage kopie(groesse, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it is cleared before drawing.
  kopie.fill(Qt::transparent);
  {
    // The enclosing block ends this painter before the copy is drawn onto the page.
    QPainter kopierer(&kopie);
    kopierer.setRenderHint(QPainter::SmoothPixmapTransform, zeichenmodus != kPlainDrawing);
    kopierer.drawImage(QRect(QPoint(0, 0), groesse), karte);
  }
  QPainter maler(&drucker);
  DruckStift stift(maler, drucker);
  stift.schrift(12, true, true);
  stift.zeile(kRand, kTitelZeile, texte.titel);
  maler.drawImage(stift.geraet(druckBildPlatz(karte.size())), kopie);
  // Everything below the picture moves down by its height. A copy 1138 pixels high takes 17070
  // twips, so it ends at 18070 and the rule lies at 18570.
  const int unterBild = groesse.height() * kTwipsPerPixel;
  // Width 0 is Qt's cosmetic pen, one device pixel wide at any resolution.
  maler.setPen(QPen(Qt::black, 0));
  maler.drawLine(stift.geraet(kRand, kLinieUnterBild + unterBild), stift.geraet(kLinienEnde, kLinieUnterBild + unterBild));
  stift.schrift(7, false, false);
  stift.zeile(kRand, kFussUnterBild + unterBild,
              texte.programmName + QStringLiteral(" - ") + texte.heute.toString(QStringLiteral("yyyy-MM-dd")));
  stift.schrift(6, false, false);
  stift.naechsteZeile(texte.koordinaten);
  stift.naechsteZeile(QStringLiteral("Openstreetmap datas under CC Attribution SA-Licence 2.0"));
  maler.end();
}

}  // namespace korvian
