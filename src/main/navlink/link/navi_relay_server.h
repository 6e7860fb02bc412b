#pragma once

#include "main/navlink/link/navi_link.h"
#include "main/navlink/link/navi_relay_frames.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace korvian {

// The program's end of the message relay: a listener on 127.0.0.1 on a port of the system's
// choice. The port and a new random token go into the relay file, which only this user can
// read; the relay in the prefix reads it and sends the token first. A connection without the
// right token within kTokenZeitMs, or with a broken frame, is closed; one relay is linked at a
// time, and told so. When kHoechstWartend connections wait for their token, the oldest of them makes room for
// a new one, so that connections held open by another process cannot keep the relay out; a
// waiting connection whose token has come is linked, never made to make room. The relay's
// windows are the link's peers "wine:<handle in hex>".
class NaviRelayServer : public QObject, public NaviLinkPeers {
  Q_OBJECT

 public:
  static constexpr int kTokenZeitMs = 5000;
  // Connections still to show their token at a time.
  static constexpr int kHoechstWartend = 8;

  explicit NaviRelayServer(QObject* parent = nullptr);
  ~NaviRelayServer() override;

  // Listens and writes the relay file ("<port>\n<token>\n", mode 0600, its folder made 0700).
  bool starten(const QString& relayDatei);
  quint16 port() const { return server_.serverPort(); }
  // The link that gets the relay's announcements and records.
  void setLink(NaviLink* link) { link_ = link; }
  bool relayVerbunden() const { return relay_ != nullptr; }

  static bool istRelayPeer(const QString& peer) { return peer.startsWith(kPeerVorsilbe); }
  static QString peerName(quint32 fenster);

  // NaviLinkPeers: only the relay's windows; without a linked relay nothing goes out.
  void ankuendigen() override;
  void copyData(const QString& peer, quint32 dwData, const QByteArray& daten) override;
  void beobachten(const QString&) override {}

  // A WM_COMMAND with `wert` to the prefix's top-level window titled `titel`; false without a
  // linked relay.
  bool fensterBefehl(const QString& titel, quint32 wert);

 private:
  static inline const QString kPeerVorsilbe = QStringLiteral("wine:");

  void neueVerbindung();
  // Closes the oldest waiting connections until one more may wait.
  void platzMachen();
  void lesen(QTcpSocket* verbindung);
  void rahmenAusfuehren(const RelayRahmen& rahmen);
  void anmelden(QTcpSocket* verbindung, const RelayRahmen& rahmen);
  void getrennt(QTcpSocket* verbindung);

  QTcpServer server_;
  QByteArray token_;
  NaviLink* link_ = nullptr;
  // The connection that showed the token; the readers of every open connection.
  QPointer<QTcpSocket> relay_;
  QHash<QTcpSocket*, RelayRahmenLeser> leser_;
  // The connections still to show their token, oldest first.
  QList<QTcpSocket*> wartend_;
};

// Whether two tokens are the same, in a time that does not depend on where they differ.
bool tokenGleich(QByteArrayView a, QByteArrayView b);

}  // namespace korvian
