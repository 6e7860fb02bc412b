/*
 * Checks the profile buffers with values worked out by hand: step widths, ramps, the wrap at the
 * right edge, scales and the altitude mean. Each test starts from new objects, so its sweeps begin
 * at cell 0. The mean test takes a box width of 1 to reach the cap after a few samples.
 */
#include "main/gps/statistics/profile_buffers.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(ProfileBuffersTest, StepsByMode) {
  struct Fall {
    ProfilModus modus;
    double tempo;
    double faktor;
    int erwartet;
  };
  // By distance 50 / 2 + 1 = 26; by time 50 / 4 = 12.5 goes to the even 12. A factor of 0 or -3
  // acts as 1, and 1e12 stops at the box width.
  const Fall faelle[] = {
      {ProfilModus::Streckenbezogen, 50, 1, 51},  {ProfilModus::Streckenbezogen, 50, 2, 26},
      {ProfilModus::Streckenbezogen, 0, 1, 1},    {ProfilModus::Streckenbezogen, 50, 0, 51},
      {ProfilModus::Streckenbezogen, 50, -3, 51}, {ProfilModus::Streckenbezogen, 1e12, 1, 1000},
      {ProfilModus::Zeitbezogen, 80, 1, 50},      {ProfilModus::Zeitbezogen, 80, 4, 12},
      {ProfilModus::Zeitbezogen, 80, 0, 50},      {ProfilModus::Dynamisch, 130, 1, 1},
  };
  for (const Fall& fall : faelle) {
    EXPECT_EQ(ProfilPuffer::schritt(fall.modus, fall.tempo, fall.faktor, 1000), fall.erwartet)
        << static_cast<int>(fall.modus) << " " << fall.tempo << " " << fall.faktor;
  }
}

TEST(ProfileBuffersTest, CellsBetweenTwoFixesTakeARampToTheNewValue) {
  ProfilPuffer puffer;
  puffer.schreiben(400, 51, true, 1000);
  EXPECT_EQ(puffer.zelle(0), 400);
  EXPECT_EQ(puffer.position(), 51);
  puffer.schreiben(450, 51, true, 1000);
  EXPECT_EQ(puffer.position(), 102);
  EXPECT_EQ(puffer.zelle(52), 401);
  EXPECT_EQ(puffer.zelle(76), 425);
  EXPECT_EQ(puffer.zelle(101), 450) << "the ramp ends at the cell before the new position";
  EXPECT_EQ(puffer.zelle(102), 450);
  EXPECT_EQ(puffer.breite(), 102);

  ProfilPuffer einzeln;  // a step of 1 leaves no cell between
  einzeln.schreiben(10, 1, true, 1000);
  einzeln.schreiben(20, 1, true, 1000);
  EXPECT_EQ(einzeln.zelle(1), 10);
  EXPECT_EQ(einzeln.zelle(2), 20);

  ProfilPuffer stehend;  // no advance: only the current cell changes
  stehend.schreiben(10, 0, false, 1000);
  EXPECT_EQ(stehend.position(), 0);
  EXPECT_EQ(stehend.zelle(0), 10);
}

TEST(ProfileBuffersTest, ThePositionWrapsAtTheRightEdge) {
  ProfilPuffer puffer;
  // 100 steps of 10 end exactly on cell 1000, which does not wrap yet; a position has to lie
  // beyond the width for that.
  for (int i = 0; i < 100; ++i) puffer.schreiben(i, 10, true, 1000);
  EXPECT_EQ(puffer.position(), 1000);
  EXPECT_EQ(puffer.breite(), 1000);
  puffer.schreiben(500, 10, true, 1000);  // 1010: cells 1001..1010 move to 1..10
  EXPECT_EQ(puffer.position(), 10);
  EXPECT_EQ(puffer.breite(), 1000);
  EXPECT_EQ(puffer.zelle(10), 500);
  // Nine cells lie between 1000 and 1010, so the ramp rises by 401 / 9 = 44.56 a cell; cell 1005
  // gets 99 + 5 x 44.56 = 321.8 and moves to 5.
  EXPECT_EQ(puffer.zelle(5), 322) << "the ramp from 99 at 1000 to 500 at 1010, moved";
  EXPECT_EQ(puffer.zelle(999), 99) << "the previous sweep stays to the right of the position";

  puffer.zuruecksetzen();
  EXPECT_EQ(puffer.position(), 0);
  EXPECT_EQ(puffer.breite(), 0);
  // The cells still hold the old sweep, but a width of 0 leaves nothing to search.
  EXPECT_EQ(puffer.hoechster(), 0);
  EXPECT_EQ(puffer.niedrigster(), 10000);
}

TEST(ProfileBuffersTest, RangeAndScale) {
  ProfilPuffer puffer;
  for (const int hoehe : {120, 180, -5, 60}) puffer.schreiben(hoehe, 1, true, 1000);
  EXPECT_EQ(puffer.hoechster(), 180);
  EXPECT_EQ(puffer.niedrigster(), -5);

  struct Fall {
    double spanne, hoehe, label, erwartet;
  };
  // In the last case the label takes 200 twips: q = 490 / 2500 = 0.196, and 60 is not below 47.0
  // but below 96.0, so the scale is 5 instead of 10.
  const Fall hoehen[] = {
      {60, 690, 0, 10},  // q = 0.276: 60 < 27.6 fails, 60 < 66.2 holds
      {20, 690, 0, 25},   {120, 690, 0, 5},  {200, 690, 0, 3}, {300, 690, 0, 2},
      {600, 690, 0, 1},   {800, 690, 0, 0.25}, {60, 690, 200, 5},
  };
  for (const Fall& fall : hoehen) {
    EXPECT_EQ(hoehenSkala(fall.spanne, fall.hoehe, fall.label), fall.erwartet) << fall.spanne;
  }
  EXPECT_EQ(tempoSkala(60, 690, 0), 10);
  EXPECT_EQ(tempoSkala(300, 690, 0), 1);
}

TEST(ProfileBuffersTest, TheMeanCountsAtMostFiveSamplesPerTwip) {
  Hoehenwerte werte;
  werte.mitteln(100, 1);
  EXPECT_DOUBLE_EQ(werte.HoeheMittel, 100);
  // With the count capped at 5, each further sample closes a sixth of the gap and the mean ends
  // near 198.
  for (int i = 0; i < 20; ++i) werte.mitteln(200, 1);
  EXPECT_EQ(werte.HoehenAnzahl, 5);
  EXPECT_GT(werte.HoeheMittel, 190) << "a short memory follows the new altitude";

  ProfilPuffer puffer;
  puffer.schreiben(300, 1, true, 100);
  puffer.schreiben(-20, 1, true, 100);
  // The first extremes taken over replace the start values 0 and 10000.
  werte.uebernehmen(puffer);
  EXPECT_EQ(werte.HoeheMax, 300);
  EXPECT_EQ(werte.HoeheMin, -20);
}

}  // namespace
}  // namespace korvian
