#pragma once

#include "main/shell/program_values/navigation_state.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

// How the link reaches its peers. A peer is known by its name on the bus (its "window").
class NaviLinkPeers {
 public:
  virtual ~NaviLinkPeers() = default;
  // The broadcast of the announcement ("AnnounceServerToClient", then "AnnounceClientToServer").
  virtual void ankuendigen() = 0;
  // A record to a peer, without waiting for it.
  virtual void copyData(const QString& peer, quint32 dwData, const QByteArray& daten) = 0;
  // The peer's leaving is to be reported through NaviLink::peerGegangen.
  virtual void beobachten(const QString& peer) = 0;
};

// What a client's "POI" request reads of one entry of `MeldungsListe`.
struct NaviLinkEintrag {
  QString titel;
  float rang = 0;           // the distance weighted by the angle off the course
  double entfernung = 0;    // km
};

// The link to a navigation program and to client programs (`MsgHookProc`): commands with their
// records to the navigation program, its answers into `NaviStatus`, and the requests of one
// client program for the entries of the traffic-message table.
//
// Who may do what: the navigation program is the peer that announced itself; its records count
// as answers only while an answer is awaited. Client requests come only from the registered
// client; while none is registered, an "AskWindow" registers its sender. A record from anyone
// else is refused and changes nothing. A peer that leaves is forgotten.
class NaviLink {
 public:
  struct Umgebung {
    NaviStatusRec& status;
    NaviLinkPeers& peers;
    // The entry `index` of the traffic-message table; none outside the table.
    std::function<std::optional<NaviLinkEintrag>(qint64 index)> eintrag;
    // `GPSWindow.Hinweis`
    std::function<void(const QString& text, int kat, bool ton, int sekunden)> hinweis;
    // How numbers are written for clients (the locale's form).
    std::function<QString(double)> zahlText;
  };

  explicit NaviLink(Umgebung umgebung) : u_(std::move(umgebung)) {}

  // `MsgHookProc.NaviSenden`: command `nr` (0 announce, 1..24) with a latitude `a` and a
  // longitude `b` where it carries coordinates. The record goes out without waiting; the
  // answer arrives later through copyData.
  bool NaviSenden(int nr, double a = 0, double b = 0);

  // A record a peer sent to the program ("CopyData"); false when it was refused.
  bool copyData(const QString& sender, quint32 dwData, QByteArrayView daten);
  // The navigation program's announcement: the sender becomes the navigation program.
  void AnnounceNavigator(const QString& sender);
  // `MsgHookProc.ClientAnfrage` and `MsgHookProc.ClientSenden`.
  void ClientAnfrage(const QString& text, qint64 wert, const QString& sender);
  bool ClientSenden(qint32 code, const QString& text);

  // A peer left the bus.
  void peerGegangen(const QString& name);

  const QString& navigator() const { return navigator_; }
  const QString& client() const { return client_; }
  bool antwortErwartet() const { return antwortErwartet_; }

 private:
  Umgebung u_;
  QString navigator_;
  QString client_;
  bool antwortErwartet_ = false;
};

}  // namespace korvian
