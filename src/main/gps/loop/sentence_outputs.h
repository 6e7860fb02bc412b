#pragma once

#include "main/shell/gps_values/gps_ports.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/logs/nmea_log.h"
#include "tracks/col_trackpoints.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

class SystemClockSetter;

// The settings the outputs read.
struct SatzAusgabeEinstellungen {
  bool splitterAktiv = false;   // check 215 "GPS-Splitter auch per XPort2"
  bool nurGgaVtg = false;       // check 216 "Nur VTG und GGA senden per Splitter"
  bool tmcAnSplitter = false;   // check 218 "TMC an Splitter (XPort2)"
  bool uhrStellen = false;      // check 209 "PC Uhr nach GPS-Zeit stellen"
  bool logNurMitFix = false;    // recording menu "Nur loggen wenn Fix"
  bool logOhneStillstand = false;  // recording menu "0 km/h nicht loggen"
  bool tracking = false;        // Extras "Tracking" ticked and the track store ready
};

// Where the loop stands when a sentence was taken.
struct SatzAusgabeLage {
  bool gpsAktiv = true;
  bool wiedergabe = false;
  bool logAuswertung = false;
  QDateTime pcJetzt;  // the PC's date and time (the clock as it runs, shift included)
};

// What the GPS loop does with each sentence it took (the per-sentence outputs): statistics and
// track point, the NMEA log, the splitter and, in playback, the virtual port, and the PC clock
// at the first fix.
class SatzAusgaben {
 public:
  SatzAusgaben(const W32Comms& comms, GpsPorts& ports, const ClockShift& zeit)
      : comms_(comms), ports_(ports), zeit_(zeit) {}

  void nachSatz(const AuswertungsErgebnis& ergebnis, const NmeaAuswertung& auswertung,
                const SatzAusgabeLage& lage);

  SatzAusgabeEinstellungen einstellungen;
  quint8 VirtPortNr = 99;       // 99: no virtual pair
  QString programmName;
  NmeaLog log;                   // open while recording (`LogAktiv`)
  QByteArray TMCLogPuffer;       // records waiting for the next log line
  QByteArray TMCEmulPuffer;      // records waiting for the next forwarded GGA
  QByteArray SplitterBlock;      // the sentences forwarded since the last GGA

  std::function<void(const TrackPointRecord&)> trackPunkt;         // `TrackObjekt.SetTrackPoint`
  std::function<void(float, float, std::optional<float>)> statistik;  // `StatistikSchreiben`
  std::function<void(const QString&)> titel;                      // `SetzeCaption`
  HinweisFunktion hinweis;
  std::function<void(const QString&)> spur;  // the step trace in debug mode
  SystemClockSetter* uhr = nullptr;

  // A record buffer for the splitter longer than this is emptied.
  static constexpr qsizetype kTmcEmulGrenze = 1024;

 private:
  void positionAusgeben(const NmeaAuswertung& auswertung, double strecke,
                        const SatzAusgabeLage& lage);
  void loggen(QByteArrayView satz, const NmeaAuswertung& auswertung);
  void weiterleiten(QByteArrayView satz, bool wiedergabe);

  const W32Comms& comms_;
  GpsPorts& ports_;
  const ClockShift& zeit_;
};

}  // namespace korvian
