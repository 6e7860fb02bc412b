#include "main/app/windows/window_notice_view.h"

#include "common/run/pause.h"
#include "common/run/user_input_pause.h"
#include "main/shell/main_window/gps_window.h"

namespace korvian {
namespace {

// The drawing mode in which the window shows plain controls only.
constexpr int kPlainControlsMode = 10;

}  // namespace

bool WindowNoticeView::ablaufTimerLaeuft() const {
  return window_.timer(MainTimer::AblaufTimer).isActive();
}

void WindowNoticeView::infoTextZeigen(const QString& text) {
  if (WindowControl* label = window_.control(QStringLiteral("GPS_Daten"))) label->setText(text);
}

bool WindowNoticeView::einfacheSteuerelemente() const {
  return window_.values().GrafikModus == kPlainControlsMode;
}

void WindowNoticeView::GDIZeichnen() {
  if (zeichnen_) zeichnen_();
}

// The time to read a notice gives way to the program's end asked meanwhile.
void WindowNoticeView::Pause(int ms) {
  korvian::Pause(ms, *window_.values().clock, [] { return UserInputPause::endPending(); });
}

}  // namespace korvian
