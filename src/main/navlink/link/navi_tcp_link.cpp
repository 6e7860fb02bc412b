/*
 * Talks to the navigator over one socket on which a reply does not say what it answers: Send()
 * notes the command's number, and incoming lines are judged by it. Bytes pass from datenLesen()
 * through the line cutter to zeileAuswerten(), which updates status, window and NMEA buffer. Any
 * complete line, even an unasked one, ends the wait of a Send(). That wait lets events run, so
 * replies are handled while Send() is still on the stack. A new connection is used only after the
 * listener's owner has been checked.
 */
#include "main/navlink/link/navi_tcp_link.h"

#include "common/run/clock.h"
#include "common/run/pause.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/navlink/link/navi_rest.h"
#include "main/shell/player/player_notices.h"

#include <QHostAddress>

namespace korvian {
namespace {

constexpr int kInfoAbfrageMs = 5000;
constexpr int kWarteRunden = 100;
constexpr int kWarteMs = 20;
constexpr int kTonKategorie = 215;
constexpr int kHinweisSekunden = 120;
constexpr int kNaviTypTcp = 9;
constexpr quint8 kVerbunden = 1;
constexpr quint8 kRouteAktiv = 2;

// The states of the original socket control: 0 closed, 1 open, 2 listening, 4 resolving,
// 6 connecting, 7 connected, 8 closing.
int winsockZustand(QAbstractSocket::SocketState zustand) {
  switch (zustand) {
    case QAbstractSocket::UnconnectedState: return 0;
    case QAbstractSocket::BoundState: return 1;
    case QAbstractSocket::ListeningState: return 2;
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return 7;
    case QAbstractSocket::ClosingState: return 8;
  }
  // Reached only by a value outside the enumeration; the switch names every state and needs no
  // default.
  return 0;
}

// A comma separates the two coordinates in the destination command, so a decimal comma would split
// a number: "47,5" has to become "47.5".
QString koordinate(QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')); }

}  // namespace

NaviTcpLink::NaviTcpLink(Umgebung umgebung) : u_(std::move(umgebung)) {
  connect(&socket_, &QTcpSocket::connected, this, &NaviTcpLink::verbindungHergestellt);
  connect(&socket_, &QTcpSocket::readyRead, this, &NaviTcpLink::datenLesen);
  infoAbfrage_.setInterval(kInfoAbfrageMs);
  connect(&infoAbfrage_, &QTimer::timeout, this, &NaviTcpLink::infoAbfrageTick);
  // Runs without a connection too; while Verbindung is 0 the tick only refreshes the title.
  infoAbfrage_.start();
}

void NaviTcpLink::verbinden() {
  socket_.abort();
  // A half line left from the connection before must not be joined to the first line of the new
  // one.
  zeilen_ = {};
  socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), u_.port);
}

void NaviTcpLink::trennen() { socket_.abort(); }

bool NaviTcpLink::verbunden() const { return socket_.state() == QAbstractSocket::ConnectedState; }

void NaviTcpLink::kommunikationsFehler() {
  u_.fenster.setCaption(QStringLiteral("Communication-Error with Navigator.. ( %1 / %2 )")
                            .arg(winsockZustand(socket_.state()))
                            .arg(u_.fenster.naviTyp()));
}

void NaviTcpLink::verbindungHergestellt() {
  if (!u_.eigenerLauscher(u_.port)) {
    // Closed before the caption is made, so the caption shows state 0, and before any command has
    // gone out.
    socket_.abort();
    kommunikationsFehler();
    return;
  }
  u_.fenster.verbindungSteht();
  Send(kTcpBefehlEinstellen, QStringLiteral("$navigation_info=sound_warning:on"), true);
  if (naviHatEmpfaenger_) Send(kTcpBefehlEinstellen, QStringLiteral("$gps_sending=start;nmea"), true);
  // From here on the info tick also asks for statistics, so this follows the setup commands.
  u_.status.Verbindung = kVerbunden;
  u_.status.Fuehrung = 0;
  u_.fenster.verbindungBereit();
}

bool NaviTcpLink::Send(int info, const QString& msg, bool warten) {
  // Set before the write, since the reply is judged by it. It changes even when the command cannot
  // be sent.
  letzterBefehl_ = info;
  if (!verbunden()) {
    kommunikationsFehler();
    return false;
  }
  antwortDa_ = false;
  socket_.write(msg.toUtf8() + "\r\n");
  if (!warten) return true;
  // A tick during the wait would send its statistics query and change letzterBefehl_, and the
  // reply to this command would then be judged as statistics.
  infoAbfrage_.stop();
  // datenLesen() runs inside Pause() and sets antwortDa_, which ends the loop early.
  for (int runde = 0; runde < kWarteRunden && !antwortDa_; ++runde) Pause(kWarteMs);
  infoAbfrage_.start();
  if (!antwortDa_) u_.fenster.setCaption(QStringLiteral("No Answer from Navigator. (Send: %1)").arg(info));
  return antwortDa_;
}

bool NaviTcpLink::zielSenden(const QString& breite, const QString& laenge) {
  return Send(kTcpBefehlZiel,
              QStringLiteral("$destination=%1,%2;navigate").arg(koordinate(breite), koordinate(laenge)), true);
}

bool NaviTcpLink::zielSenden(double breite, double laenge) {
  // QString::number ignores the locale and writes a point; 15 significant digits are what a double
  // keeps reliably.
  return zielSenden(QString::number(breite, 'g', 15), QString::number(laenge, 'g', 15));
}

bool NaviTcpLink::navigationStoppen() {
  return Send(kTcpBefehlStop, QStringLiteral("$stop_navigation"), true);
}

void NaviTcpLink::infoAbfrageTick() {
  if (std::optional<QString> titel = u_.fenster.titelZeile()) {
    if (u_.status.Verbindung == kRouteAktiv) *titel += QStringLiteral(" / ") + u_.status.ZielText;
    u_.fenster.setCaption(*titel);
  }
  if (u_.fenster.naviTyp() == kNaviTypTcp && u_.status.Verbindung != 0) {
    Send(kTcpBefehlStatistik, QStringLiteral("$navigation_statistics"), true);
  }
}

void NaviTcpLink::datenLesen() {
  const QByteArray daten = socket_.readAll();
  for (const QByteArray& zeile : zeilen_.anhaengen(daten)) {
    zeileAuswerten(zeile);
    antwortDa_ = true;
  }
}

void NaviTcpLink::zeileAuswerten(const QByteArray& zeile) {
  using Art = NaviTcpAntwort::Art;
  const NaviTcpAntwort antwort = naviTcpAntwort(zeile, letzterBefehl_, naviHatEmpfaenger_);
  NaviStatusRec& status = u_.status;
  switch (antwort.art) {
    case Art::Nichts:
      break;
    case Art::Ton:
      if (u_.hinweise.busy()) u_.hinweise.Hinweis(QStringLiteral(" "), kTonKategorie, true, kHinweisSekunden);
      u_.hinweise.setNaviAnsageZeit(u_.clock.tickMs());
      break;
    case Art::Nmea:
      u_.nmea.append(zeile);
      // The cutter took the line end off; the buffer needs it back to keep the sentences apart.
      u_.nmea.append("\r\n");
      break;
    case Art::RouteAktiv:
      status.Verbindung = kRouteAktiv;
      u_.fenster.stopKnopfZeigen(true);
      break;
    case Art::KeineRoute:
      status.Verbindung = kVerbunden;
      break;
    case Art::Statistik:
      // Each value may be missing on its own; the field then keeps what an earlier reply gave.
      if (antwort.restSekunden) restSekundenSetzen(status, *antwort.restSekunden);
      if (antwort.restMeter) restMeterSetzen(status, *antwort.restMeter);
      status.NeueDaten = -1;
      status.Verbindung = kRouteAktiv;
      u_.fenster.stopKnopfZeigen(true);
      break;
    case Art::RouteBeendet:
      status.Verbindung = kVerbunden;
      u_.fenster.stopKnopfZeigen(false);
      break;
  }
}

}  // namespace korvian
