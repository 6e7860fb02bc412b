/*
 * Runs the periodic housekeeping of the main window in a fixed order, with each piece of work
 * wrapped in its own step so that one failure does not stop those after it. The second counter S,
 * set from the clock, is passed to the tasks and decides which of them have work in this tick. The
 * loop state is read once at the start and serves both the tray picture and the closing
 * forwarding.
 */
#include "main/app/housekeeping/housekeeping_tick.h"

#include "common/run/clock.h"
#include "common/run/step_runner.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/settings/settings_arrays.h"

namespace korvian {
namespace {

constexpr int kImVordergrund = 220;
constexpr int kPoiVerwaltung = 240;
constexpr int kSplitterPerXPort2 = 215;
constexpr int kSuspendIntervall = 5000;
constexpr int kVirtBlock = 512;

}  // namespace

void HaushaltTakt::Tick() {
  const HaushaltLage lage = fenster_.lage();
  schritte_.run([&] { fenster_.GDIZeichnen(); });
  // Stays 0 on odd seconds and is also 0 at second 0, so steps that ask for S != 0 skip both.
  int S = 0;
  const int sekunde = uhr_.now().time().second();
  if (sekunde % 2 == 0) {
    S = sekunde;
    schritte_.run([&] { trayBild(lage); });
    schritte_.run([&] {
      if (fenster_.minimiert()) fenster_.trayAktualisieren();
    });
    schritte_.run([&] {
      if (fenster_.symbolVorneAn() && lage.ablaufIntervall < kSuspendIntervall) fenster_.symbolVorne();
    });
    schritte_.run([&] { aufgaben_.naviWatch(S); });
  }
  schritte_.run([&] {
    if (uhr_.now().time().second() % 10 == 0 && isSet(settings_.EinstCheck, kImVordergrund) &&
        fenster_.vordergrundNoetig()) {
      fenster_.imVordergrundHalten();
    }
  });
  schritte_.run([&] { aufgaben_.senderSaetze(S); });
  schritte_.run([&] { aufgaben_.verkehr(S); });
  schritte_.run([&] {
    if (uhr_.now().time().second() % 5 == 0 || fenster_.hinweiseWarten()) fenster_.playerFensterSuchen();
  });
  schritte_.run([&] { aufgaben_.tagNacht(S); });
  schritte_.run([&] {
    // True at seconds 2, 6, 10 and so on up to 58.
    if (S % 4 == 2) fenster_.ankunftszeit();
  });
  schritte_.run([&] {
    if (S != 0 && isSet(settings_.EinstCheck, kPoiVerwaltung)) aufgaben_.poiWarnungen(S);
  });
  schritte_.run([&] { positionsLink(S); });
  weiterleiten(lage);
}

void HaushaltTakt::trayBild(const HaushaltLage& lage) {
  if (!lage.gpsAktiv) return;
  if (lage.fixQualitaet > 0) {
    // Wraps 10 to 1; the pictures 11 to 13 also lead back to 1 when the fix returns.
    trayNummer_ = (trayNummer_ >= 10 ? 0 : trayNummer_) + 1;
  } else if (lage.ausfallZaehler > 7) {
    trayNummer_ = 13;
  } else {
    trayNummer_ = trayNummer_ == 11 ? 12 : 11;
  }
  fenster_.trayBild(trayNummer_);
}

void HaushaltTakt::positionsLink(int S) {
  const int intervall = fenster_.positionsLinkIntervall();
  // Second 14 limits this to once a minute. The minute of the day decides: with interval 5, 10:00
  // is minute 600 and due, 10:01 is not.
  if (S != 14 || intervall <= 0) return;
  const QTime zeit = zeit_.UhrzeitJetzt();
  if ((60 * zeit.hour() + zeit.minute()) % intervall == 0) fenster_.positionsLink();
}

void HaushaltTakt::weiterleiten(const HaushaltLage& lage) {
  if (lage.ablaufTimerAn || !(lage.virtPortNr < 99 || isSet(settings_.EinstCheck, kSplitterPerXPort2))) return;
  if (lage.debug) schritte_.run([&] { fenster_.debug(QStringLiteral("E1 Splitter")); });
  QByteArray text;
  schritte_.run([&] {
    QByteArray& puffer = fenster_.TMCEmulPuffer();
    text = fenster_.SplitterBlock() + puffer;
    // Emptied even when no port is open, so old records do not pile up.
    puffer.clear();
  });
  schritte_.run([&] {
    // The line end is added before the cut, so a long block loses it.
    if (!lage.tmcAktiv && fenster_.virtPortOffen()) fenster_.virtPortSchreiben((text + "\r\n").left(kVirtBlock));
  });
  schritte_.run([&] {
    if (fenster_.splitterOffen()) fenster_.splitterSchreiben(text + "\r\n\n");
  });
  if (lage.debug) {
    schritte_.run([&] { fenster_.debug(QString::fromLatin1(text) + QStringLiteral("\r\nE2 Splitter Out OK")); });
  }
}

}  // namespace korvian
