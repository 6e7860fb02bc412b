/*
 * Creates the hosting window on demand and hands it an environment of callbacks, through which it
 * reaches the main window, the GPS port, the window services and the Wine prefix. The callbacks on
 * the main window and the GPS port read program state when they are called, so a value or handler
 * changed later takes effect without a new window. `zeigen` builds and loads the window when none
 * exists, then places, shows and raises it. `fenster_` turns null by itself when the window is
 * deleted, which is why it is tested before each use.
 */
#include "main/app/windows/navi_window_parts.h"

#include "common/run/pause.h"
#include "common/vb/vb_rounding.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/app/connections/stand_in.h"
#include "main/app/windows/window_service_parts.h"
#include "main/navlink/hosting_window/navi_window.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/player/player_command_start.h"
#include "main/shell/player/player_notices.h"
#include "platform/machine/socket_owner.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_server.h"

#include <QCursor>
#include <QWindow>

namespace korvian {
namespace {

constexpr int kMOberVollbild = 4;

// A control missing under this name gives an empty string, so callers need no null check of their
// own.
QString labelText(const GPSWindow& window, const QString& name) {
  const WindowControl* label = window.control(name);
  return label ? label->text() : QString();
}

}  // namespace

NaviWindowParts::NaviWindowParts(GPSWindow& window, GpsConnectionParts& gps, WindowServiceParts& windowServices)
    : window_(window), gps_(gps), windowServices_(windowServices) {}

// The body runs before the members are destroyed, so the window goes while `hinweise_`, which it
// was given, still exists. When the window has already deleted itself, the pointer is null and the
// delete does nothing.
NaviWindowParts::~NaviWindowParts() { delete fenster_.data(); }

void NaviWindowParts::zeigen(WindowPlacement placement) {
  if (laedt_) return;  // the search lets events run: a second click waits for the first
  if (!fenster_) {
    // Without a notice channel no window is made; the members stay as they were, so a later click
    // tries again.
    if (gps_.notices() == nullptr) return standIn("showNavigationWindow");
    // Replacing the notices is possible here because the window that was given the previous ones
    // is gone once `fenster_` is null.
    hinweise_ = std::make_unique<ChannelPlayerNotices>(*gps_.notices());
    ProgramValues& werte = window_.values();
    // The callbacks capture this by reference. It refers to the object inside `windowServices_`,
    // not to a local, so it stays valid after `zeigen` returns.
    WindowServices& dienste = windowServices_.services();
    NaviFensterUmgebung u(werte, windowServices_.windowSystem(), window_.prompts(), gps_.nmeaPuffer(), *hinweise_,
                          [](quint16 port) { return eigenerLauscher(port); });
    u.hauptfenster = [this] { return window_.frameGeometry(); };
    u.hauptVollbild = [this] { return window_.menus().ticked(MenuArray::MOber, kMOberVollbild); };
    u.taskleisteHoehe = [&dienste] { return dienste.TaskleisteHoehe(); };
    u.starteMenu = [this] {
      if (starteMenu) starteMenu();
    };
    u.hauptfensterZurueck = [this] {
      window_.setWindowTitle(window_.values().ProgrammName);
      window_.showNormal();
    };
    u.tastendruck = [this](int keyCode, int shift) {
      if (tastendruck) tastendruck(keyCode, shift);
    };
    // At a speed of exactly 0 the text comes from the status label, otherwise from the speed
    // label.
    u.gpsAnzeige = [this] {
      return labelText(window_, gps_.fix().Geschwindigkeit == 0 ? QStringLiteral("GPS_Status")
                                                                : QStringLiteral("Geschwindigkeit"));
    };
    u.hotKeyHinzu = [&dienste](int keyCode) { dienste.hotKeys.AddHotKey(keyCode); };
    u.hotKeysEntfernen = [&dienste] { dienste.hotKeys.RemoveHotKeys(); };
    // Captured by value in the callbacks below, since this local is gone when they run. The
    // settings are therefore read once per window, and a change reaches the next one.
    const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
    u.prefixStarten = [prefix](const QString& befehl) { return wine::wineBefehlszeileStarten(prefix, befehl); };
    u.befehlStarten = [](const QString& befehl) {
      const SystemAPI::StartErgebnis e = PlayerCommandStart(nullptr).ProgrammStarten(befehl);
      return e == SystemAPI::StartErgebnis::Gestartet || e == SystemAPI::StartErgebnis::Geoeffnet;
    };
    u.prefixBereit = [prefix] { return wine::wineServerLaeuft(prefix.ordner()); };
    u.pause = [](int ms) { Pause(ms); };
    u.mausklick = [&dienste](int button, int x, int y) { dienste.input.Mausklick(button, x, y); };
    u.gpsPortSchliessen = [this] {
      ProgramValues& v = window_.values();
      if (v.comms) v.comms->ComSchliessen(v.ports.GPSPort);
    };
    u.gpsPortOeffnen = [this] {
      ProgramValues& v = window_.values();
      if (v.comms) v.comms->ComOeffnen(v.ports.GPSPort);
    };
    u.masse = [this] {
      const ProgramValues& v = window_.values();
      // The whole screen comes in twips and is divided down to pixels, rounding toward zero;
      // `screenArea` is in pixels already.
      const QRect alle = windowServices_.services().monitors.GesamtBildschirm();
      return NaviFolgeMasse{v.RahmenBreite, v.CaptionHoehe, windowServices_.screenArea().size(),
                            QRect(alle.x() / kTwipsPerPixel, alle.y() / kTwipsPerPixel,
                                  alle.width() / kTwipsPerPixel, alle.height() / kTwipsPerPixel)};
    };
    u.zeiger = [] { return QCursor::pos(); };
    u.gpsPosition = [this] { return NaviZielKnoepfe::Position{gps_.fix().Breite, gps_.fix().Laenge}; };
    fenster_ = new NaviWindow(std::move(u));
    // Set only around the load, so that a click arriving through the events run there returns at
    // the top instead of using a half loaded window. The window can also be gone when the load
    // ends, hence the second test of `fenster_` below.
    laedt_ = true;
    fenster_->laden();
    laedt_ = false;
    if (!fenster_) return;
  }
  NaviWindow& f = *fenster_;
  if (placement == WindowPlacement::Embedded) {
    f.Tag = QStringLiteral("Emb");
    f.move(0, 0);
  } else if (f.isMinimized()) {
    f.showNormal();
  }
  f.show();
  // Qt may have no native window handle before the first show, so the owner is set after it. The
  // null parent for the separate placement also undoes the ownership left by an earlier embedded
  // showing.
  if (f.windowHandle() != nullptr) {
    f.windowHandle()->setTransientParent(placement == WindowPlacement::Embedded ? window_.windowHandle() : nullptr);
  }
  f.raise();
}

NaviWindow* NaviWindowParts::fenster() const { return fenster_; }

void NaviWindowParts::entladen() {
  if (fenster_) fenster_->entladen();
}

}  // namespace korvian
