/*
 * Prints a sheet picture with a caption above it and credit lines below it on one page. The
 * painter is scaled once so that everything after it can be placed in twips, and a small line
 * printer keeps the position below the last text line.
 */
#include "main/poi/warning/vezez_druck.h"

#include "common/vb/vb_rounding.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace korvian {

namespace {

// An inch has 1440 twips and 72 points, which makes 20 twips to a point.
constexpr double kTwipsJeZoll = 1440;
constexpr double kTwipsJePunkt = 20;
constexpr int kTextX = 725;
constexpr int kTitelY = 500;
constexpr int kBlattX = 550;
constexpr int kBlattY = 1000;
// Added to the content height alone. As the sheet starts at 1000, the rule lies 500 twips below
// the content's end, and the credit lines start 50 below the rule.
constexpr int kLinieUnterInhalt = 1500;
constexpr int kDankUnterInhalt = 1550;
constexpr int kLinienEnde = 3800;

// Prints text lines in twips; each line's top is the current position, which then moves below it.
class Zeilen {
 public:
  explicit Zeilen(QPainter& maler) : maler_(maler) {}
  void schrift(int punkte, bool fett, bool unterstrichen) {
    QFont f(QStringLiteral("Arial"));
    // A pixel of the scaled painter is one twip, so 12 pt becomes a size of 240. A point size
    // would bring in the printer's resolution a second time.
    f.setPixelSize(CLng(punkte * kTwipsJePunkt));
    f.setBold(fett);
    f.setUnderline(unterstrichen);
    maler_.setFont(f);
  }
  void zeile(double x, double y, const QString& text) {
    // drawText places the baseline, hence the ascent added to the top. An empty text still moves
    // the position by one line height.
    const QFontMetricsF m(maler_.font());
    if (!text.isEmpty()) maler_.drawText(QPointF(x, y + m.ascent()), text);
    y_ = y + m.height();
  }
  double y() const { return y_; }

 private:
  QPainter& maler_;
  double y_ = 0;
};

}  // namespace

void VezezDrucken(QPrinter& drucker, const VezezDruck& druck) {
  QPainter maler(&drucker);
  if (!maler.isActive()) return;
  // At 600 dpi the factor is 600 / 1440, so 1440 twips cover 600 device pixels, one inch.
  maler.scale(drucker.logicalDpiX() / kTwipsJeZoll, drucker.logicalDpiY() / kTwipsJeZoll);
  Zeilen zeilen(maler);
  zeilen.schrift(12, true, true);
  zeilen.zeile(kTextX, kTitelY, druck.titel);
  // The whole bitmap is drawn, not just its content height, so the rule and the credit lines must
  // come after it or it could cover them.
  maler.drawImage(QRectF(kBlattX, kBlattY, druck.blatt.width() * kTwipsPerPixel, druck.blatt.height() * kTwipsPerPixel),
                  druck.blatt);
  const double inhalt = druck.blattHoehe * kTwipsPerPixel;
  maler.setPen(QPen(Qt::black, kTwipsPerPixel));
  maler.drawLine(QPointF(kTextX, inhalt + kLinieUnterInhalt), QPointF(kLinienEnde, inhalt + kLinieUnterInhalt));
  zeilen.schrift(7, false, false);
  zeilen.zeile(kTextX, inhalt + kDankUnterInhalt, druck.dank1);
  zeilen.schrift(6, false, false);
  zeilen.zeile(kTextX, zeilen.y(), druck.dank2);
  maler.end();
}

}  // namespace korvian
