/*
 * Moves bytes between the receiver ports, the receive buffer and the virtual port, one step per
 * tick. Receiver data goes into the buffer and, if the virtual port is open, out to the navigation
 * program, with TMC records placed ahead of a sentence. The location service adds its sentences to
 * the same buffer. Last in the tick, input from the virtual port is passed to a receiver, answered
 * by the emulation, or both.
 */
#include "main/gps/receiver/port_reading.h"

#include "main/gps/nmea/tmc_einschub.h"
#include "main/gps/receiver/whole_write.h"
#include "main/shell/gps_values/tmc_frames.h"

namespace korvian {

namespace {

constexpr int kStandortdienstPort = 49;
constexpr char kAntwortV = 'V';
constexpr char kAntwortY = 'y';

// The request letter an emulation answer belongs to (its fourth byte).
char antwortAuf(const QByteArray& antwort) { return antwort.size() > 3 ? antwort[3] : '\0'; }

}  // namespace

void PortLeser::tick() {
  if (ports_.GPSPort.Offen) {
    gpsLesen();
  } else if (eigenerTmcPort && ports_.TMCPort.Offen) {
    tmcAllein();
  }
  const Standortdienst* dienst = stand_.standortdienst.get();
  // The poll stands before the callback check, so reports are taken even when no callback is set.
  if (stand_.GPSPortNr == kStandortdienstPort && dienst != nullptr &&
      !standortAbfragen(*dienst, stand_.standortVerlauf, puffer_) && keinNeuerBericht) {
    keinNeuerBericht(dienst->status());
  }
  virtEingabe();
}

void PortLeser::gpsLesen() {
  QByteArray daten = comms_.ComLesen(ports_.GPSPort);
  // With no GPS bytes the TMC port is not read either; its records wait there for a tick that has
  // a stream to join.
  if (daten.isEmpty()) return;
  puffer_.append(daten);
  if (ports_.TMCPort.Offen) {
    // A record still arriving waits for its rest: the sentence bytes read meanwhile would split it.
    const QByteArray gelesen = tmcRest_ + comms_.ComLesen(ports_.TMCPort);
    // With one 10-byte record and 4 bytes of the next, 10 go on now and 4 stay in tmcRest_.
    const qsizetype ganz = tmcGanzeRecords(gelesen);
    TMCEingabe = gelesen.first(ganz);
    tmcRest_ = gelesen.sliced(ganz);
    // Records go before the first sentence start, whatever its talker, behind those put there
    // before and not yet taken by the loop.
    const qsizetype satz = tmcEinschubStelle(puffer_.view());
    puffer_.einfuegen(satz < 0 ? puffer_.size() : satz, TMCEingabe);
  } else {
    // A kept piece must not be joined to bytes read after the port is opened again.
    tmcRest_.clear();
  }
  if (!ports_.VirtPort.Offen) return;
  if (!TMCEingabe.isEmpty()) {
    // Searched again in this tick's bytes, as the buffer may hold older ones and its position
    // would not fit here.
    const qsizetype satz = tmcEinschubStelle(daten);
    if (satz >= 0) daten.insert(satz, TMCEingabe);
    TMCEingabe.clear();
  }
  virtSchreiben(daten);
}

void PortLeser::tmcAllein() {
  TMCEingabe = comms_.ComLesen(ports_.TMCPort);
  if (TMCEingabe.isEmpty()) return;
  // No sentence bytes come between two reads here, so a cut record is completed by the next append
  // and needs no holding back.
  puffer_.append(TMCEingabe);
  if (ports_.VirtPort.Offen) virtSchreiben(TMCEingabe);
  TMCEingabe.clear();
}

void PortLeser::virtSchreiben(QByteArrayView daten) {
  const qint64 start = clock_.tickMs();
  ganzSchreiben(comms_, ports_.VirtPort, daten);
  // Exactly 500 ms still passes. The data is not written again after the reopening.
  if (clock_.tickMs() - start > kVirtHaengtMs) {
    // The navigation program does not read: the port is opened afresh.
    comms_.ComSchliessen(ports_.VirtPort);
    if (pause) pause(kVirtResetPauseMs);
    comms_.ComOeffnen(ports_.VirtPort);
  }
}

void PortLeser::virtEingabe() {
  if (!ports_.VirtPort.Offen) return;
  const bool frisch = clock_.tickMs() - stand_.LetzteDatenZeit < kEmpfaengerFrischMs;
  const QByteArray eingabe = comms_.ComLesen(ports_.VirtPort);
  if (eingabe.isEmpty()) return;
  bool weitergegeben = false;
  // The TMC receiver has precedence; the GPS port gets the request only when no TMC port is open.
  if (frisch && ports_.TMCPort.Offen) {
    ganzSchreiben(comms_, ports_.TMCPort, eingabe);
    weitergegeben = true;
  } else if (frisch && ports_.GPSPort.Offen) {
    ganzSchreiben(comms_, ports_.GPSPort, eingabe);
    weitergegeben = true;
  }
  const int replay = InternetTMCStatus != nullptr ? *InternetTMCStatus : 0;
  // A request passed on is answered here as well only while a replay is running.
  if (weitergegeben && replay <= 0) return;
  const QList<QByteArray> antworten = TmcFrames::emulationAnswers(eingabe);
  for (const QByteArray& antwort : antworten) ganzSchreiben(comms_, ports_.VirtPort, antwort);
  if (antworten.isEmpty()) return;
  const char anfrage = antwortAuf(antworten.first());
  if (anfrage == kAntwortV && hinweis) {
    hinweis(textEmulationGestartet + QStringLiteral(" ") + (uhrzeitText ? uhrzeitText() : QString()),
            2, true, 120);
  }
  // replay > 0 implies that the pointer is set. A replay at 5 goes back to 1, so the messages are
  // sent from the start.
  if ((anfrage == kAntwortV || anfrage == kAntwortY) && replay > 0) *InternetTMCStatus = 1;
}

}  // namespace korvian
