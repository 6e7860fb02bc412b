/*
 * Runs one pass of the GPS loop per call, on a live receiver or a played-back log, and tries to
 * revive reception when data stops. A pass first settles what an earlier one left in Schritt, then
 * feeds the buffer from the log or, in a live outage, climbs one rung of the outage ladder, and
 * last takes records and sentences out of the buffer for evaluation, outputs and windows. The
 * passes share the port number, the outage counter and the two data times. Weiter::Ende tells the
 * caller that the error path has already ended the loop.
 */
#include "main/gps/loop/gps_loop_control.h"

#include "common/vb/vb_dates.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/gps/loop/tmc_records.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace korvian {

namespace {

// GPSPortNr carries more than port numbers: 49 is the location service, 55 and 77 choose the
// message in fehler(), and 80 is added to the port number when SiRF data is found.
constexpr int kStandortdienst = 49;
constexpr int kKeinEmpfaenger = 55;
constexpr int kSucheAbgebrochen = 77;
constexpr int kSirfAufschlag = 80;
// Marks a pass in progress. Other values of Schritt are requests to the next pass: 1 goes to the
// error path, 2 and 3 end the loop.
constexpr int kSchrittLaeuft = 10;

constexpr qint64 kAusfallNachMs = 5000;
constexpr qint64 kLangerAusfallMs = 60000;
constexpr qint64 kWaechterFrischMs = 300000;
constexpr qint64 kTmcOhneGpsVorlaufMs = 20000;
// Rungs of the outage ladder, compared with AusfallZaehler, which leiter() raises by one per pass:
// below 3 stale bytes are dropped, on reaching 7 the display is reset, at 8 the ports are closed,
// at 13 they are reopened, and from 20 on the receiver is given up.
constexpr int kAusfallAufgeben = 20;
constexpr int kAusfallSchliessen = 8;
constexpr int kAusfallOeffnen = 13;
constexpr int kAusfallAnzeige = 7;
constexpr int kAusfallPufferLeeren = 3;
constexpr int kOhneZeitGrenze = 180;
constexpr qsizetype kMindestPuffer = 9;
constexpr int kVirtKeinPort = 99;

// End of one SiRF binary frame and start of the next.
constexpr QByteArrayView kSirfGrenze("\xB0\xB3\xA0\xA2");

}  // namespace

void GpsLoopControl::NMEA_Auswertung() {
  // A call waits (messages, pauses) while timers tick; a nested call would take the same
  // buffer and state, so it does nothing.
  if (laeuft_) return;
  laeuft_ = true;
  // The guard covers all the early returns of aufruf(). The noted buffer size lets leiter() see
  // whether bytes arrived between two passes.
  const auto frei = qScopeGuard([this] {
    laeuft_ = false;
    pufferNachAufruf_ = puffer_.size();
    // A port that `NMEA_INIT` failed to open during this call is reported by the next one.
    if (Schritt == kSchrittLaeuft) Schritt = 0;
  });
  aufruf();
}

void GpsLoopControl::aufruf() {
  GpsAuswertungsZustand& z = auswertung_.zustand;
  // Reception is off but a display order is pending: the windows are refreshed without taking new
  // data, and the order is cleared so that it is not carried out twice.
  if (!w_.GPSAktiv && (w_.AnzeigeAuftrag == 1 || w_.AnzeigeAuftrag == 2)) {
    z.GGAGesehen = true;
    z.GeschwindigkeitNeu = true;
    z.GSVEmpfangen = true;
    if (z.HDOP == 0) z.HDOP = 50;
    if (fenster.anzeigeAuffrischen) fenster.anzeigeAuffrischen(w_.AnzeigeAuftrag);
    waechter();
    w_.AnzeigeAuftrag = 0;
    aufrufEnde();
    return;
  }
  // NMEA_INIT's result can stand here from an earlier pass. It is reset before it is acted on, so
  // one failure is reported once.
  if (Schritt == 1) {
    Schritt = 0;
    fehler(false);
    return;
  }
  if (Schritt == 2 || Schritt == 3) {
    Schritt = 0;
    schleifenEnde();
    return;
  }
  Schritt = kSchrittLaeuft;
  spur(QStringLiteral("2"));
  nachrichten();

  if (!live()) {
    // Log evaluation uses factor 0, which makes no line wait for its second.
    wiedergabe->lesen(jetzt(), logAuswertung() ? 0 : WiedergabeFaktor, puffer_);
    if (w_.GPSAktiv && wiedergabe->amEnde() && !logAuswertung()) verbindung_.MLOG_Click(2);
  } else {
    nachrichten();
  }

  bool ausfallAnzeige = false;
  if (live() && jetzt() - VorigeDatenZeit > kAusfallNachMs) {
    if (leiter() == Weiter::Ende) return;
    // The counter has just been raised, and the test is for equality, so the display is reset in
    // the one pass that reaches this rung and not again on the rungs above.
    ausfallAnzeige = z.AusfallZaehler == kAusfallAnzeige;
  }
  if (ausfallAnzeige) {
    z.FixQualitaet = 0;
    z.SatsGenutzt.assign("0");
    auswertung_.fix.Geschwindigkeit = 0;
    if (w_.GPSPortNr != kStandortdienst && fenster.ausfallAnzeigen) fenster.ausfallAnzeigen();
    if (fenster.zeigerZeichnen) fenster.zeigerZeichnen();
    waechter();
    aufrufEnde();
    return;
  }
  // After Ende the loop's end has already run inside fehler(); aufrufEnde() could run it a second
  // time.
  if (datenweg() == Weiter::Ende) return;
  aufrufEnde();
}

// One rung per pass while data is overdue. Giving up is checked first and returns without raising
// the counter; a long outage comes next, as it moves the counter that the closing and reopening
// below depend on.
GpsLoopControl::Weiter GpsLoopControl::leiter() {
  GpsAuswertungsZustand& z = auswertung_.zustand;
  spur(QStringLiteral("7 -> ") + QString::fromLatin1(puffer_.view().toByteArray()));
  if (w_.GPSPortNr != kStandortdienst && z.AusfallZaehler >= kAusfallAufgeben) {
    // Without messages the search starts over: NMEA_INIT runs with port number 0, and its result
    // waits in Schritt for the next pass. Setting VorigeDatenZeit to now gives the receiver five
    // seconds before the ladder goes on.
    if (einstellungen.fehlerhinweiseUeberspringen) {
      spur(QStringLiteral("6"));
      verbindung_.ComSchliessen(ports_.GPSPort);
      w_.GPSPortNr = 0;
      Schritt = verbindung_.NMEA_INIT();
      z.AusfallZaehler = 1;
      VorigeDatenZeit = jetzt();
    } else {
      // Stopped before the message, so the timer does not tick while the box is open.
      timer_.stop();
      verbindung_.MGPS_Click(2);
      nachrichten();
      if (fenster.meldung) fenster.meldung(text(104), text(103));
      if (einstellungen.portAutomatischSuchen) w_.GPSPortNr = 0;
    }
    return Weiter::Ja;
  }
  // The half sentence left at the start of an outage goes; bytes that arrived since the last call
  // came from a receiver that is not silent (the loop came late on a busy machine) and are
  // evaluated, the records among them too.
  if (z.AusfallZaehler < kAusfallPufferLeeren && puffer_.size() <= pufferNachAufruf_) puffer_.clear();
  if (timer_.interval() == kStandbyMs ||
      (w_.GPSPortNr != kStandortdienst && jetzt() - VorigeDatenZeit > kLangerAusfallMs)) {
    langerAusfall();
  }
  if (z.AusfallZaehler == kAusfallSchliessen) {
    puffer_.clear();
    // The location service has no port to close here; its counter starts over and so does not get
    // to the rungs above.
    if (w_.GPSPortNr == kStandortdienst) {
      z.AusfallZaehler = 0;
    } else {
      portsSchliessen();
    }
  } else if (z.AusfallZaehler == kAusfallOeffnen && !ports_.GPSPort.Offen) {
    if (portsWiederOeffnen() == Weiter::Ende) return Weiter::Ende;
  }
  // nachSatz() recognises by this interval that reception has come back after an outage.
  timer_.setInterval(kAusfallMs);
  ++z.AusfallZaehler;
  return Weiter::Ja;
}

void GpsLoopControl::portsSchliessen() {
  spur(QStringLiteral("8 Port Close"));
  if (ports_.GPSPort.Offen) {
    verbindung_.ComSchliessen(ports_.GPSPort);
    hinweis(text(6), 3);
  } else {
    hinweis(text(7), 3);
  }
  for (ComPortRec* port : {&ports_.VirtPort, &ports_.TMCPort}) {
    if (port->Offen) verbindung_.ComSchliessen(*port);
  }
}

GpsLoopControl::Weiter GpsLoopControl::portsWiederOeffnen() {
  spur(QStringLiteral("8 Port Open"));
  hinweis(text(8), 2);
  // With messages skipped, fehler(true) returns Ja, so a port that fails to open does not keep the
  // next ones from being tried. Otherwise the loop has been ended and the reopening stops.
  const auto oeffnen = [this](ComPortRec& port) {
    return verbindung_.ComOeffnen(port) ? Weiter::Ja : fehler(true);
  };
  if (w_.GPSPortNr < kStandortdienst) {
    if (oeffnen(ports_.GPSPort) == Weiter::Ende) return Weiter::Ende;
  } else if (w_.GPSPortNr == kStandortdienst) {
    verbindung_.standortdienstNeu();
  }
  if (einstellungen.tmcPortGesetzt && einstellungen.eigenerTmcPort &&
      oeffnen(ports_.TMCPort) == Weiter::Ende) {
    return Weiter::Ende;
  }
  if (ausgaben_.VirtPortNr < kVirtKeinPort && !ports_.VirtPort.Offen &&
      oeffnen(ports_.VirtPort) == Weiter::Ende) {
    return Weiter::Ende;
  }
  if (auswertung_.zustand.ZeitBisFix == -1) fixStartNeu();
  return Weiter::Ja;
}

// Starts reception afresh after standby or more than a minute of silence. It pauses for several
// seconds in all; ticks arriving meanwhile are turned away by laeuft_.
void GpsLoopControl::langerAusfall() {
  GpsAuswertungsZustand& z = auswertung_.zustand;
  puffer_.clear();
  // After standby the counter skips the outage display reset: what was received before it goes.
  if (w_.GPSPortNr != kStandortdienst && fenster.ausfallAnzeigen) fenster.ausfallAnzeigen();
  if (fenster.rohdatenVoranstellen) fenster.rohdatenVoranstellen(text(0) + QStringLiteral("\r\n\r\n"));
  nachrichten();
  warten(4000);
  // 6000 ms lies above the 5000 of an outage and below the 60000 of a long one: the next pass
  // stays on the ladder but does not come here again at once.
  VorigeDatenZeit = jetzt() - 6000;
  // Beyond the closing rung: leiter() makes it 10 in this pass, and ports that are closed are
  // reopened three passes later, at 13.
  z.AusfallZaehler = 9;
  w_.LetzteDatenZeit = jetzt();
  if (fenster.fahrabschnittBeenden) fenster.fahrabschnittBeenden();
  if (w_.GammaStand > 1 || w_.GammaStand == -2) {
    warten(3000);
    if (gamma != nullptr) gamma->setRamp(GammaTabelle);
    if (w_.GammaStand > 1) {
      w_.GammaStand = 0;
    } else {
      hinweis(text(5), 2);
    }
    w_.GammaFaktor = -1;
  }
  if (einstellungen.tmcEmpfaenger) {
    warten(1500);
    nachrichten();
    spur(QStringLiteral("7a Set TMC Timer "));
    if (senderSuche_ != nullptr) senderSuche_->nachAusfall();
  }
  if (einstellungen.automatischNeueDatei && !einstellungen.logPfad.isEmpty()) neueLogDatei();
  if (z.ZeitBisFix == -1) fixStartNeu();
  w_.FahrzeitStart = toDateSerial(clock_.now());
}

// Moves on to a new log in the directory of the old one, named by the minute: 5 March 2024, 14:07
// gives 20240305_1407.log. While recording, MLOG_Click(2) is called once under the old path and
// once under the new, so the path has to change between the two calls.
void GpsLoopControl::neueLogDatei() {
  const bool aufnahme = ausgaben_.log.offen();
  if (aufnahme) {
    verbindung_.MLOG_Click(2);
    warten(100);
  }
  const QString name = clock_.now().toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".log");
  const QString pfad = QFileInfo(einstellungen.logPfad).path() + QLatin1Char('/') + name;
  hinweis(text(1) + QStringLiteral("\r\n") + name, 2);
  einstellungen.logPfad = pfad;
  if (fenster.logPfadSetzen) fenster.logPfadSetzen(pfad);
  if (aufnahme) {
    verbindung_.MLOG_Click(2);
  } else if (ausgaben_.titel) {
    ausgaben_.titel(ausgaben_.programmName + QStringLiteral(" - Log: ") + pfad);
  }
}

// Takes what is complete out of the buffer, in a fixed order: records, the SiRF check, then
// sentences. With fewer than nine bytes nothing is touched, and a display order stays pending.
GpsLoopControl::Weiter GpsLoopControl::datenweg() {
  if (puffer_.size() < kMindestPuffer) return Weiter::Ja;
  // Records first: their data bytes may hold anything, also the SiRF frame boundary.
  const qsizetype offen = tmcRecords();
  if (puffer_.view().indexOf(kSirfGrenze) >= 0) {
    // Port 5 becomes 85, by which fehler() chooses the SiRF message.
    w_.GPSPortNr += kSirfAufschlag;
    fehler(false);
    return Weiter::Ende;
  }
  senderSuchen();
  // The bytes of a record still arriving are kept aside while sentences are framed.
  QByteArray rest;
  // `offen` is where the unfinished record starts, negative if there is none. With 200 bytes in
  // the buffer and `offen` 194, six bytes are set aside and put back behind the remaining text
  // after framing.
  if (offen >= 0) {
    rest = puffer_.view().sliced(offen).toByteArray();
    puffer_.entfernen(offen, rest.size());
  }
  const GpsSchleifenZustand lage{.gpsAktiv = w_.GPSAktiv,
                                 .wiedergabe = !live(),
                                 .logAuswertung = logAuswertung(),
                                 .standortDienst = w_.GPSPortNr == kStandortdienst};
  // Several sentences can be waiting; those with a wrong checksum pass through nachSatz() too.
  for (;;) {
    const AuswertungsErgebnis ergebnis = auswertung_.NMEA_Auswertung(puffer_, lage);
    if (ergebnis.art == AuswertungsErgebnis::Art::KeinSatz) break;
    nachSatz(ergebnis);
  }
  puffer_.append(rest);
  // What is left is an incomplete sentence or stray bytes.
  puffer_.begrenzen();
  if (fenster.zeigerZeichnen) fenster.zeigerZeichnen();
  waechter();
  if (!logAuswertung()) w_.AnzeigeAuftrag = 0;
  return Weiter::Ja;
}

// Cuts the whole records out of the buffer, hands them to the evaluation and collects them for the
// outputs. Returns the start of a record still arriving, which datenweg() sets aside.
qsizetype GpsLoopControl::tmcRecords() {
  const TmcSchnitt schnitt = tmcRecordsHerausschneiden(puffer_);
  for (const QByteArray& record : schnitt.records) {
    spur(QStringLiteral("9 TMC Daten ->") + QString::fromLatin1(record));
    w_.TMCAktiv = true;
    if (!logAuswertung() && fenster.tmcAuswerten) fenster.tmcAuswerten(record);
    if (w_.GPSPortNr == 0 && einstellungen.eigenerTmcPort) {
      // A receiver without GPS: the ladder stays quiet while records arrive.
      VorigeDatenZeit = jetzt() + kTmcOhneGpsVorlaufMs;
      w_.LetzteDatenZeit = jetzt() + kTmcOhneGpsVorlaufMs;
    }
    // Over the limit the whole collection is dropped, not just its oldest records.
    if (ausgaben_.TMCEmulPuffer.size() > SatzAusgaben::kTmcEmulGrenze) ausgaben_.TMCEmulPuffer.clear();
    ausgaben_.TMCEmulPuffer.append(record);
    // A record holding 1A, the end-of-file character of DOS text files, is kept out of the log
    // buffer but stays in the one above.
    if (einstellungen.tmcMitAufzeichnen && !record.contains('\x1A')) {
      if (ausgaben_.TMCLogPuffer.size() > kTmcLogGrenze) ausgaben_.TMCLogPuffer.clear();
      ausgaben_.TMCLogPuffer.append(record);
    }
  }
  return schnitt.offen;
}

// The callback captures this object, so the search must not send after the loop control is gone.
// Passing null ends the steps from here but leaves the callback in the earlier search.
void GpsLoopControl::setSenderSuche(TmcSenderSuche* suche) {
  senderSuche_ = suche;
  if (suche != nullptr) suche->senden = [this](const QByteArray& rahmen) { tuningRahmen(rahmen); };
}

void GpsLoopControl::senderSuchen() {
  if (live() && einstellungen.tmcEmpfaenger && (ports_.GPSPort.Offen || einstellungen.eigenerTmcPort)) {
    spur(QStringLiteral("10 TMC Settings"));
    if (senderSuche_ != nullptr) {
      senderSuche_->spezialModul = einstellungen.tmcSpezialModul;
      senderSuche_->schritt();
    }
    return;
  }
  const QString titel = fenster.playerTitel ? fenster.playerTitel() : QString();
  if (!titel.isEmpty() && !(einstellungen.tmcEmpfaenger && w_.TMCAktiv) && fenster.rdsInfo) {
    fenster.rdsInfo(QStringLiteral("Player: ") + titel);
  }
}

void GpsLoopControl::tuningRahmen(const QByteArray& rahmen) {
  // The TMC port is used only when the special module and the separate TMC port are both set.
  ComPortRec& port = einstellungen.tmcSpezialModul && einstellungen.eigenerTmcPort ? ports_.TMCPort
                                                                                   : ports_.GPSPort;
  verbindung_.ComSchreiben(port, rahmen);
}

void GpsLoopControl::nachSatz(const AuswertungsErgebnis& ergebnis) {
  spur(QStringLiteral("14 NMEA"));
  if (ergebnis.pruefsummeStimmt) {
    spur(QStringLiteral("16 NMEA OK"));
    // Has to come before the interval is set below, which wipes out the sign of the outage.
    if (timer_.interval() == kAusfallMs && !einstellungen.rohdatenAusgeben) hinweis(text(9), 2);
    // The outage is measured from the good sentence before the last one: after sentences at 1000
    // and 2000 ms it begins at 6001, not 7001.
    VorigeDatenZeit = w_.LetzteDatenZeit;
    w_.LetzteDatenZeit = jetzt();
    timer_.setInterval(live() || logAuswertung() ? kLiveMs : kWiedergabeMs);
  } else {
    spur(QStringLiteral("15 Checksum"));
  }
  if (ergebnis.art == AuswertungsErgebnis::Art::Ausgewertet) spur(QStringLiteral("17 NMEA DATEN"));
  ausgaben_.nachSatz(ergebnis, auswertung_,
                     {.gpsAktiv = w_.GPSAktiv, .wiedergabe = !live(),
                      .logAuswertung = logAuswertung(), .pcJetzt = clock_.now()});
  if (ergebnis.art == AuswertungsErgebnis::Art::Ausgewertet && auswertung_.zustand.FixQualitaet > 0) {
    fixProgramme.fixDa();
  }
  if (fenster.satzAnzeigen) fenster.satzAnzeigen(ergebnis);
}

// Catches a receiver that still sends while ZeitGleichZaehler has passed 180. Data older than five
// minutes is left to the outage ladder. With messages skipped, counters and times are reset and
// the fix start begins anew; otherwise the timer is stopped and MGPS_Click(2) is called.
void GpsLoopControl::waechter() {
  GpsAuswertungsZustand& z = auswertung_.zustand;
  if (!live() || z.ZeitGleichZaehler <= kOhneZeitGrenze ||
      jetzt() - VorigeDatenZeit >= kWaechterFrischMs) {
    return;
  }
  if (einstellungen.fehlerhinweiseUeberspringen) {
    hinweis(text(25), 3);
    VorigeDatenZeit = jetzt();
    w_.LetzteDatenZeit = jetzt();
    z.ZeitGleichZaehler = 0;
    z.AusfallZaehler = 0;
    z.ZeitBisFix = -1;
    fixStartNeu();
  } else {
    timer_.stop();
    verbindung_.MGPS_Click(2);
  }
}

// Does nothing while reception is on. Once it is off, the receiver is released and the loop ended;
// the TMC stop frame goes out first, as it needs the port still open.
void GpsLoopControl::aufrufEnde() {
  spur(QStringLiteral("20"));
  if (!live() && logAuswertung()) return;
  if (w_.GPSAktiv) return;
  if (ports_.GPSPort.Offen) {
    spur(QStringLiteral("21"));
    if (einstellungen.tmcEmpfaenger) {
      spur(QStringLiteral("22"));
      verbindung_.ComSchreiben(ports_.GPSPort, TmcFrames::stop());
    }
    spur(QStringLiteral("23"));
    verbindung_.ComSchliessen(ports_.GPSPort);
  }
  if (w_.GPSPortNr == kStandortdienst) {
    spur(QStringLiteral("24"));
    verbindung_.standortdienstFreigeben();
    w_.GPSPortNr = 0;
  }
  schleifenEnde();
}

void GpsLoopControl::schleifenEnde() {
  GpsAuswertungsZustand& z = auswertung_.zustand;
  spur(QStringLiteral("25"));
  if (fenster.empfangBeendet) fenster.empfangBeendet();
  // Tested before the counter is reset below, or the message would never appear.
  if (z.ZeitGleichZaehler >= kOhneZeitGrenze && !einstellungen.fehlerhinweiseUeberspringen &&
      fenster.meldung) {
    fenster.meldung(text(113), text(112));
  }
  z.ZeitGleichZaehler = 0;
  if (!live()) {
    spur(QStringLiteral("26"));
    if (fenster.wiedergabeSchliessen) fenster.wiedergabeSchliessen();
    z.FixQualitaet = 0;
    // If the question is declined or cannot be asked, the playback stays set.
    if (fenster.frage && fenster.frage(text(39), text(38))) {
      wiedergabe = nullptr;
      if (fenster.wiedergabeVerlassen) fenster.wiedergabeVerlassen();
    }
  }
  if (ausgaben_.log.offen()) verbindung_.MLOG_Click(2);
  spur(QStringLiteral("27"));
}

// The common error path. With messages skipped, `wiederOeffnen` lets the caller go on and
// otherwise the loop ends quietly; with messages, the loop ends in either case.
GpsLoopControl::Weiter GpsLoopControl::fehler(bool wiederOeffnen) {
  if (einstellungen.fehlerhinweiseUeberspringen) {
    hinweis(text(26), 3);
    if (wiederOeffnen) return Weiter::Ja;
    schleifenEnde();
    return Weiter::Ende;
  }
  timer_.stop();
  hinweis(QString(), 0);
  // The box waits for the user: what the receiver sent stops standing as current now, not once
  // the box is closed.
  if (fenster.empfangBeendet) fenster.empfangBeendet();
  if (fenster.meldung) {
    // A cancelled search, 77, gets no message, as the user needs none of the port texts for it.
    const int port = w_.GPSPortNr;
    if (port > kSirfAufschlag) {
      fenster.meldung(text(106), text(105));
    } else if (port == kKeinEmpfaenger) {
      fenster.meldung(text(108), text(107));
    } else if (port != kSucheAbgebrochen) {
      fenster.meldung(text(110, QString::number(port)), text(109));
    }
  }
  verbindung_.ComSchliessen(ports_.GPSPort);
  // Without a connection there is nothing for the click to end, so the flag is cleared directly.
  if (verbindung_.verbunden()) {
    verbindung_.MGPS_Click(2);
  } else {
    w_.GPSAktiv = false;
  }
  schleifenEnde();
  return Weiter::Ende;
}

void GpsLoopControl::fixStartNeu() { auswertung_.schleifeGestartet(false); }

// This and the helpers below let a callback in `fenster` stay unset: the text is then empty, and
// the hint, pause or trace is left out.
QString GpsLoopControl::text(int nummer, const QString& s1) const {
  return fenster.meldungsText ? fenster.meldungsText(nummer, s1) : QString();
}

void GpsLoopControl::hinweis(const QString& text, int kategorie) const {
  if (fenster.hinweis) fenster.hinweis(text, kategorie, true, 120);
}

void GpsLoopControl::warten(int ms) const {
  if (fenster.pause) fenster.pause(ms);
}

void GpsLoopControl::nachrichten() const {
  if (fenster.nachrichten) fenster.nachrichten();
}

void GpsLoopControl::spur(const QString& zeile) const {
  if (fenster.schritt) fenster.schritt(zeile);
}

}  // namespace korvian
