#pragma once

#include "main/navlink/link/navi_link.h"
#include "main/navlink/link/navi_link_bus.h"
#include "main/navlink/link/navi_link_peer_split.h"
#include "main/navlink/link/navi_relay_process.h"
#include "main/navlink/link/navi_relay_server.h"

#include <QDBusConnection>

#include <memory>

namespace korvian {

class GPSWindow;
class MeldungsListe;

// The message link to navigation and client programs in the program: on the session bus only
// for the instance that owns the program's name (one started with "/New" has none), over the
// navigation state, the traffic-message table and the notices of the main window.
// Windows navigation programs in the Wine prefix reach the same link through the message relay,
// which the first command of the link starts (the housekeeping sends them while the running
// navigation program is of the message-link kind) and the end of the program ends.
class NaviLinkParts {
 public:
  // The relay file in the prefix, and [Messages] text of the relay's end.
  static inline const QString kRelayDatei = QStringLiteral("drive_c/korvian/relay.txt");
  static constexpr int kRelayBeendetText = 153;

  NaviLinkParts(GPSWindow& window, MeldungsListe& meldungen) : window_(window), meldungen_(meldungen) {}

  // Puts the link on the bus, on the connection that owns the program's name; false when it
  // cannot.
  bool anmelden(const QDBusConnection& bus);
  // The link goes on with a new connection (the old one was closed).
  void umziehen(const QDBusConnection& bus);
  bool aktiv() const { return link_ != nullptr; }

  // `MsgHookProc.NaviSenden`; False without a link.
  bool NaviSenden(int nr, double a = 0, double b = 0);
  // A window command to a Windows program's window, through the relay while it runs.
  bool fensterBefehl(const QString& titel, quint32 wert);

 private:
  // Starts the relay's listener and the relay in the prefix, once per run.
  void relayStarten();
  void relayBeendet(const QString& grund);

  GPSWindow& window_;
  MeldungsListe& meldungen_;
  std::unique_ptr<NaviLinkBus> bus_;
  // Goes after the listener: the relay ends by itself once its connection is closed.
  std::unique_ptr<NaviRelayProzess> relay_;
  std::unique_ptr<NaviRelayServer> relayServer_;
  std::unique_ptr<NaviLinkPeerWeiche> peers_;
  std::unique_ptr<NaviLink> link_;
};

}  // namespace korvian
