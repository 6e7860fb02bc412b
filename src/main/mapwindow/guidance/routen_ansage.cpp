/*
 * Splits a route row's packed angle and instruction text, and decides from distance, time, road
 * class and speed when a manoeuvre is announced and with which arrow, distance and speed warning.
 * naechsteAnsagestufe keeps nothing between looks: the caller hands the returned stage back in at
 * the next one. What does not count as fast goes through stadt, and on both ways the stage can
 * only rise.
 */
#include "main/mapwindow/guidance/routen_ansage.h"

#include "common/vb/vb_rounding.h"

#include <QStringList>

namespace korvian {
namespace {

constexpr int kAutobahn = 42;
constexpr int kAutobahnAuffahrt = 48;

bool autobahn(int klasse) { return klasse == kAutobahn || klasse == kAutobahnAuffahrt; }

// Town streets and the rest: the panel from 0.5 km (class above 37) or 0.4 km.
AnsageSchritt stadt(double km, double sekunden, int klasse, quint8 stufe) {
  const bool breit = klasse > 37 && km < 0.5;
  if (!breit && km >= 0.4) return {false, stufe};
  const double zweite = breit ? 0.3 : 0.25;
  // Also from stage 1: a distance announcement that met busy speech is given at the next look.
  if (stufe < 2 && km < zweite) stufe = 2;
  if (stufe != 3 && (sekunden < 6 || km < 0.08)) stufe = 3;
  return {true, stufe};
}

}  // namespace

WinkelTeile zerlegeWinkel(std::int32_t winkel) {
  return {winkel % 1000, (winkel / 1000000) % 100, (winkel / 1000) % 10 == 2};
}

AnweisungTeile zerlegeAnweisung(const QString& anweisung) {
  const QStringList felder = anweisung.split(QLatin1Char('|'));
  return {felder.value(0).toInt(), felder.value(1).toInt(), felder.value(2)};
}

AnsageSchritt naechsteAnsagestufe(double km, double sekunden, int klasse, double kmh, quint8 stufe) {
  // A stage above 0 keeps the fast rules once they have begun, so a class 45 road approached at 90
  // km/h does not drop to the town distances when the car brakes below 65.
  const bool schnell = km < 2 && (klasse == kAutobahnAuffahrt || (klasse > 41 && (stufe > 0 || kmh > 65)));
  if (!schnell) return stadt(km, sekunden, klasse, stufe);
  if (autobahn(klasse)) {
    if (stufe == 0) stufe = 1;
    if (stufe == 1 && km < 0.6) stufe = 2;
    if (stufe != 3 && (sekunden < 10 || km < 0.25)) stufe = 3;
    return {true, stufe};
  }
  if (stufe == 0 && km < 1.3) stufe = 1;
  if (stufe == 0 && km >= 0.75) return {false, stufe};
  if (stufe == 1 && km < 0.52) stufe = 2;
  if (klasse > 46 && stufe != 3 && (sekunden < 10 || km < 0.25)) stufe = 3;
  if (stufe != 3 && (sekunden < 7 || km < 0.1)) stufe = 3;
  return {true, stufe};
}

int ansageMeter(double km) {
  if (km < 0.1) return 10 * CInt(100 * km);
  // Integer division cuts down: 0.73 km is 73 tens, 14 fifties, 700 m.
  return 50 * static_cast<int>(CInt(100 * km) / 5);
}

PfeilArt pfeilArt(const WinkelTeile& t) {
  const int a = t.winkel;
  // A roundabout wins over the destination mark: 101002000 carries both.
  if (t.ausfahrt > 0) return PfeilArt::Kreisverkehr;
  if (t.ziel) return PfeilArt::Ziel;
  if (a > 170 && a < 190) return PfeilArt::Wenden;
  if (a > 345 || a < 15) return PfeilArt::Geradeaus;
  return a < 180 ? PfeilArt::Rechts : PfeilArt::Links;
}

double tempoToleranz(const TempoBaender& b, int tempo) {
  // The first band above the limit decides, so the bands must ascend; a limit equal to a band
  // falls into the next one.
  for (int i = 0; i < 3; ++i) {
    if (tempo < b.baender[i]) return b.toleranzen[i];
  }
  return -1;
}

bool zuSchnell(const TempoBaender& b, int tempo, double kmh) {
  const double toleranz = tempoToleranz(b, tempo);
  return toleranz >= 0 && kmh > tempo + toleranz;
}

}  // namespace korvian
