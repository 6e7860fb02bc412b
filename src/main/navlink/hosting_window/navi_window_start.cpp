/*
 * Builds the command line for the navigation program, tells whether it is a Windows path, and
 * finds the program's window after the start by polling. Waiting happens only through the `pause`
 * callback.
 */
#include "main/navlink/hosting_window/navi_window_start.h"

#include "main/shell/window_services/window_search.h"

#include <QRegularExpression>

namespace korvian {
namespace {

constexpr int kSuchen = 11;
constexpr int kSuchPauseMs = 500;
constexpr int kBereitHoechstensMs = 30000;

}  // namespace

QString naviBefehlszeile(const QString& gespeichert, int art, const QRect& ort) {
  if (art != kNaviArtTcp) return gespeichert;
  return QStringLiteral("%1 --window_position=%2,%3,%4,%5 --tcpserver=%6")
      .arg(gespeichert)
      .arg(ort.x())
      .arg(ort.y())
      .arg(ort.width())
      .arg(ort.height())
      .arg(QLatin1String(kNaviTcpServer));
}

bool naviUeberPrefix(const QString& befehlszeile) {
  // An optional quote, a drive letter, a colon and a backslash: "C:\a" matches, "C:relative" does
  // not.
  static const QRegularExpression laufwerk(QStringLiteral("^\"?[A-Za-z]:\\\\"));
  return laufwerk.match(befehlszeile.trimmed()).hasMatch();
}

NaviFund naviFensterSuchen(const WindowSystem& fenster, const std::function<void(int ms)>& pause,
                           const std::function<bool()>& bereit) {
  if (bereit) {
    // Readiness is asked before each pause, so a server already running costs no time. After 60
    // pauses the search starts anyway.
    for (int gewartet = 0; gewartet < kBereitHoechstensMs && !bereit(); gewartet += kSuchPauseMs) pause(kSuchPauseMs);
  }
  for (int suche = 0; suche < kSuchen; ++suche) {
    const WindowHandle gefunden = SystemAPI::NaviFensterSuchen(fenster, kWindowWanted);
    // The same search yields the handle with kWindowWanted and the kind with 0.
    if (gefunden != 0) return {gefunden, static_cast<int>(SystemAPI::NaviFensterSuchen(fenster, 0))};
    pause(kSuchPauseMs);
  }
  return {};
}

}  // namespace korvian
