/*
 * Places controls in twips and gives the widgets pixels. setzen records the twips and von returns
 * them unrounded, so repeated layout steps do not drift: at 15 twips per pixel, 100 twips become 7
 * pixels, which alone would read back as 105.
 */
#include "main/traffic/window/twips_geometrie.h"

#include "common/vb/vb_rounding.h"
#include "main/shell/main_window/window_control.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {
int pixel(int twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); }
}  // namespace

void TwipsGeometrie::setzen(QWidget& control, int left, int top, int width, int height) {
  // A layout sum that went negative becomes an empty size.
  width = std::max(0, width);
  height = std::max(0, height);
  twips_[&control] = QRect(left, top, width, height);
  if (auto* instrument = qobject_cast<WindowControl*>(&control)) {
    instrument->Move(left, top, width, height);
    return;
  }
  control.setGeometry(pixel(left), pixel(top), pixel(width), pixel(height));
}

QRect TwipsGeometrie::von(const QWidget& control) const {
  const auto it = twips_.constFind(&control);
  if (it != twips_.constEnd()) return *it;
  const QRect g = control.geometry();
  return {g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
          g.height() * kTwipsPerPixel};
}

}  // namespace korvian
