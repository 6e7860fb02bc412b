#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

namespace korvian {

// A monitor as the screens report it, in pixels: its area and the part of it that panels leave.
struct ScreenArea {
  QRect geometry;
  QRect available;
};

// The screens of the application (Qt's screen list).
std::vector<ScreenArea> applicationScreens();

// A monitor of the table, in twips; the work-area top is its distance from the monitor's top.
struct MonitorEintrag {
  QRect area;
  int workAreaTop = 0;
};

// The monitors (at most four) and the rectangle that covers them all, read on first need and
// read again once a screen is added or removed.
class MonitorTabelle {
 public:
  using ScreenSource = std::function<std::vector<ScreenArea>()>;
  static constexpr int kMaxMonitors = 4;

  explicit MonitorTabelle(ScreenSource screens = applicationScreens);
  ~MonitorTabelle();
  MonitorTabelle(const MonitorTabelle&) = delete;
  MonitorTabelle& operator=(const MonitorTabelle&) = delete;

  // The monitor that holds the point (twips), else the one nearest to it (the first of equally
  // near ones); nullptr only without any monitor.
  const MonitorEintrag* monitorAt(QPoint twips);
  // SystemAPI.BildschirmBereich: the monitor of monitorAt as left, top, width, height in twips;
  // all zeros without any monitor.
  QRect BildschirmBereich(QPoint twips);
  // (0, 0, largest right, largest bottom) of the monitors in twips.
  QRect GesamtBildschirm();
  // Forgets the monitors; the next call reads them again.
  void invalidate() { monitors_.clear(); }

 private:
  void fill();

  ScreenSource screens_;
  std::vector<MonitorEintrag> monitors_;
  QRect gesamt_;
  std::vector<QMetaObject::Connection> screenChanges_;
};

}  // namespace korvian
