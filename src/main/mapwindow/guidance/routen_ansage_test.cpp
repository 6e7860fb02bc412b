#include "main/mapwindow/guidance/routen_ansage.h"

#include <gtest/gtest.h>

#include <map>

namespace korvian {
namespace {

// Drives towards a manoeuvre from 3 km in steps of 5 m and notes where each stage began and
// where the panel first showed.
struct Anfahrt {
  std::map<int, double> stufeAb;  // stage -> km where it was reached
  double schildAb = -1;
};
Anfahrt fahre(int klasse, double kmh) {
  Anfahrt a;
  quint8 stufe = 0;
  for (int m = 3000; m >= 0; m -= 5) {
    const double km = m / 1000.0;
    const AnsageSchritt s = naechsteAnsagestufe(km, km * 3600 / (kmh + 2), klasse, kmh, stufe);
    if (s.schild && a.schildAb < 0) a.schildAb = km;
    if (s.stufe != stufe) a.stufeAb[s.stufe] = km;
    stufe = s.stufe;
  }
  return a;
}

TEST(RoutenAnsage, StagesOnMotorwaysAndInTown) {
  struct Fall {
    const char* name;
    int klasse;
    double kmh;
    double schild, stufe1, stufe2, stufe3;  // km, -1 when never
  };
  // Motorway at 100 km/h: the panel and the preparing announcement at 2 km, the distance below
  // 0.6 km, the last one 10 s (283 m at 100 km/h plus 2) or 250 m before.
  // Town street at 40 km/h: nothing above 0.4 km, the distance below 0.25 km, the last at 6 s
  // (70 m) or 80 m. A trunk road (45) at 90 km/h prepares at 1.3 km and ends at 7 s or 100 m.
  const Fall faelle[] = {
      {"motorway", 42, 100, 1.995, 1.995, 0.595, 0.280},
      {"motorway link", 48, 50, 1.995, 1.995, 0.595, 0.245},
      {"town", 30, 40, 0.395, -1, 0.245, 0.075},
      {"wider town road", 41, 40, 0.495, -1, 0.295, 0.075},
      {"trunk", 45, 90, 1.295, 1.295, 0.515, 0.175},
      {"slow trunk", 45, 50, 0.495, -1, 0.295, 0.095},
      {"fast primary", 47, 90, 1.295, 1.295, 0.515, 0.255},  // 10 s at 90 km/h
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const Anfahrt a = fahre(f.klasse, f.kmh);
    EXPECT_NEAR(a.schildAb, f.schild, 1e-9);
    const auto ab = [&](int st) { return a.stufeAb.count(st) ? a.stufeAb.at(st) : -1.0; };
    EXPECT_NEAR(ab(1), f.stufe1, 1e-9);
    EXPECT_NEAR(ab(2), f.stufe2, 1e-9);
    EXPECT_NEAR(ab(3), f.stufe3, 0.006);
  }
}

TEST(RoutenAnsage, StagesOnlyGrowAndAFarManoeuvreShowsNothing) {
  EXPECT_FALSE(naechsteAnsagestufe(2.5, 90, 42, 100, 0).schild);
  EXPECT_FALSE(naechsteAnsagestufe(0.45, 40, 30, 40, 0).schild);
  // Several stages can pass in one look: a late first look at 50 m goes straight to 3.
  EXPECT_EQ(naechsteAnsagestufe(0.05, 4, 30, 40, 0).stufe, 3);
  EXPECT_EQ(naechsteAnsagestufe(0.05, 4, 42, 100, 0).stufe, 3);
  // A stage stepped back by busy speech is reached again at the next look, in town too.
  EXPECT_EQ(naechsteAnsagestufe(0.5, 18, 42, 100, 1).stufe, 2);
  EXPECT_EQ(naechsteAnsagestufe(0.2, 18, 30, 40, 1).stufe, 2);
  EXPECT_EQ(naechsteAnsagestufe(0.2, 18, 30, 40, 3).stufe, 3);
}

TEST(RoutenAnsage, DistancesAreRoundedToTensOrFifties) {
  // Below 100 m whole tens; from 100 m the tens are cut down to a multiple of 50 m (the tens
  // rounded half to even first: 0.595 km is 60 tens).
  const std::pair<double, int> faelle[] = {{0.087, 90}, {0.73, 700}, {0.005, 0},  {0.099, 100}, {0.1, 100},
                                           {0.144, 100}, {0.149, 150}, {0.595, 600}, {0.585, 550}};
  for (const auto& [km, meter] : faelle) EXPECT_EQ(ansageMeter(km), meter) << km;
}

TEST(RoutenAnsage, WinkelAndInstructionFields) {
  const WinkelTeile kreisel = zerlegeWinkel(103000090);
  EXPECT_EQ(kreisel.ausfahrt, 3);
  EXPECT_EQ(kreisel.winkel, 90);
  EXPECT_FALSE(kreisel.ziel);
  const WinkelTeile ziel = zerlegeWinkel(100002045);
  EXPECT_TRUE(ziel.ziel);
  EXPECT_EQ(ziel.winkel, 45);
  const AnweisungTeile a = zerlegeAnweisung(QStringLiteral("63|51|Landstrasse"));
  EXPECT_EQ(a.vorlage, 63);
  EXPECT_EQ(a.text, 51);
  EXPECT_EQ(a.frei, QStringLiteral("Landstrasse"));
  const AnweisungTeile ende = zerlegeAnweisung(QStringLiteral("58||"));
  EXPECT_EQ(ende.vorlage, 58);
  EXPECT_EQ(ende.text, 0);
  EXPECT_TRUE(ende.frei.isEmpty());
}

TEST(RoutenAnsage, ArrowByAngleAndExit) {
  const std::pair<int, PfeilArt> faelle[] = {
      {100000000, PfeilArt::Geradeaus}, {100000014, PfeilArt::Geradeaus}, {100000015, PfeilArt::Rechts},
      {100000090, PfeilArt::Rechts},    {100000170, PfeilArt::Rechts},    {100000171, PfeilArt::Wenden},
      {100000189, PfeilArt::Wenden},    {100000190, PfeilArt::Links},     {100000270, PfeilArt::Links},
      {100000345, PfeilArt::Links},     {100000346, PfeilArt::Geradeaus}, {102000270, PfeilArt::Kreisverkehr},
      {100002180, PfeilArt::Ziel},      {101002000, PfeilArt::Kreisverkehr}};
  for (const auto& [winkel, art] : faelle) EXPECT_EQ(pfeilArt(zerlegeWinkel(winkel)), art) << winkel;
}

TEST(RoutenAnsage, SpeedBandsAndTolerances) {
  const TempoBaender b{{60, 110, 200}, {5, 10, 15}};
  struct Fall {
    int tempo;
    double kmh;
    bool zuSchnell;
  };
  const Fall faelle[] = {
      {50, 55, false},  // exactly limit + tolerance is not over
      {50, 56, true},   {60, 70, false}, {60, 71, true}, {100, 110, false},
      {130, 145, false}, {130, 146, true}, {200, 300, false},  // at the highest band: no warning
  };
  for (const Fall& f : faelle) EXPECT_EQ(zuSchnell(b, f.tempo, f.kmh), f.zuSchnell) << f.tempo << " " << f.kmh;
  EXPECT_EQ(tempoToleranz(b, 199), 15);
  EXPECT_EQ(tempoToleranz(b, 200), -1);
}

}  // namespace
}  // namespace korvian
