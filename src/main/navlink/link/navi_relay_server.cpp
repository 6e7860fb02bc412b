/*
 * Listens on a local port for the message relay and translates between its frames and the link.
 * starten writes the port and a fresh random token to the relay file. A new connection waits in
 * wartend_ until its first frame shows that token, then becomes relay_, the only one whose frames
 * reach link_ and the one outgoing frames are written to. leser_ keeps a frame reader for each
 * connection until getrennt removes it, so a missing entry means the connection is over.
 */
#include "main/navlink/link/navi_relay_server.h"

#include "common/files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTimer>

namespace korvian {

// Goes through all bytes even after a difference, so the time taken does not tell where the first
// one lies. Only the length check returns early.
bool tokenGleich(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  unsigned char unterschied = 0;
  for (qsizetype i = 0; i < a.size(); ++i) unterschied |= static_cast<unsigned char>(a[i] ^ b[i]);
  return unterschied == 0;
}

NaviRelayServer::NaviRelayServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &NaviRelayServer::neueVerbindung);
}

NaviRelayServer::~NaviRelayServer() {
  // The connections are children of the listener; their signals must not reach a half-gone object.
  for (QTcpSocket* verbindung : leser_.keys()) verbindung->disconnect(this);
}

// The number is written in hexadecimal, 255 as "ff"; copyData must read it back in the same base.
QString NaviRelayServer::peerName(quint32 fenster) { return kPeerVorsilbe + QString::number(fenster, 16); }

bool NaviRelayServer::starten(const QString& relayDatei) {
  // Port 0 lets the system choose a free one. A second call keeps the listener and its port but
  // still gets a new token.
  if (!server_.isListening() && !server_.listen(QHostAddress::LocalHost, 0)) return false;
  quint32 zufall[relay::kTokenBytes / 4];
  QRandomGenerator::system()->fillRange(zufall);
  // Hex text is twice as long as the random bytes and contains no line break, so it fits on a line
  // of its own in the file.
  token_ = QByteArray(reinterpret_cast<const char*>(zufall), sizeof zufall).toHex();
  const QString ordner = QFileInfo(relayDatei).absolutePath();
  if (!QDir().mkpath(ordner)) return false;
  QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Written only after listen(), because the port is not known before.
  return writePrivateFileAtomically(relayDatei, QByteArray::number(port()) + '\n' + token_ + '\n');
}

void NaviRelayServer::neueVerbindung() {
  // One signal may stand for several connections, so all pending ones are taken.
  while (QTcpSocket* verbindung = server_.nextPendingConnection()) {
    // Room is made before the new one is added, so the list stays within kHoechstWartend.
    platzMachen();
    leser_.insert(verbindung, RelayRahmenLeser());
    wartend_.append(verbindung);
    connect(verbindung, &QTcpSocket::readyRead, this, [this, verbindung] { lesen(verbindung); });
    connect(verbindung, &QTcpSocket::disconnected, this, [this, verbindung] { getrennt(verbindung); });
    // Without the token in time the connection ends.
    QTimer::singleShot(kTokenZeitMs, verbindung, [this, verbindung] {
      // The connection is also the timer's context object, so the timer does not fire once it has
      // been deleted.
      if (verbindung != relay_) verbindung->abort();
    });
  }
}

void NaviRelayServer::platzMachen() {
  while (wartend_.size() >= kHoechstWartend) {
    QTcpSocket* aeltester = wartend_.first();
    // Its token may have come without being read yet, with more connections accepted in the
    // same turn: what arrived is read first, and a relay that showed the token is linked.
    aeltester->waitForReadyRead(0);
    // The wait can run lesen, which may link or end this connection. It is then no longer first,
    // and the size is checked again.
    if (wartend_.isEmpty() || wartend_.first() != aeltester) continue;
    // Its disconnected() forgets it.
    wartend_.removeFirst();
    // abort() sends disconnected() at once, so getrennt runs within this call.
    aeltester->abort();
  }
}

void NaviRelayServer::lesen(QTcpSocket* verbindung) {
  auto leser = leser_.find(verbindung);
  if (leser == leser_.end()) return;
  leser->anhaengen(verbindung->readAll());
  while (std::optional<RelayRahmen> rahmen = leser->naechster()) {
    if (verbindung != relay_) {
      anmelden(verbindung, *rahmen);
      // After a refusal getrennt has already removed the reader, so `leser` must not be used
      // again. After a match, further frames from the same read are carried out.
      if (verbindung != relay_) return;
      continue;
    }
    rahmenAusfuehren(*rahmen);
    // A handler may have ended the connection.
    leser = leser_.find(verbindung);
    // Looked up anew because a change to the map makes the old iterator invalid.
    if (leser == leser_.end()) return;
  }
  // Checked after the loop, so whole frames before the bad length still count.
  if (leser->kaputt()) verbindung->abort();
}

void NaviRelayServer::anmelden(QTcpSocket* verbindung, const RelayRahmen& rahmen) {
  // Before starten the token is empty and would equal an empty body, hence the separate check.
  if (rahmen.art != relay::Art::Token || token_.isEmpty() || !tokenGleich(rahmen.koerper, token_)) {
    verbindung->abort();
    return;
  }
  wartend_.removeOne(verbindung);
  // A restarted relay replaces the one before.
  if (relay_) relay_->abort();
  // Set only after the old relay's abort(): getrennt must still find the old one in relay_ to
  // report its windows as gone, and it would clear a value set earlier.
  relay_ = verbindung;
  relay_->write(relayRahmen(relay::Art::Angenommen));
}

void NaviRelayServer::rahmenAusfuehren(const RelayRahmen& rahmen) {
  if (link_ == nullptr) return;
  // Each kind handled below begins with the window number; a body under 4 bytes is ignored.
  const std::optional<quint32> fenster = relayU32(rahmen.koerper, 0);
  if (!fenster) return;
  switch (rahmen.art) {
    case relay::Art::Ankuendigung:
      link_->AnnounceNavigator(peerName(*fenster));
      break;
    case relay::Art::CopyData:
      if (const std::optional<quint32> dwData = relayU32(rahmen.koerper, 4)) {
        // Reading the number at 4 has shown that there are at least 8 bytes, so the slice is
        // valid; with exactly 8 the data is empty.
        link_->copyData(peerName(*fenster), *dwData, QByteArrayView(rahmen.koerper).sliced(8));
      }
      break;
    case relay::Art::Gegangen:
      link_->peerGegangen(peerName(*fenster));
      break;
    default:
      break;
  }
}

void NaviRelayServer::getrennt(QTcpSocket* verbindung) {
  leser_.remove(verbindung);
  wartend_.removeOne(verbindung);
  // The socket is still sending its signal, so it is deleted later.
  verbindung->deleteLater();
  if (verbindung != relay_) return;
  // Cleared before the link is told, so anything the link sends in response is dropped instead of
  // going to the closed socket.
  relay_ = nullptr;
  // The relay's windows are out of reach now.
  if (link_) {
    if (istRelayPeer(link_->navigator())) link_->peerGegangen(link_->navigator());
    if (istRelayPeer(link_->client())) link_->peerGegangen(link_->client());
  }
}

void NaviRelayServer::ankuendigen() {
  if (relay_) relay_->write(relayRahmen(relay::Art::AnkuendigenAlle));
}

void NaviRelayServer::copyData(const QString& peer, quint32 dwData, const QByteArray& daten) {
  bool ok = false;
  // `ok` stays false for a peer without the relay prefix and turns false for a bad number; both
  // are dropped silently.
  const quint32 fenster = istRelayPeer(peer) ? peer.mid(kPeerVorsilbe.size()).toUInt(&ok, 16) : 0;
  if (!ok || !relay_) return;
  QByteArray koerper;
  relayU32Anhaengen(koerper, fenster);
  relayU32Anhaengen(koerper, dwData);
  koerper.append(daten);
  relay_->write(relayRahmen(relay::Art::CopyDataAn, koerper));
}

// True means that the frame was handed to the socket, not that the relay carried it out. The title
// has no length of its own: it runs from byte 4 to the end of the body.
bool NaviRelayServer::fensterBefehl(const QString& titel, quint32 wert) {
  if (!relay_) return false;
  QByteArray koerper;
  relayU32Anhaengen(koerper, wert);
  koerper.append(titel.toUtf8());
  relay_->write(relayRahmen(relay::Art::FensterBefehl, koerper));
  return true;
}

}  // namespace korvian
