#pragma once

#include "common/run/clock.h"
#include "main/gps/loop/fix_programs.h"
#include "main/gps/receiver/gps_loop_connection.h"
#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/logs/playback_pacing.h"
#include "main/gps/loop/sentence_outputs.h"
#include "main/gps/loop/tmc_station_search.h"
#include "platform/display/display_gamma.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>

namespace korvian {

// The program-wide values the loop reads and changes; they live in the main window.
struct GpsLoopWerte {
  bool& GPSAktiv;
  int& GPSPortNr;         // 0 search, 1..30 COM port, 49 location service, 55, 77, port + 80
  int& AnzeigeAuftrag;    // 1 redraw all, 2 gauges, 10 a log evaluation runs
  bool& TMCAktiv;
  double& FahrzeitStart;  // date serial
  qint64& LetzteDatenZeit;  // tick count of the last sentence (the reading timer reads it too)
  double& GammaStand;      // applied brightness state of the day/night control
  double& GammaFaktor;
  int& Schritt;           // the connection step `NMEA_INIT` leaves; 10 while a call runs
  qint64& VorigeDatenZeit;  // tick count of the sentence before the last one
};

// The settings the loop reads.
struct GpsLoopEinstellungen {
  bool fehlerhinweiseUeberspringen = false;  // check 249 "Fehlerhinweise überspringen"
  bool portAutomatischSuchen = false;        // check 200 "Port automatisch suchen"
  bool rohdatenAusgeben = false;             // check 39 "GPS Rohdaten ausgeben"
  bool tmcEmpfaenger = false;                // check 217 "TMC/RDS Empfänger"
  bool eigenerTmcPort = false;               // check 248 "Eigener COM-Port"
  bool tmcPortGesetzt = false;               // value 249 (the TMC port) not empty
  bool tmcMitAufzeichnen = false;            // check 219 "TMC mit aufzeichnen"
  bool tmcSpezialModul = false;              // check 247 "spez. RDS/FM-Modul angeschlossen"
  bool automatischNeueDatei = false;         // recording menu "Automatisch neue Datei"
  QString logPfad;                           // value 45
};

// What the loop shows and waits through on the main window.
struct GpsLoopFenster {
  // [Messages] n, its "#1" filled with `s1` (`TextVorlage`).
  std::function<QString(int, const QString&)> meldungsText;
  HinweisFunktion hinweis;                                       // `Hinweis`
  // A box with the critical icon: its text, then its title.
  std::function<void(const QString&, const QString&)> meldung;
  // A Yes/No box: its question, then its title; true on Yes.
  std::function<bool(const QString&, const QString&)> frage;
  std::function<void(int)> pause;                                // `Pause`: waits with events
  std::function<void()> nachrichten;                             // processes pending events
  std::function<void(int)> anzeigeAuffrischen;  // display refresh without reception (1 or 2)
  std::function<void(const AuswertungsErgebnis&)> satzAnzeigen;  // labels after a sentence
  std::function<void()> zeigerZeichnen;          // the gauges, once per call
  std::function<void()> ausfallAnzeigen;         // status and speed labels show "no GPS"
  std::function<void()> empfangBeendet;          // the loop ended: no received value stays shown
  std::function<void(const QString&)> rohdatenVoranstellen;  // in front of `GPS_Daten`
  std::function<void()> fahrabschnittBeenden;    // statistics: no current driving period
  std::function<void(const QString&)> logPfadSetzen;  // value 45: a new log file's path
  std::function<void(const QByteArray&)> tmcAuswerten;  // `TMC_Auswerten(record, 0)`
  std::function<QString()> playerTitel;          // the media player's song title, "" none
  std::function<void(const QString&)> rdsInfo;   // the label `RDS_Info`
  std::function<void()> wiedergabeSchliessen;    // file 3 closed, recording items enabled
  std::function<void()> wiedergabeVerlassen;     // back to live reception after the question
  std::function<void(const QString&)> schritt;   // the step trace in debug mode
};

// The main window's `NMEA_Auswertung` around the sentence evaluation: one call per tick of
// `AblaufTimer`. It checks the connection step, reads the played-back log, climbs the time-out
// ladder of a silent receiver (close, reopen, reconnect or stop), resumes after standby, takes
// every complete sentence with its outputs, watches for a receiver without fix and ends the
// loop. A call never starts while another one waits.
class GpsLoopControl {
 public:
  GpsLoopControl(GpsLoopWerte werte, GpsLoopConnection& verbindung, GpsPorts& ports,
                 NmeaPuffer& puffer, NmeaAuswertung& auswertung, SatzAusgaben& ausgaben,
                 QTimer& ablaufTimer, const Clock& clock)
      : Schritt(werte.Schritt), VorigeDatenZeit(werte.VorigeDatenZeit), w_(werte),
        verbindung_(verbindung), ports_(ports), puffer_(puffer), auswertung_(auswertung),
        ausgaben_(ausgaben), timer_(ablaufTimer), clock_(clock) {}

  void NMEA_Auswertung();
  // The receiver's station search; its tuning frames go out through the loop's ports.
  void setSenderSuche(TmcSenderSuche* suche);

  // The connection step and the time of the sentence before the last (in `GpsLoopWerte`).
  int& Schritt;
  qint64& VorigeDatenZeit;
  // A log being played back (`LogAbspielDatei` set), nullptr live.
  LogWiedergabe* wiedergabe = nullptr;
  double WiedergabeFaktor = 10;
  GpsLoopEinstellungen einstellungen;
  GpsLoopFenster fenster;
  FixProgramme fixProgramme;
  DisplayGamma* gamma = nullptr;
  GammaRamp GammaTabelle = identityGammaRamp();

  static constexpr int kLiveMs = 150;
  static constexpr int kWiedergabeMs = 50;
  static constexpr int kAusfallMs = 500;
  static constexpr int kStandbyMs = 5000;
  // The records waiting for the log are dropped beyond this.
  static constexpr qsizetype kTmcLogGrenze = 500;

 private:
  enum class Weiter { Ja, Ende };

  void aufruf();
  // The time-out ladder of a silent receiver.
  Weiter leiter();
  void langerAusfall();
  void neueLogDatei();
  void portsSchliessen();
  Weiter portsWiederOeffnen();
  Weiter datenweg();
  // Cuts the records out; returns where one still arriving starts (-1: none).
  qsizetype tmcRecords();
  void senderSuchen();
  void tuningRahmen(const QByteArray& rahmen);
  void nachSatz(const AuswertungsErgebnis& ergebnis);
  void waechter();
  void aufrufEnde();
  void schleifenEnde();
  // Failure handling; with `wiederOeffnen` a failure while reopening ports. Ja: go on.
  Weiter fehler(bool wiederOeffnen);
  void fixStartNeu();
  QString text(int nummer, const QString& s1 = {}) const;
  void hinweis(const QString& text, int kategorie) const;
  void warten(int ms) const;
  void nachrichten() const;
  void spur(const QString& zeile) const;
  qint64 jetzt() const { return clock_.tickMs(); }
  bool live() const { return wiedergabe == nullptr; }
  bool logAuswertung() const { return w_.GPSAktiv && w_.AnzeigeAuftrag == 10; }

  GpsLoopWerte w_;
  GpsLoopConnection& verbindung_;
  GpsPorts& ports_;
  NmeaPuffer& puffer_;
  NmeaAuswertung& auswertung_;
  SatzAusgaben& ausgaben_;
  QTimer& timer_;
  const Clock& clock_;
  TmcSenderSuche* senderSuche_ = nullptr;
  bool laeuft_ = false;
  // The buffer's size when the last call ended: more now means bytes arrived since.
  qsizetype pufferNachAufruf_ = 0;
};

}  // namespace korvian
