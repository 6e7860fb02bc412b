/*
 * Answers the map guidance's questions about speech and the foreground window, and passes its
 * warnings and window switches on to the window services. Window handles travel as plain 64-bit
 * numbers and are converted here.
 */
#include "main/app/windows/map_guidance_services.h"

#include "main/app/connections/gps_connection_parts.h"
#include "main/app/windows/window_service_parts.h"
#include "main/shell/notices/notice_channel.h"

#include <QApplication>
#include <QWidget>

namespace korvian {

bool MapGuidanceServices::SpracheBeschaeftigt() const {
  // Without a notice channel nothing can be speaking, so the answer is false.
  const NoticeChannel* notices = gps_.notices();
  return notices != nullptr && notices->SpracheBeschaeftigt();
}

void MapGuidanceServices::WarnShow(const QString& bild, const QString& text) { services_.dimming().WarnShow(bild, text); }

std::optional<quint64> MapGuidanceServices::vordergrund() const {
  const WindowSystem& windows = services_.windowSystem();
  if (windows.available()) return static_cast<quint64>(windows.activeWindow());
  // Without a window system to ask, Qt still knows which of the program's own windows is active.
  const QWidget* aktiv = QApplication::activeWindow();
  if (aktiv == nullptr) return std::nullopt;
  return static_cast<quint64>(aktiv->winId());
}

void MapGuidanceServices::nachVorne(quint64 fenster) {
  ForegroundSwitch& vorne = services_.services().foreground;
  // The target has to be stored before the switch, since `NaviVordergrund` is not given the
  // window.
  vorne.VordergrundFenster = static_cast<WindowHandle>(fenster);
  vorne.NaviVordergrund(0);
}

bool MapGuidanceServices::eigenesFenster(quint64 fenster) const {
  // `QWidget::find` knows only widgets of this process, so a foreign window's handle yields null.
  return fenster != 0 && QWidget::find(static_cast<WId>(fenster)) != nullptr;
}

}  // namespace korvian
