#pragma once

#include <QHash>
#include <QRect>

class QWidget;

namespace korvian {

// The places of a window's controls in twips, the unit its layout rules compute in; the
// widgets get them in pixels. Instrument controls keep their own twips (WindowControl::Move).
class TwipsGeometrie {
 public:
  void setzen(QWidget& control, int left, int top, int width, int height);
  void setzen(QWidget& control, const QRect& twips) {
    setzen(control, twips.x(), twips.y(), twips.width(), twips.height());
  }
  // The control's place in twips (its pixels x 15 when it was never placed here).
  QRect von(const QWidget& control) const;

  int left(const QWidget& c) const { return von(c).x(); }
  int top(const QWidget& c) const { return von(c).y(); }
  int width(const QWidget& c) const { return von(c).width(); }
  int height(const QWidget& c) const { return von(c).height(); }
  int bottom(const QWidget& c) const { return top(c) + height(c); }

  void setLeft(QWidget& c, int v) { const QRect r = von(c); setzen(c, v, r.y(), r.width(), r.height()); }
  void setTop(QWidget& c, int v) { const QRect r = von(c); setzen(c, r.x(), v, r.width(), r.height()); }
  void setWidth(QWidget& c, int v) { const QRect r = von(c); setzen(c, r.x(), r.y(), v, r.height()); }
  void setHeight(QWidget& c, int v) { const QRect r = von(c); setzen(c, r.x(), r.y(), r.width(), v); }

 private:
  QHash<const QWidget*, QRect> twips_;
};

}  // namespace korvian
