#pragma once

#include <QString>

#include <functional>

namespace korvian {

class NmeaAuswertung;

// What the evaluation of a recorded log found.
struct LogZusammenfassung {
  QString start;        // `FixZeitText` of the first fix ("hh:mm:ss"), empty without one
  QString ende;         // `FixZeitText` at the end
  double fahrzeit = 0;   // days
  double standzeit = 0;  // days
  double strecke = 0;    // km, summed along the way while moving
  double luftlinie = 0;  // km from the first to the last position
  double maxTempo = 0;
  double mittelTempo = 0;
  double maxHoehe = 0;
  double letzteHoehe = 0;
  bool abgebrochen = false;
  int prozentGelesen = 0;
};

// One placemark of the KML export.
struct Platzmarke {
  enum class Art { Start, Mitte, Ende };
  Art art = Art::Start;
  double laenge = 0;
  double breite = 0;
  QString name;
  int hoehe = 0;  // metres above ground
  double tempo = 0;
  int hoeheUeberNN = 0;
  QString zeit;    // `FixZeitText`
  int satelliten = 0;
};

// How placemarks are labelled and raised (the window's options).
struct PlatzmarkenWahl {
  int bezeichnung = 1;  // 1 time, 2 speed, 3 altitude
  int hoehe = 0;        // 0 fixed 5 m, 1 speed, 2 satellites, 3 reception quality
};

// `GPSWindow.LogAuswerten`: replays a log through the evaluation as fast as it goes, one line
// per pass as the loop takes it in evaluation mode, and sums the trip; with a placemark sink
// (the KML export) each change of position becomes a placemark.
class LogAuswertung {
 public:
  using Platzmarken = std::function<void(const Platzmarke&)>;
  // Every 500 passes with the percentage read; false cancels.
  using Fortschritt = std::function<bool(int prozent)>;

  explicit LogAuswertung(NmeaAuswertung& auswertung) : auswertung_(auswertung) {}

  // The log cannot be opened: nullopt-like result with `fehler` set.
  LogZusammenfassung LogAuswerten(const QString& pfad, const Fortschritt& fortschritt,
                                  const Platzmarken& platzmarken = {}, PlatzmarkenWahl wahl = {});

  QString fehler() const { return fehler_; }

  static constexpr int kHoechstePasse = 1000000;

 private:
  NmeaAuswertung& auswertung_;
  QString fehler_;
};

}  // namespace korvian
