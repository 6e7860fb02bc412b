#pragma once

#include "main/navlink/link/navi_tcp_reply.h"
#include "main/shell/program_values/navigation_state.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace korvian {

class Clock;
class NmeaPuffer;
class PlayerNotices;

// What the remote control needs of the window that hosts the navigator.
class NaviTcpFenster {
 public:
  virtual ~NaviTcpFenster() = default;
  virtual void setCaption(const QString& caption) = 0;
  // `CButton` 0 "Stop Navigation".
  virtual void stopKnopfZeigen(bool sichtbar) = 0;
  // The connection stands: `Timer_Connect` off, the destination buttons enabled.
  virtual void verbindungSteht() = 0;
  // The connection's first commands are answered: the hosting timers on.
  virtual void verbindungBereit() = 0;
  // The title line of `Timer_InfoAbfrage` ([Menu_Caption] 43, " / ", the GPS status or the
  // speed); none in embedded mode.
  virtual std::optional<QString> titelZeile() const = 0;
  virtual int naviTyp() const = 0;
};

// The remote control of the hosted navigator over a local TCP connection (`Winsock1` with
// `NaviWindow.Send`, `Timer_InfoAbfrage` and the data events): commands go out as lines, the
// replies are cut into lines and evaluated into `NaviStatus`; the navigator's own NMEA sentences
// go to the GPS loop's buffer. The connection counts only when the listening end belongs to this
// user, so no other user's program on the machine can pose as the navigator.
class NaviTcpLink : public QObject {
 public:
  struct Umgebung {
    NaviStatusRec& status;
    NmeaPuffer& nmea;
    PlayerNotices& hinweise;
    const Clock& clock;
    NaviTcpFenster& fenster;
    // Whether the listener on the port belongs to this user.
    std::function<bool(quint16 port)> eigenerLauscher;
    quint16 port = 4242;
  };

  explicit NaviTcpLink(Umgebung umgebung);

  // Whether the navigator owns the receiver and sends its sentences back.
  void setNaviHatEmpfaenger(bool ja) { naviHatEmpfaenger_ = ja; }
  bool naviHatEmpfaenger() const { return naviHatEmpfaenger_; }

  // `Timer_Connect` step 1: a new connection attempt to 127.0.0.1.
  void verbinden();
  void trennen();
  bool verbunden() const;

  // `NaviWindow.Send`: sends `msg` as command `info`; with `warten` waits up to 100 x 20 ms,
  // letting events run, for a reply. False when not connected or when no reply came.
  bool Send(int info, const QString& msg, bool warten);
  // The destination command with the coordinates as texts (a "," becomes "."), waiting.
  bool zielSenden(const QString& breite, const QString& laenge);
  bool zielSenden(double breite, double laenge);
  // "$stop_navigation", waiting.
  bool navigationStoppen();

  // Whether a reply to the last command is still outstanding.
  bool antwortAusstehend() const { return !antwortDa_; }
  int letzterBefehl() const { return letzterBefehl_; }

  // `Timer_InfoAbfrage` (5000 ms, running from the start) and its tick.
  QTimer& infoAbfrage() { return infoAbfrage_; }
  void infoAbfrageTick();

 private:
  void verbindungHergestellt();
  void datenLesen();
  void zeileAuswerten(const QByteArray& zeile);
  void kommunikationsFehler();

  Umgebung u_;
  QTcpSocket socket_;
  QTimer infoAbfrage_;
  NaviTcpZeilen zeilen_;
  int letzterBefehl_ = 0;
  bool antwortDa_ = true;
  bool naviHatEmpfaenger_ = false;
};

}  // namespace korvian
