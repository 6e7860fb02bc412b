#pragma once

#include "main/navlink/navi_link.h"
#include "main/navlink/navi_link_bus.h"

#include <QDBusConnection>

#include <memory>

namespace korvian {

class GPSWindow;
class MeldungsListe;

// The message link to navigation and client programs in the program: on the session bus only
// for the instance that owns the program's name (one started with "/New" has none), over the
// navigation state, the traffic-message table and the notices of the main window.
class NaviLinkParts {
 public:
  NaviLinkParts(GPSWindow& window, MeldungsListe& meldungen) : window_(window), meldungen_(meldungen) {}

  // Puts the link on the bus when this connection owns the program's name; false otherwise.
  bool anmelden(const QDBusConnection& bus);
  bool aktiv() const { return link_ != nullptr; }

  // `MsgHookProc.NaviSenden`; False without a link.
  bool NaviSenden(int nr, double a = 0, double b = 0);

 private:
  GPSWindow& window_;
  MeldungsListe& meldungen_;
  std::unique_ptr<NaviLinkBus> bus_;
  std::unique_ptr<NaviLink> link_;
};

}  // namespace korvian
