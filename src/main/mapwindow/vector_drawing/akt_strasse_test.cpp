/*
 * Checks how the current road is chosen, kept and dropped, using straight roads whose distances
 * can be read from their coordinates. A helper runs the normal order once: take over, test a
 * segment, collect points, finish the way.
 */
#include "main/mapwindow/vector_drawing/akt_strasse.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A street from (0, 0) east to (1000, 0), in 1/100000 degree.
struct StrasseAmUrsprung {
  AktuelleStrasse s;
  StrasseAmUrsprung() {
    // With neither path nor id the record is reset, so the first near segment can win.
    s.uebernehmen({500, 3}, 0, false);
    EXPECT_TRUE(s.pruefe({0, 0}, {500, 0}, {500, 3}, 38, 7, 50, 0));
    s.rec.Name = QStringLiteral("Landstrasse");
    s.punkt({0, 0});
    s.punkt({500, 0});
    s.punkt({1000, 0});
    s.wegGezeichnet(3);
  }
};

TEST(AktStrasse, NearerSegmentsWinAndWaysOutsideTheRoadClassesCountFiveFarther) {
  AktuelleStrasse s;
  s.uebernehmen({0, 10}, 0, false);
  // The limit itself is excluded: 40 - 10 is exactly 30.
  EXPECT_FALSE(s.pruefe({-100, 40}, {100, 40}, {0, 10}, 38, 1, 50, 0)) << "30 units away";
  EXPECT_TRUE(s.pruefe({-100, 30}, {100, 30}, {0, 10}, 38, 2, 50, 0));
  EXPECT_NEAR(s.rec.Abstand, 20, 0.01);
  // A river 16 units away counts 21: not nearer than the street.
  EXPECT_FALSE(s.pruefe({-100, 26}, {100, 26}, {0, 10}, 50, 3, 0, 0));
  // 15 units away and inside the road classes, so nothing is added and it beats 20.
  EXPECT_TRUE(s.pruefe({-100, 25}, {100, 25}, {0, 10}, 46, 4, 80, 6));
  EXPECT_EQ(s.rec.WayID, 4);
  EXPECT_EQ(s.rec.Tempo, 80);
  EXPECT_EQ(s.rec.Art, 2);
  EXPECT_EQ(s.rec.TempoZiffer, 6);
}

TEST(AktStrasse, ANamedRoadStaysInItsCorridorWithoutItsWayIdAndIsDroppedOutsideIt) {
  StrasseAmUrsprung f;
  ASSERT_TRUE(f.s.rec.PfadGueltig);
  // Corridor width at 60 km/h: 60 / 3 + 6 = 26, so 12 units on either side.
  f.s.uebernehmen({800, 10}, 60, false);
  EXPECT_EQ(f.s.rec.Name, QStringLiteral("Landstrasse"));
  EXPECT_EQ(f.s.rec.WayID, 0);
  // The path outlived the first call; 20 units north of the road is outside the corridor.
  f.s.uebernehmen({800, 20}, 60, false);
  EXPECT_TRUE(f.s.rec.Name.isEmpty());
  EXPECT_EQ(f.s.rec.Abstand, AktuelleStrasse::kKeineStrasse);
  EXPECT_FALSE(f.s.rec.PfadGueltig);
}

TEST(AktStrasse, GuidingOnARouteKeepsTheRecordAndARoadWithoutPathGetsOne) {
  StrasseAmUrsprung f;
  // 500 units off the road, yet guiding returns before the corridor is tested.
  f.s.uebernehmen({800, 500}, 0, true);
  EXPECT_EQ(f.s.rec.WayID, 7);
  AktuelleStrasse ohnePfad;
  ohnePfad.rec.WayID = 9;
  ohnePfad.uebernehmen({0, 0}, 0, false);
  EXPECT_EQ(ohnePfad.rec.WayID, 9);
  EXPECT_TRUE(ohnePfad.rec.PfadGueltig);
}

TEST(AktStrasse, ThePathIsWholeOnlyWhenEveryDrawnPointWasCollected) {
  AktuelleStrasse s;
  s.uebernehmen({0, 0}, 0, false);
  ASSERT_TRUE(s.pruefe({0, 0}, {100, 0}, {50, 0}, 38, 1, 0, 0));
  s.punkt({100, 0});
  s.punkt({200, 0});
  // Three points drawn but two collected: a path is built, yet not marked as whole.
  s.wegGezeichnet(3);
  EXPECT_FALSE(s.rec.PfadGueltig);
  EXPECT_TRUE(s.hatPfad());
}

}  // namespace
}  // namespace korvian
