#include "main/shell/window_services/monitor_table.h"

#include "common/vb/vb_rounding.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include <algorithm>

namespace korvian {
namespace {

// The application when it has screens: a core application (a server, a test) has none, and
// qGuiApp would cast it regardless.
QGuiApplication* guiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// How far the point lies outside the rectangle, squared; 0 inside.
qint64 squaredDistance(const QRect& area, QPoint point) {
  const auto outside = [](qint64 value, qint64 low, qint64 high) {
    return value < low ? low - value : value > high ? value - high : 0;
  };
  const qint64 dx = outside(point.x(), area.x(), qint64{area.x()} + area.width() - 1);
  const qint64 dy = outside(point.y(), area.y(), qint64{area.y()} + area.height() - 1);
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<ScreenArea> applicationScreens() {
  std::vector<ScreenArea> areas;
  if (guiApplication() == nullptr) return areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back({screen->geometry(), screen->availableGeometry()});
  }
  return areas;
}

MonitorTabelle::MonitorTabelle(ScreenSource screens) : screens_(std::move(screens)) {
  QGuiApplication* const application = guiApplication();
  if (application == nullptr) return;
  screenChanges_.push_back(
      QObject::connect(application, &QGuiApplication::screenAdded, [this] { invalidate(); }));
  screenChanges_.push_back(
      QObject::connect(application, &QGuiApplication::screenRemoved, [this] { invalidate(); }));
}

MonitorTabelle::~MonitorTabelle() {
  for (const QMetaObject::Connection& connection : screenChanges_) QObject::disconnect(connection);
}

void MonitorTabelle::fill() {
  const std::vector<ScreenArea> screens = screens_();
  int right = 0;
  int bottom = 0;
  for (const ScreenArea& screen : screens) {
    if (monitors_.size() == kMaxMonitors) break;
    const QRect& g = screen.geometry;
    const QRect area(g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                     g.height() * kTwipsPerPixel);
    monitors_.push_back({area, (screen.available.top() - g.top()) * kTwipsPerPixel});
    right = std::max(right, area.x() + area.width());
    bottom = std::max(bottom, area.y() + area.height());
  }
  gesamt_ = QRect(0, 0, right, bottom);
}

const MonitorEintrag* MonitorTabelle::monitorAt(QPoint twips) {
  if (monitors_.empty()) fill();
  // A point off every monitor (a window above the screen's top, or dragged beyond its edge)
  // belongs to the nearest one: an empty area would shrink the window to nothing.
  const MonitorEintrag* nearest = nullptr;
  qint64 nearestDistance = 0;
  for (const MonitorEintrag& monitor : monitors_) {
    const qint64 distance = squaredDistance(monitor.area, twips);
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = &monitor;
      nearestDistance = distance;
    }
    if (distance == 0) break;
  }
  return nearest;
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
