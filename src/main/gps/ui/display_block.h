#pragma once

#include "common/run/clock.h"
#include "main/gps/statistics/acceleration_timing.h"
#include "main/gps/statistics/display_values.h"
#include "main/gps/statistics/gradient_measurement.h"
#include "main/shell/gps_values/measurement_texts.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/statistics/profile_buffers.h"
#include "main/gps/statistics/statistics_values.h"
#include "main/gps/ui/display_texts.h"
#include "main/gps/ui/profile_view.h"
#include "main/shell/languages/measurement_texts_language.h"

#include <QString>

#include <functional>

namespace korvian {

class GPSWindow;
class TemplateEnvironment;
class WindowControl;

// The instrument window brought up to date by the GPS loop: after each sentence the labels
// (distances, satellites, buffer fill, HDOP, altitude, systems, clock, status, speed) and the
// raw-data view and the acceleration and gradient measurements, once per call the gauges
// (speedometer, compass, sky view, altitude and speed profiles, HDOP bar).
class GpsAnzeigeblock {
 public:
  // `rekorde`: where the acceleration records are kept.
  GpsAnzeigeblock(GPSWindow& window, NmeaAuswertung& auswertung, const NmeaPuffer& puffer,
                  const TemplateEnvironment& vorlagen, const Clock& clock, StatistikWerte& rekorde);

  // After a sentence the loop took.
  void nachSatz(const AuswertungsErgebnis& ergebnis);
  // The gauges, once per call; `auffrischen`: a display refresh without reception.
  void zeigerZeichnen(bool auffrischen = false);
  // A display refresh without reception (`AnzeigeAuftrag` 1 or 2).
  void auffrischen(int auftrag);
  // The language was switched: the lines that show a value take their texts again at once
  // (without reception they would wait for the next sentence).
  void spracheNeu();
  // The receiver is silent: the status and speed labels say so, and what it last sent is
  // taken off (see `empfangWeg`).
  void ausfall();
  // The reception ended (disconnect, a dialog taking the port, the loop's end): the speed shows
  // 0 and what the receiver last sent is taken off (see `empfangWeg`).
  void getrennt();
  // The loop ended (also after a display refresh without reception): what a receiver sent is
  // taken off as at a disconnect, unless it already is.
  void schleifeBeendet() {
    if (empfangGehabt_ && !ohneEmpfang_) getrennt();
  }
  // A new connection: mean and highest speed back to 0.
  void verbindungBeginnt() { tempo_.zuruecksetzen(); }
  // The port was opened: the next display block is the first.
  void portGeoeffnet() { anzeigeGezeigt_ = false; }
  // A display block was shown since the port opened.
  bool anzeigeGezeigt() const { return anzeigeGezeigt_; }
  // No sentence came since the receiver fell silent or was disconnected.
  bool ohneEmpfang() const { return ohneEmpfang_; }
  // Both profiles start again at the left (double click on the profile box).
  void profileZuruecksetzen() { profil_.zuruecksetzen(); }

  const Tempostatistik& tempo() const { return tempo_; }
  // Both running profiles as the box draws them.
  const Profilzustand& profil() const { return profil_; }
  double Tachoanzeige() const { return tachoanzeige_; }
  // The raw-data view (check 39) writes `GPS_Daten` only while no info text holds it, and puts
  // each sentence in front of the notices' info text too.
  std::function<bool()> infoFrei;
  std::function<void(const QString&)> infoVoranstellen;
  // Draws the labels into the window's picture at once.
  std::function<void()> labelsZeichnen;

 private:
  void rohdaten(QByteArrayView satz);
  void tempoNull();
  // Nothing the receiver last sent stands as current: its lines (position, altitude, fix time,
  // satellites, HDOP, satellite systems, its clock) are emptied, and until a sentence comes
  // again the sky view shows no satellite, the HDOP bar no bar, and a display refresh brings
  // none of them back.
  void empfangWeg();
  void uhrUndStatus();
  // The settings show the altitude or speed profile (and its altitude values).
  bool profilGezeigt() const;
  void block(bool mitKilometer);
  AnzeigetextEinstellungen anzeigetextEinstellungen() const;
  // `Kilometer`: the distances of the day and in total.
  void kilometer();
  // `GPS_Bgrad` and `GPS_Lgrad` from the last position sentence, in the chosen format.
  void koordinaten();
  void tacho();
  void kompass();
  void satelliten();
  void empfang();
  int satellitenGenutzt() const;
  void messen();
  void profile(bool auffrischen);
  ProfilModus profilModus() const;
  MessEinstellungen messEinstellungen() const;
  void setzen(const char* name, const QString& text) const;
  WindowControl* control(const char* name) const;
  bool check(int nummer) const;
  bool option(int nummer) const;
  double wert(int nummer, double vorgabe) const;
  qint32 farbe(int nummer, qint32 vorgabe) const;
  QString text(int zeile) const;

  GPSWindow& window_;
  NmeaAuswertung& auswertung_;
  const NmeaPuffer& puffer_;
  const TemplateEnvironment& vorlagen_;
  const Clock& clock_;
  VorlagenMessTexte messTexte_;
  Beschleunigungsmessung beschleunigung_;
  Steigungsmessung steigung_;
  MessErgebnis messung_;
  Profilzustand profil_;
  Profilanzeige profilAnzeige_;
  Tempostatistik tempo_;
  double tachoanzeige_ = 0;
  double empfangsbalken_ = 0;
  bool kompassNeu_ = false;
  bool ggaNeu_ = false;          // a GGA was evaluated in this call
  bool anzeigeGezeigt_ = false;  // `AnzeigeGezeigt`
  bool ohneEmpfang_ = false;     // no sentence since the receiver fell silent or was disconnected
  // A sentence was taken since the program started; before it a refresh shows the waiting texts.
  bool empfangGehabt_ = false;
  double profilTempo_ = 0;       // `ProfilTempo`
};

}  // namespace korvian
