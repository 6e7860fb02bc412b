/*
 * Creates the page window on demand, shows it with or without waiting, and answers its questions
 * from the window services and the fix. Both ways of showing go through `open`, which first
 * removes the previous window. The guarded pointer empties itself when a window deletes itself on
 * closing, so later calls never meet a stale one.
 */
#include "main/app/windows/demoscreen_opener.h"

#include "main/app/windows/window_service_parts.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/main_window/gps_window.h"

#include <QEventLoop>

namespace korvian {
namespace {

constexpr int kTouchHintMs = 3000;
constexpr int kTouchHintAlpha = 170;

}  // namespace

DemoscreenOpener::DemoscreenOpener(GPSWindow& window, WindowServiceParts& services, const GpsFix& fix,
                                   const TemplateEnvironment& templates)
    : window_(window), services_(services), fix_(fix), templates_(templates) {}

DemoscreenOpener::~DemoscreenOpener() { delete current_.data(); }

Demoscreen* DemoscreenOpener::open() {
  // Deleting null does nothing, so this also holds for the first call. If a modal wait is still
  // running on the old window, its destruction ends that wait.
  delete current_.data();
  auto* screen = new Demoscreen(window_, *this);
  if (screen->failed()) {
    delete screen;
    return nullptr;
  }
  screen->setAttribute(Qt::WA_DeleteOnClose);
  current_ = screen;
  return screen;
}

void DemoscreenOpener::show(const QString& caption) {
  Demoscreen* screen = open();
  if (screen == nullptr) return;
  if (!caption.isEmpty()) screen->setWindowTitle(caption);
  screen->show();
  screen->raise();
  screen->activateWindow();
}

void DemoscreenOpener::showModal() {
  Demoscreen* screen = open();
  if (screen == nullptr) return;
  QEventLoop waiting;
  // Waits for the destruction and not for the hiding: closing deletes the window through
  // `WA_DeleteOnClose`, and that ends the loop.
  QObject::connect(screen, &QObject::destroyed, &waiting, &QEventLoop::quit);
  screen->setWindowModality(Qt::ApplicationModal);
  screen->show();
  screen->activateWindow();  // the keys (Esc) reach the pages at once
  waiting.exec();
}

QRect DemoscreenOpener::screenArea() { return services_.screenArea(); }

void DemoscreenOpener::Form_KeyDown(int keyCode, int shift) {
  const WindowServiceTargets& targets = services_.services().targets;
  if (targets.keyDown) targets.keyDown(keyCode, shift);
}

double DemoscreenOpener::kilometresToday() const { return fix_.Tageskm; }

void DemoscreenOpener::showTouchHint() {
  bool line = false;
  services_.dimming().ShowBigMessage(1, QString(), QString(), QString(), kTouchHintMs, line, kTouchHintAlpha);
}

}  // namespace korvian
