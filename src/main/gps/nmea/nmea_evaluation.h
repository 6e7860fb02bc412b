#pragma once

#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/evaluation_settings.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/gps_values/notice_function.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/satellite_table.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace korvian {

class NmeaFields;

// The state of the GPS loop that decides how a sentence is evaluated.
struct GpsSchleifenZustand {
  bool gpsAktiv = true;        // `GPSAktiv`
  bool wiedergabe = false;     // a log is played back
  bool logAuswertung = false;  // `AnzeigeAuftrag` 10: a log file is evaluated into KML
  bool standortDienst = false; // `GPSPortNr` 49
};

enum class Satzart { Andere, GGA, VTG, RMC, GSV, GSA, GNS };

// What one call of the evaluation did.
struct AuswertungsErgebnis {
  // ZuLang: a line of kMaxSatzLaenge characters or more was skipped unevaluated; Weitergabe: a
  // sentence of a talker the evaluation does not know. The loop still logs and forwards both
  // when their checksum is right (`pruefsummeStimmt`).
  enum class Art { KeinSatz, PruefsummenFehler, Ausgewertet, ZuLang, Weitergabe };
  Art art = Art::KeinSatz;
  // The checksum is right, or it is not checked.
  bool pruefsummeStimmt = false;
  // The sentence or skipped line taken (without line end); valid until the next call.
  QByteArrayView satz;
  Satzart satzart = Satzart::Andere;
  bool positionssatz = false;
  // Distance step added by this sentence (km or miles), 0 when none.
  double strecke = 0;
  // The first fix after a wait for one was seen in this call.
  bool ersterFix = false;
  // An RMC for which a VTG is built for the splitter (see gebautesVTG()).
  bool vtgGebaut = false;
};

// `GPSWindow.NMEA_Auswertung` at the sentence level: takes the next sentence from the front of
// the buffer, checks it and evaluates GGA, GNS, VTG, RMC, GSV and GSA into the fix and the
// state.
class NmeaAuswertung : public GpsAuswertungsWerte {
 public:
  explicit NmeaAuswertung(const ClockShift& zeit) : zeit_(zeit) {}

  AuswertungsErgebnis NMEA_Auswertung(NmeaPuffer& puffer, const GpsSchleifenZustand& schleife);

  // The GPS port was opened (`NMEA_INIT`).
  void portGeoeffnet();
  // The loop starts; in playback the wait for a fix is measured from the first sentence time.
  void schleifeGestartet(bool wiedergabe);
  // The clock label now shows `caption` (the display may show the trip time instead).
  void setUhrzeitAnzeige(QByteArrayView caption) { uhrzeitAnzeige_.assign(caption); }

  // The VTG sentence built from the last RMC, with checksum, without line end.
  QByteArray gebautesVTG() const;
  // A GGA or GNS with enough satellites gave an altitude since the port was opened; before it
  // the fix's altitude is no measurement.
  bool hoeheBekannt() const { return hoeheEmpfangen_; }

  HinweisFunktion hinweis;
  GpsAuswertungsZustand zustand;
  SatTabelle satelliten;
  // The systems that sent within the last `kSystemFrischMs` since the port was opened.
  Satellitensysteme systeme;
  static constexpr qint64 kSystemFrischMs = 10000;

 private:
  void systemMerken(QByteArrayView satz, Satzart satzart, const NmeaFields& felder);
  void zeitfeld(QByteArrayView feld);
  // The fields of a position with altitude, from GGA or GNS.
  struct HoehenFix {
    QByteArrayView zeit, breite, nordSued, laenge, ostWest;
    int qualitaet;
    QByteArrayView satelliten, hdop, hoehe, hoeheEinheit, geoid, geoidEinheit, dgpsAlter, dgpsStation;
  };
  void gga(const NmeaFields& felder);
  void gns(const NmeaFields& felder);
  void positionMitHoehe(const HoehenFix& felder);
  void vtg(const NmeaFields& felder);
  void rmc(const NmeaFields& felder, AuswertungsErgebnis& ergebnis);
  void gsv(QByteArrayView satz, const NmeaFields& felder);
  void gsa(QByteArrayView satz, const NmeaFields& felder);
  void nachJedemSatz(const GpsSchleifenZustand& schleife, AuswertungsErgebnis& ergebnis);
  void tagesReset();
  void position(const GpsSchleifenZustand& schleife, AuswertungsErgebnis& ergebnis);
  void pruefsummenFehler();

  const ClockShift& zeit_;
  ShortText<16> uhrzeitAnzeige_;
  bool fixZeitGueltig_ = false;
  double fixZeitTage_ = 0;  // time of FixZeitText, days
  double vtgKnoten_ = 0;    // knots of the last RMC, for the built VTG
  QDate resetGeprueftAm_;
  bool ggaEmpfangen_ = false;  // GGA came since the port was opened: GNS is not taken
  bool hoeheEmpfangen_ = false;
  std::string satz_;
  // Tick of the last sentence of GPS, GLONASS, Galileo and BeiDou; empty: none since the port
  // was opened.
  std::array<std::optional<qint64>, 4> systemZuletzt_;
};

}  // namespace korvian
