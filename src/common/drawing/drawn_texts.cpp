/*
 * Hands each drawn text to the one DrawnTextWatch that may exist at a time, with its device
 * position, angle and surface size. A mutex guards the watch pointer and its list.
 */
#include "common/drawing/drawn_texts.h"

#include <QPaintDevice>
#include <QPainter>

#include <atomic>
#include <cassert>
#include <cmath>
#include <mutex>
#include <numbers>

namespace korvian {
namespace {

std::mutex& gate() {
  static std::mutex m;
  return m;
}
DrawnTextWatch* watch = nullptr;   // guarded by gate()
std::atomic<bool> watched{false};  // spares the lock while no one watches

}  // namespace

DrawnTextWatch::DrawnTextWatch() {
  const std::lock_guard lock(gate());
  assert(watch == nullptr);
  watch = this;
  watched = true;
}

DrawnTextWatch::~DrawnTextWatch() {
  const std::lock_guard lock(gate());
  watch = nullptr;
  watched = false;
}

std::vector<DrawnText> DrawnTextWatch::texts() const {
  const std::lock_guard lock(gate());
  return texts_;
}

void noteDrawnText(const QPainter& painter, const QString& text, QPointF baseline) {
  if (!watched) return;
  const QTransform& t = painter.deviceTransform();
  // Device y grows downwards, so positive angles turn clockwise.
  const double angle = std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi;
  const QPaintDevice* on = painter.device();
  const QSize device = on != nullptr ? QSize(on->width(), on->height()) : QSize();
  const std::lock_guard lock(gate());
  // The watch may have gone since the unlocked test above, so the pointer is checked again under
  // the lock.
  if (watch != nullptr) watch->texts_.push_back({text, t.map(baseline), angle, device});
}

}  // namespace korvian
