/*
 * Checks the refresh of one entry: side, class and angle around the vehicle, the rank, the choice
 * between two points, and what stays as it was when the position or the bearing is absent. The
 * entries start with odd values such as distance 99 and angle 77, so an unchanged value shows that
 * a step was skipped. Expected distances come from the same Entfernung function that the code
 * uses, so these tests check the choice of the point, not the distance formula.
 */
#include "main/traffic/messages/meldung_entfernung.h"

#include "common/geo/distance.h"
#include "common/testing/outside_tool.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace korvian {
namespace {

GpsFix fahrt(double breite, double laenge, int kmh, float kurs) {
  GpsFix fix;
  fix.Breite = breite;
  fix.Laenge = laenge;
  fix.Geschwindigkeit = kmh;
  fix.Richtung = kurs;
  return fix;
}

// An entry whose earlier values show what the refresh leaves alone.
Meldung ziel(double lat, double lon) {
  Meldung m;
  m.Lat1 = lat;
  m.Lon1 = lon;
  m.Distance = 99;
  m.CourseAngle = 77;
  m.ArrowAngle = 77;
  m.PositionClass = 9;
  m.RankValue = 999;
  return m;
}

// Degrees of longitude are shorter at 50 N, so the sideways offsets are divided by cos 50. The row
// with course 10 puts the target at a bearing of 350: the difference of 340 folds to 20 on the
// left. Right behind, 180 is not folded and counts as right, hence the arrow of -180.
TEST(MeldungEntfernung, EdgeCases) {
  struct Fall {
    const char* name;
    GpsFix fix;
    double lat, lon;
    int klasse, winkel;
    float pfeil;
  };
  // Course 0 at 50 N; targets about 0.1 degree away.
  const Fall faelle[] = {
      {"straight ahead", fahrt(50, 8, 50, 0), 50.1, 8, 3, 0, 0},
      {"due east", fahrt(50, 8, 50, 0), 50, 8.15, 2, 90, -90},
      {"due west", fahrt(50, 8, 50, 0), 50, 7.85, 1, 90, 90},
      {"behind", fahrt(50, 8, 50, 0), 49.9, 8, 4, 180, -180},
      {"350 degrees with course 10: left", fahrt(50, 8, 50, 10), 50.1, 8 - 0.1 * std::tan(10 * M_PI / 180) / std::cos(50 * M_PI / 180), 3, 20, 20},
      {"north-east ahead to the right", fahrt(50, 8, 50, 0), 50.1, 8 + 0.1 / std::cos(50 * M_PI / 180), 6, 45, -45},
      {"behind to the left", fahrt(50, 8, 50, 0), 49.9, 8 - 0.1 / std::cos(50 * M_PI / 180), 7, 135, 135},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Meldung m = ziel(f.lat, f.lon);
    TMC_Meld_aktualisieren(m, f.fix);
    EXPECT_NEAR(m.Distance, SystemAPI::Entfernung(f.fix.Breite, f.fix.Laenge, f.lat, f.lon), 1e-9);
    EXPECT_EQ(m.PositionClass, f.klasse);
    // One degree of play, because the bearing comes as a whole number.
    EXPECT_NEAR(m.CourseAngle, f.winkel, 1);
    EXPECT_NEAR(m.ArrowAngle, f.pfeil, 1);
    // nearbyint rounds halves to even in its default mode. The angle is taken from the result, so
    // the degree of play does not reach the rank.
    EXPECT_EQ(m.RankValue, static_cast<float>(std::nearbyint((m.Distance / 2) * (m.CourseAngle / 2.0 + 5))));
  }
}

TEST(MeldungEntfernung, StraightAheadRanksAtTwoAndAHalfTimesTheDistance) {
  Meldung m = ziel(50.2, 8);
  TMC_Meld_aktualisieren(m, fahrt(50, 8, 80, 0));
  EXPECT_EQ(m.RankValue, static_cast<float>(std::nearbyint(m.Distance * 2.5)));
}

TEST(MeldungEntfernung, WithoutFixOnlyRankAndClassAreCleared) {
  for (const GpsFix& fix : {fahrt(0, 8, 50, 0), fahrt(50, 0, 50, 0)}) {
    Meldung m = ziel(50.1, 8);
    TMC_Meld_aktualisieren(m, fix);
    EXPECT_EQ(m.RankValue, 0);
    EXPECT_EQ(m.PositionClass, 0);
    EXPECT_EQ(m.Distance, 99);
    EXPECT_EQ(m.CourseAngle, 77);
  }
  // A Lat1 of 0 counts as a missing point, even with a valid fix.
  Meldung ohnePunkt = ziel(0, 8);
  TMC_Meld_aktualisieren(ohnePunkt, fahrt(50, 8, 50, 0));
  EXPECT_EQ(ohnePunkt.PositionClass, 0);
  EXPECT_EQ(ohnePunkt.Distance, 99);
}

TEST(MeldungEntfernung, StandingStillOrOnThePointRefreshesOnlyTheDistance) {
  struct Fall {
    const char* name;
    GpsFix fix;
    double lat;
  };
  // The second row has the vehicle on the target, where there is no bearing to take.
  const Fall faelle[] = {{"speed 0", fahrt(50, 8, 0, 0), 50.1}, {"on the point", fahrt(50, 8, 50, 0), 50}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Meldung m = ziel(f.lat, 8);
    TMC_Meld_aktualisieren(m, f.fix);
    EXPECT_NE(m.Distance, 99);
    EXPECT_EQ(m.CourseAngle, 77);
    EXPECT_EQ(m.ArrowAngle, 77);
    EXPECT_EQ(m.PositionClass, 9);
    EXPECT_EQ(m.RankValue, 999);
  }
}

// The first point lies about 55 km north, the second about 7 km east.
TEST(MeldungEntfernung, TheNearerSecondPointIsTheTarget) {
  Meldung m = ziel(50.5, 8);
  m.Lat2 = 50;
  m.Lon2 = 8.1;
  TMC_Meld_aktualisieren(m, fahrt(50, 8, 50, 0));
  EXPECT_NEAR(m.Distance, SystemAPI::Entfernung(50, 8, 50, 8.1), 1e-9);
  EXPECT_EQ(m.PositionClass, 2) << "the bearing goes to the second point, due east";
}

// The point 10 km from 50 N 8 E at azimuth 45 on the WGS84 ellipsoid, as geod (proj-bin) puts
// it: "echo 50 8 45 10000 | geod +ellps=WGS84 -f %.8f"; asked live when geod is installed, where
// a geod that fails is a failure of the test.
std::pair<double, double> nordOstZiel() {
  const testing::ToolRun geod =
      testing::runTool(QStringLiteral("geod"), {QStringLiteral("+ellps=WGS84"), QStringLiteral("-f"), QStringLiteral("%.8f")},
                       "50 8 45 10000\n");
  if (!geod.installed) return {50.06352979, 8.09875624};
  EXPECT_TRUE(geod.ended) << geod.problem.toStdString();
  const QStringList werte =
      QString::fromLatin1(geod.output).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  EXPECT_EQ(geod.exitCode, 0) << geod.errors.toStdString();
  EXPECT_GE(werte.size(), 2) << geod.output.toStdString();
  // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned, so
  // this guards the access below.
  if (werte.size() < 2) return {};
  return {werte[0].toDouble(), werte[1].toDouble()};
}

TEST(MeldungEntfernung, NorthEastTargetAtFiftyNorthIsAtFortyFiveDegrees) {
  const auto [breite, laenge] = nordOstZiel();
  Meldung m = ziel(breite, laenge);
  TMC_Meld_aktualisieren(m, fahrt(50, 8, 50, 0));
  EXPECT_NEAR(m.CourseAngle, 45, 1);
  // Class 6 spans 25 to 64 degrees on the right, so the one degree of play cannot change it.
  EXPECT_EQ(m.PositionClass, 6);
  EXPECT_EQ(m.ArrowAngle, -m.CourseAngle) << "to the right";
}

}  // namespace
}  // namespace korvian
