/*
 * Makes windows see-through in two ways: an opacity for the whole window, and a mask that cuts out
 * the pixels of a key colour. TransparenzSchalten takes the alpha from the settings and calls
 * FensterAlpha for the main and the traffic window. FensterAlpha sets the opacity and passes the
 * key to setColourKey, which keeps one ColourKeyMask per window in masks_. From then on that
 * object follows its window's repaints by itself as an event filter.
 */
#include "main/shell/window_services/transparency.h"

#include "common/drawing/colour.h"
#include "common/run/debug_log.h"
#include "main/shell/program_values/program_values.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace korvian {
namespace {

constexpr int kOpaque = 255;
// GrafikModus of plain drawing: no smoothing blends the key colour into its neighbours.
constexpr int kFastDrawing = 10;
constexpr int kTransparencySetting = 30;

// Value setting 30, the alpha of the transparent main window; 255 (opaque) when unset.
int mainWindowAlpha(const ProgramValues& values) {
  const QStringList& row = values.settings.EinstWerte[1];
  bool ok = false;
  const int alpha = kTransparencySetting < row.size() ? row[kTransparencySetting].trimmed().toInt(&ok)
                                                      : kOpaque;
  // A row too short or a text that is no number leaves ok false and gives 255; " 180 " gives 180.
  return ok ? alpha : kOpaque;
}

void setOption(QList<bool>& options, int number, bool on) {
  if (number < options.size()) options[number] = on;
}

}  // namespace

ColourKeyMask::ColourKeyMask(QWidget& window, QColor key) : window_(&window), key_(key) {
  window.installEventFilter(this);
  renew();
}

ColourKeyMask::~ColourKeyMask() {
  if (window_ == nullptr) return;
  window_->removeEventFilter(this);
  window_->clearMask();
}

void ColourKeyMask::renew() {
  // Cleared before the early return, or a window that was empty once would never get another
  // renewal.
  renewPending_ = false;
  if (window_ == nullptr || window_->size().isEmpty()) return;
  QImage picture = window_->grab().toImage();
  // The mask counts in window units: at a pixel ratio of 2 a 400x300 window is grabbed as 800x600
  // and scaled back. The default fast scaling blends no colours, so the key colour stays exact.
  picture.setDevicePixelRatio(1);
  if (picture.size() != window_->size()) picture = picture.scaled(window_->size());
  const QRegion shown(QBitmap::fromImage(picture.createMaskFromColor(key_.rgb(), Qt::MaskInColor)));
  // Setting a mask can repaint the window and so queue the next renewal; skipping an equal one
  // ends that circle.
  if (shown != window_->mask()) window_->setMask(shown);
}

bool ColourKeyMask::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // After a repaint, once the painting of this round is done.
  if (watched == window_ && !renewPending_ &&
      (type == QEvent::UpdateRequest || type == QEvent::Resize || type == QEvent::Show)) {
    // Further events before the timer fires add no second renewal.
    renewPending_ = true;
    QTimer::singleShot(0, this, [this] { renew(); });
  }
  return false;
}

Transparency::Transparency(const WindowServiceTargets& targets, WindowSystem& windows)
    : targets_(targets), windows_(windows) {}

Transparency::~Transparency() = default;

void Transparency::FensterAlpha(WindowHandle window, qint32 colourKey, int alpha, int flags) {
  // find knows only widgets of this process, so own stays null for another program's window; a
  // child's handle leads to its top-level window.
  QWidget* found = QWidget::find(static_cast<WId>(window));
  QWidget* own = found == nullptr ? nullptr : found->window();
  // Alpha 120 with kColourKey alone gives an opaque window with the key cut out; alpha 255 drops
  // the key too, whatever the flags.
  const int shown = alpha >= kOpaque || (flags & kAlpha) == 0 ? kOpaque : std::max(alpha, 0);
  const bool keyed = alpha < kOpaque && (flags & kColourKey) != 0;
  if (own != nullptr) {
    own->setWindowOpacity(shown / double(kOpaque));
    setColourKey(*own, keyed ? std::optional(colourOf(colourKey, false)) : std::nullopt);
  }
  // Qt leaves a full opacity in place; without one the window is plainly opaque again.
  if (own == nullptr || shown == kOpaque) windows_.setOpacity(window, shown);
  if (shown < kOpaque && !windows_.compositing() && programDebugLog().DebugModus()) {
    SystemAPI::DebugAusgabe(QString(), QStringLiteral(" / FensterAlpha: no compositing manager"));
  }
}

void Transparency::TransparenzSchalten(bool on) {
  ProgramValues* values = targets_.values;
  if (values == nullptr) return;
  const int alpha = mainWindowAlpha(*values);
  if (alpha >= kOpaque) return;
  QWidget* const windows[] = {targets_.mainWindow, targets_.trafficWindow};
  if (on) {
    // Set before the loop below, since a new ColourKeyMask grabs its window at once and needs it
    // drawn without smoothing.
    QList<bool>& options = values->settings.EinstOptions;
    setOption(options, 200, true);
    setOption(options, 201, false);
    setOption(options, 202, false);
    values->GrafikModus = kFastDrawing;
  }
  for (QWidget* window : windows) {
    if (window == nullptr) continue;
    // Switching off passes 255, which also removes the key although its flag is set.
    FensterAlpha(window->winId(), kFarbschluessel, on ? alpha : kOpaque, kColourKey | kAlpha);
    if (!on) window->update();
  }
}

bool Transparency::hasColourKey(const QWidget& window) const { return masks_.contains(&window); }

void Transparency::setColourKey(QWidget& window, std::optional<QColor> key) {
  // The old mask object must go first: its destructor clears the window's mask, and run after the
  // new one was made it would wipe the new mask.
  masks_.erase(&window);
  if (key) masks_[&window] = std::make_unique<ColourKeyMask>(window, *key);
}

}  // namespace korvian
