#pragma once

#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/statistics/statistics_file.h"
#include "main/gps/statistics/statistics_values.h"

#include <QString>

#include <deque>
#include <optional>

namespace korvian {

// Slots of `EinstSWerte` written by the daily trip statistics.
namespace StatistikSlot {
inline constexpr int LetzteAktualisierung = 2;  // date-time; its day is the statistics day
inline constexpr int StreckeSeitReset = 5;
inline constexpr int LaengsteStreckeOhneHalt = 10;
inline constexpr int LaengsteStreckeOhneHaltAm = 11;
inline constexpr int LaengsteFahrzeitOhneHalt = 12;  // days
inline constexpr int LaengsteFahrzeitOhneHaltAm = 13;
inline constexpr int LaengsteTagesstrecke = 14;
inline constexpr int LaengsteTagesstreckeAm = 15;
inline constexpr int FahrzeitHeute = 19;  // days
inline constexpr int StreckeHeute = 20;
inline constexpr int StillstandHeute = 21;  // time of day
inline constexpr int Hoechstgeschwindigkeit = 26;
inline constexpr int HoechstgeschwindigkeitAm = 27;
inline constexpr int HoechsteHoehe = 31;
inline constexpr int NiedrigsteHoehe = 33;
inline constexpr int HoeheMittelHeute = 34;
inline constexpr int HoeheAnzahlHeute = 35;
}  // namespace StatistikSlot

// `Anzeigen.StatistikSchreiben`: running trip statistics in the slots of `EinstSWerte`; the
// first update of a new day appends the closed day to its month file. A record that cannot be
// written is kept and written, oldest first, at the next update that can.
class Tagesstatistik {
 public:
  Tagesstatistik(StatistikWerte& werte, const ClockShift& zeit, QString programmPfad)
      : werte_(werte), zeit_(zeit), programmPfad_(std::move(programmPfad)) {}

  // One evaluated position: distance since the previous one (km or miles), current speed
  // (km/h or mph) and altitude (m). Without an altitude (none received yet) the altitude
  // values stay as they are.
  void StatistikSchreiben(float strecke, float tempo, std::optional<float> hoehe);

  // The next update starts a new counting run (GPS port opened, long outage, Reset).
  void zaehllaufBeenden() { StatStartZeit = 0; }

  // Closed days whose record is not in its file yet, oldest first.
  const std::deque<StatistikTag>& ausstehendeTage() const { return ausstehend_; }

  // Module state; the statistics window shows the first three as current values.
  double StatTagesKm = 0;
  double StatKmOhneHalt = 0;
  float StatZeitOhneHalt = 0;
  double StatStartZeit = 0;  // date serial; 0: no counting run
  double StatLetzterHalt = 0;
  double StatFahrzeitVorher = 0;
  double StatLetzteFahrt = 0;
  bool StatStillstand = false;
  float StatHoeheMittel = 0;
  qint32 StatHoeheAnzahl = 0;

 private:
  void hoeheZaehlen(float hoehe);
  void tagAbschliessen(const QDateTime& tag, double jetzt);
  void zaehllaufBeginnen(const QDateTime& jetzt);
  void ausstehendeTageSchreiben();

  StatistikWerte& werte_;
  const ClockShift& zeit_;
  QString programmPfad_;
  std::deque<StatistikTag> ausstehend_;
};

}  // namespace korvian
