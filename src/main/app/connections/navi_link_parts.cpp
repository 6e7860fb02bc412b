/*
 * Builds the message link out of bus, relay server, peer switch and link, and feeds it from the
 * main window and the message table. anmelden() has to succeed first; until then commands return
 * false. Each NaviSenden() first makes sure the relay was tried, then hands the command to the
 * link. Relay failures, at the start or later, end in one notice through relayBeendet().
 */
#include "main/app/connections/navi_link_parts.h"

#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/locale_number.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QCoreApplication>

#include <utility>

namespace korvian {
namespace {

constexpr int kRelayHinweisSekunden = 120;

}  // namespace

bool NaviLinkParts::anmelden(const QDBusConnection& bus) {
  // A second call with a link in place returns false and leaves that link as it is.
  if (link_ || !bus.isConnected() || bus.interface() == nullptr) return false;
  auto linkBus = std::make_unique<NaviLinkBus>(bus);
  auto relayServer = std::make_unique<NaviRelayServer>();
  auto peers = std::make_unique<NaviLinkPeerWeiche>(*linkBus, *relayServer);
  auto link = std::make_unique<NaviLink>(NaviLink::Umgebung{
      window_.values().NaviStatus, *peers,
      [this](qint64 index) -> std::optional<NaviLinkEintrag> {
        if (index < 0 || index > MeldungsListe::kLeer) return std::nullopt;
        const Meldung& m = std::as_const(meldungen_)[static_cast<int>(index)];
        return NaviLinkEintrag{m.Title, m.RankValue, m.Distance};
      },
      [this](const QString& text, int kat, bool ton, int sekunden) { window_.Hinweis(text, kat, ton, sekunden); },
      [](double zahl) { return localeNumberText(zahl); }});
  // The objects stay local up to here, so a failed registration drops them and leaves the members
  // null; a later call can try again. The later moves keep the objects' addresses, which the peer
  // switch and the link were built with.
  if (!linkBus->anmelden(*link)) return false;
  relayServer->setLink(link.get());
  bus_ = std::move(linkBus);
  relayServer_ = std::move(relayServer);
  peers_ = std::move(peers);
  link_ = std::move(link);
  return true;
}

void NaviLinkParts::umziehen(const QDBusConnection& bus) {
  if (bus_) bus_->umziehen(bus);
}

bool NaviLinkParts::NaviSenden(int nr, double a, double b) {
  if (!link_) return false;
  relayStarten();
  return link_->NaviSenden(nr, a, b);
}

bool NaviLinkParts::fensterBefehl(const QString& titel, quint32 wert) {
  return relayServer_ && relayServer_->fensterBefehl(titel, wert);
}

void NaviLinkParts::relayStarten() {
  if (relay_) return;
  // A navigation program outside a prefix needs no relay.
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  // relay_ is still null on this return, so the next command looks for the prefix again.
  if (!prefix.vorhanden()) return;
  const QString datei = prefix.ordner() + u'/' + kRelayDatei;
  const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/message_relay.exe");
  // Set before either start is tried: a failed start leaves relay_ filled, and the check at the
  // top then prevents a second attempt and a second notice.
  relay_ = std::make_unique<NaviRelayProzess>(prefix, programm, [this](const QString& grund) { relayBeendet(grund); });
  if (!relayServer_->starten(datei)) {
    relayBeendet(QStringLiteral("no relay file ") + datei);
  } else if (!relay_->starten(datei)) {
    relayBeendet(QStringLiteral("no relay at ") + programm);
  }
}

void NaviLinkParts::relayBeendet(const QString& grund) {
  window_.Hinweis(window_.values().texts.text(kRelayBeendetText, kMessageColumn) + u' ' + grund, 0, true, kRelayHinweisSekunden);
}

}  // namespace korvian
