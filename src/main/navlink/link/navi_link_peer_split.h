#pragma once

#include "main/navlink/link/navi_link.h"
#include "main/navlink/link/navi_relay_server.h"

namespace korvian {

// The link's peers on two ways: the windows of the message relay in the Wine prefix, and the
// programs on the session bus. The announcement goes out on both.
class NaviLinkPeerWeiche : public NaviLinkPeers {
 public:
  NaviLinkPeerWeiche(NaviLinkPeers& bus, NaviRelayServer& relay) : bus_(bus), relay_(relay) {}

  void ankuendigen() override {
    bus_.ankuendigen();
    relay_.ankuendigen();
  }
  void copyData(const QString& peer, quint32 dwData, const QByteArray& daten) override {
    weg(peer).copyData(peer, dwData, daten);
  }
  void beobachten(const QString& peer) override { weg(peer).beobachten(peer); }

 private:
  NaviLinkPeers& weg(const QString& peer) {
    return NaviRelayServer::istRelayPeer(peer) ? static_cast<NaviLinkPeers&>(relay_) : bus_;
  }

  NaviLinkPeers& bus_;
  NaviRelayServer& relay_;
};

}  // namespace korvian
