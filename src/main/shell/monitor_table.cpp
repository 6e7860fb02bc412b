/*
 * Keeps a table of the monitors in twips, filled from the screen source on the first query and
 * kept until a screen is added or removed. The queries check for an empty table and call `fill`
 * themselves, so callers need no set-up step.
 */
#include "main/shell/monitor_table.h"

#include "common/vb_rounding.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include <algorithm>

namespace korvian {

std::vector<ScreenArea> applicationScreens() {
  std::vector<ScreenArea> areas;
  if (qGuiApp == nullptr) return areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back({screen->geometry(), screen->availableGeometry()});
  }
  return areas;
}

MonitorTabelle::MonitorTabelle(ScreenSource screens) : screens_(std::move(screens)) {
  // Without an application object there are no screen signals to connect to.
  if (qGuiApp == nullptr) return;
  screenChanges_.push_back(
      QObject::connect(qGuiApp, &QGuiApplication::screenAdded, [this] { invalidate(); }));
  screenChanges_.push_back(
      QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, [this] { invalidate(); }));
}

MonitorTabelle::~MonitorTabelle() {
  // The connections have no receiver object that would end them, and their lambdas hold `this`, so
  // they must be cut before the table goes away.
  for (const QMetaObject::Connection& connection : screenChanges_) QObject::disconnect(connection);
}

// Appends to `monitors_`, so it may run only while that is empty.
void MonitorTabelle::fill() {
  const std::vector<ScreenArea> screens = screens_();
  int right = 0;
  int bottom = 0;
  for (const ScreenArea& screen : screens) {
    if (monitors_.size() == kMaxMonitors) break;
    const QRect& g = screen.geometry;
    const QRect area(g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                     g.height() * kTwipsPerPixel);
    // Measured from the monitor's own top edge: a panel of 30 pixels gives 450 twips wherever the
    // monitor lies.
    monitors_.push_back({area, (screen.available.top() - g.top()) * kTwipsPerPixel});
    right = std::max(right, area.x() + area.width());
    bottom = std::max(bottom, area.y() + area.height());
  }
  gesamt_ = QRect(0, 0, right, bottom);
}

// The result points into `monitors_` and must not be kept across a refill.
const MonitorEintrag* MonitorTabelle::monitorAt(QPoint twips) {
  if (monitors_.empty()) fill();
  // The whole rectangle counts: a window left of or above a monitor does not lie on it.
  for (const MonitorEintrag& monitor : monitors_) {
    const QRect& a = monitor.area;
    // Right and bottom edges are exclusive, so x = 15360 belongs to the second of two monitors
    // that meet there.
    if (twips.x() >= a.x() && twips.y() >= a.y() && twips.x() < a.x() + a.width() &&
        twips.y() < a.y() + a.height()) {
      return &monitor;
    }
  }
  return nullptr;
}

QRect MonitorTabelle::BildschirmBereich(QPoint twips) {
  const MonitorEintrag* monitor = monitorAt(twips);
  return monitor == nullptr ? QRect() : monitor->area;
}

QRect MonitorTabelle::GesamtBildschirm() {
  if (monitors_.empty()) fill();
  return gesamt_;
}

}  // namespace korvian
