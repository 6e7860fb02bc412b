#pragma once

#include "platform/display/window_system.h"

#include <QRect>
#include <QString>

#include <functional>

namespace korvian {

// The navigator with the TCP link (kind 9) listens here.
inline constexpr int kNaviArtTcp = 9;
inline constexpr const char* kNaviTcpServer = "127.0.0.1:4242";

// The command line of the integrated program: for the TCP navigator the stored one with its
// window's place (pixels) and the remote-control address, for any other the stored one as it is.
QString naviBefehlszeile(const QString& gespeichert, int art, const QRect& ort);

// Whether a stored command line names a Windows program ("C:\…"), which starts in the prefix.
bool naviUeberPrefix(const QString& befehlszeile);

// The window search after the start: up to 11 searches with 500 ms pauses (events run in
// them). `bereit` tells when counting may begin (a program started in the prefix: once the
// prefix's server runs); it is asked in the same pauses for at most 30 s.
struct NaviFund {
  WindowHandle fenster = 0;
  int art = 0;
};
NaviFund naviFensterSuchen(const WindowSystem& fenster, const std::function<void(int ms)>& pause,
                           const std::function<bool()>& bereit = {});

}  // namespace korvian
