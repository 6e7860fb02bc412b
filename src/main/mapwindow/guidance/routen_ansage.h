#pragma once

#include <QString>

#include <cstdint>

namespace korvian {

// The parts of a route row's nine-digit `Winkel`: the turn angle (value mod 1000), the exit of a
// roundabout (digits 2 and 3, 0 none) and the destination mark (digit 6 is 2).
struct WinkelTeile {
  int winkel = 0;
  int ausfahrt = 0;
  bool ziel = false;
};
WinkelTeile zerlegeWinkel(std::int32_t winkel);

// The three fields of an instruction "template|text|free text".
struct AnweisungTeile {
  int vorlage = 0;
  int text = 0;  // 0 when the field is empty
  QString frei;
};
AnweisungTeile zerlegeAnweisung(const QString& anweisung);

// Where a manoeuvre's announcements stand after one look at the distance.
struct AnsageSchritt {
  bool schild = false;  // the manoeuvre panel is shown
  quint8 stufe = 0;     // 0..3; an announcement is due when it changed
};

// The staging of a pending manoeuvre: `km` the distance to it (two seconds ahead), `sekunden`
// the time to it, `klasse` the road class of the instruction's row (first two TypID digits),
// `kmh` the speed. Fast roads announce from 2 km, town streets from 0.5 or 0.4 km.
AnsageSchritt naechsteAnsagestufe(double km, double sekunden, int klasse, double kmh, quint8 stufe);

// The distance of a distance announcement in metres: whole tens below 100 m, else the tens cut
// down to a multiple of 50 m.
int ansageMeter(double km);

// Which arrow the manoeuvre panel draws.
enum class PfeilArt { Kreisverkehr, Ziel, Wenden, Geradeaus, Rechts, Links };
PfeilArt pfeilArt(const WinkelTeile& teile);

// The speed-limit bands: the tolerance in km/h for a limit, or none (-1) at or above the
// highest band. `baender` are value settings 101..103, `toleranzen` 104..106.
struct TempoBaender {
  double baender[3] = {0, 0, 0};
  double toleranzen[3] = {0, 0, 0};
};
double tempoToleranz(const TempoBaender& b, int tempo);
// Whether the speed lies above the limit and its tolerance.
bool zuSchnell(const TempoBaender& b, int tempo, double kmh);

}  // namespace korvian
