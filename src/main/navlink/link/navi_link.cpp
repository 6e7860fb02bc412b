/*
 * Routes records between one navigation program and one client by remembering a peer name for
 * each. NaviSenden() raises antwortErwartet_, and the next record from the navigator clears it and
 * goes to naviEmpfangen(); other records are tried as client requests, which ClientAnfrage()
 * answers through ClientSenden(). Commands other than 0 need an AnnounceNavigator() first, and
 * peerGegangen() undoes whichever link the departed name held.
 */
#include "main/navlink/link/navi_link.h"

#include "main/navlink/link/navi_link_records.h"

namespace korvian {
namespace {

constexpr int kHoechsterBefehl = 24;
constexpr int kHinweisSekunden = 120;
constexpr quint8 kVerbunden = 1;
constexpr qint32 kAntwortTitel = 1;
constexpr qint32 kAntwortRang = 2;
constexpr qint32 kAntwortEntfernung = 3;

}  // namespace

bool NaviLink::NaviSenden(int nr, double a, double b) {
  if (navigator_.isEmpty() && nr != 0) return false;
  if (nr == 0) {
    // Once linked, command 0 still returns true but broadcasts nothing.
    if (u_.status.Verbindung == 0) u_.peers.ankuendigen();
    return true;
  }
  if (nr < 0 || nr > kHoechsterBefehl) return false;
  QByteArray daten;
  if (nr == 3 || nr == 12) daten = koordinatenSatz(a, b);
  if (nr == 5) daten = adressSatz(u_.status);
  // Raised before sending, so an answer that comes in during the call is already accepted. It is a
  // flag, not a count: after two commands the first answer clears it.
  antwortErwartet_ = true;
  u_.peers.copyData(navigator_, static_cast<quint32>(nr), daten);
  return true;
}

bool NaviLink::copyData(const QString& sender, quint32 dwData, QByteArrayView daten) {
  if (antwortErwartet_ && sender == navigator_) {
    antwortErwartet_ = false;
    naviEmpfangen(dwData, daten, u_.status);
    return true;
  }
  const QString text = clientText(daten);
  // With no client yet the text decides and the sender may be anyone; with one registered the
  // sender's name decides and the text is left to ClientAnfrage().
  const bool vomClient = client_.isEmpty() ? text == QLatin1String("AskWindow") : sender == client_;
  if (!vomClient) return false;
  ClientAnfrage(text, dwData, sender);
  u_.hinweis(QStringLiteral("Anfrage ") + QString::number(dwData), 0, true, kHinweisSekunden);
  return true;
}

void NaviLink::AnnounceNavigator(const QString& sender) {
  navigator_ = sender;
  u_.status.Verbindung = kVerbunden;
  u_.peers.beobachten(sender);
}

void NaviLink::ClientAnfrage(const QString& text, qint64 wert, const QString& sender) {
  if (text == QLatin1String("AskWindow")) {
    client_ = sender;
    u_.peers.beobachten(sender);
    return;
  }
  if (text != QLatin1String("POI")) return;
  const std::optional<NaviLinkEintrag> eintrag = u_.eintrag(wert);
  if (!eintrag) return;
  ClientSenden(kAntwortTitel, eintrag->titel);
  ClientSenden(kAntwortRang, u_.zahlText(eintrag->rang));
  ClientSenden(kAntwortEntfernung, u_.zahlText(eintrag->entfernung));
}

bool NaviLink::ClientSenden(qint32 code, const QString& text) {
  if (client_.isEmpty()) {
    u_.hinweis(QStringLiteral("Ask-Error: No Destination"), 0, true, kHinweisSekunden);
    return false;
  }
  u_.peers.copyData(client_, static_cast<quint32>(code), clientAntwort(text));
  return true;
}

void NaviLink::peerGegangen(const QString& name) {
  if (name.isEmpty()) return;
  if (name == navigator_) {
    navigator_.clear();
    antwortErwartet_ = false;
    // Linked no longer: the housekeeping announces again, so a restarted program links anew.
    u_.status.Verbindung = 0;
  }
  // Not an else: one peer may hold both roles.
  if (name == client_) client_.clear();
}

}  // namespace korvian
