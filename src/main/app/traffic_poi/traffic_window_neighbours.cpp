/*
 * Connects the interfaces the traffic window calls to the program's window services, notices,
 * players, Wine prefix and Qt dialogs. Notices and players are fetched through a function at each
 * call, and the call does nothing while that function returns null.
 */
#include "main/app/traffic_poi/traffic_window_neighbours.h"

#include "common/drawing/colour.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/player/player_control.h"
#include "main/shell/window_services/window_services.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QColorDialog>
#include <QFontDialog>

namespace korvian {

WindowHandle TrafficWindowServices::FensterSuchen(const QString& pattern, int mode) const {
  return services_.FensterSuchen(pattern, mode);
}

// Asks for the window that is active now; it does not return the handle stored by the setter
// below.
WindowHandle TrafficWindowServices::Vordergrund() const { return windows_.activeWindow(); }

void TrafficWindowServices::setVordergrundFenster(WindowHandle window) {
  services_.foreground.VordergrundFenster = window;
}

void TrafficWindowServices::NaviVordergrund(int steps) { services_.foreground.NaviVordergrund(steps); }

void TrafficWindowNotices::HinweisListeLeeren() {
  if (NoticeChannel* channel = channel_()) channel->warteschlange.HinweisAnzahl = 0;
}

void TrafficWindowReturn::setRueckkehrFenster(qint64 tickMs, WindowHandle window) {
  if (PlayerControl* players = players_()) players->NaviWechsel = {tickMs, window};
}

// An empty result tells the caller that there is no prefix.
QString TrafficWindowPrefix::lokalerPfad(const QString& windowsPfad) const {
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  return prefix.vorhanden() ? prefix.linuxPfad(windowsPfad) : QString();
}

bool TrafficWindowPrefix::starten(const QString& programm, const QStringList& argumente) {
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  if (!prefix.vorhanden()) return false;
  const QString windowsProgramm = prefix.windowsPfad(programm);
  // An empty translated path stops the start before Wine is called. The arguments are passed on
  // untranslated, so paths among them must already suit the Windows program.
  return !windowsProgramm.isEmpty() && wine::wineStarten(prefix, windowsProgramm, argumente);
}

std::optional<QFont> TrafficWindowDialogs::schrift(const QFont& start) {
  bool gewaehlt = false;
  const QFont font = QFontDialog::getFont(&gewaehlt, start, owner_);
  // getFont() returns the start font when the dialog is cancelled, so only the flag tells a cancel
  // from choosing the same font.
  if (!gewaehlt) return std::nullopt;
  return font;
}

std::optional<qint32> TrafficWindowDialogs::farbe(qint32 start) {
  const QColor farbe = QColorDialog::getColor(colourOf(start, false), owner_);
  // A cancelled colour dialog returns an invalid colour.
  if (!farbe.isValid()) return std::nullopt;
  return windowsColourOf(farbe);
}

}  // namespace korvian
