// Great-circle distances and courses against the PROJ tool geod on the sphere of radius
// 6378.388 km. The table holds geod's answers (geod +ellps=sphere +a=6378388 -I +units=km);
// when geod is installed a few pairs are also checked live.
#include "common/geo/distance.h"
#include "common/geo/navigation.h"
#include "common/testing/outside_tool.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace korvian {
namespace {

struct GeodCase {
  double lat1, lon1, lat2, lon2;
  double azimutStart;  // geod's forward azimuth at the first point, degrees
  double azimutEnde;   // geod's back azimuth at the second point, degrees
  double km;
};

constexpr GeodCase kGeod[] = {
    {50, 7, 50.1, 7.1, 32.666965, -147.256374, 13.229829},
    {50.936, 6.996, 52.52, 13.405, 65.751076, -109.214858, 475.597255},
    {48.137, 11.575, 53.551, 9.993, -9.844371, 168.927498, 612.838793},
    {0, 0, 0, 1, 90.0, -90.0, 111.323872},
    {0, 179.5, 0, -179.5, 90.0, -90.0, 111.323872},
    {-33.8688, 151.2093, 51.5074, -0.1278, -40.828573, 60.713386, 17013.640128},
    {89.9, 0, 89.9, 180, 0.0, 0.0, 22.264774},
    {10, 20, -10, -160.5, 90.043412, -89.956588, 19983.480582},
    {51, 8, 50, 8, 180.0, 0.0, 111.323872},
    {50, 8, 50, 9, 89.616974, -89.616974, 71.557072},
    {50, 8, 50.1, 8.155572, 44.910499, -134.970238, 15.735359},
    {50, 8, 49.9, 8.155572, 134.910738, -44.970174, 15.751733},
    {50, 8, 49.9, 7.844428, -134.910738, 44.970174, 15.751733},
    {50, 8, 50.1, 7.844428, -44.910499, 134.970238, 15.735359},
};

// Single-precision angles limit the distance to about a metre.
constexpr double kKmToleranz = 2e-3;

// The azimuth halfway along the hop, 0..360: the mean of the forward azimuth and the reversed
// back azimuth.
double mittlererKurs(const GeodCase& c) {
  const double vorwaerts = c.azimutStart;
  const double rueckwaerts = c.azimutEnde + 180.0;
  double differenz = std::remainder(rueckwaerts - vorwaerts, 360.0);
  double kurs = std::fmod(vorwaerts + differenz / 2.0 + 360.0, 360.0);
  return kurs;
}

double kursAbstand(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(GeodReference, DistancesMatchGeod) {
  for (const GeodCase& c : kGeod) {
    SCOPED_TRACE(::testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
    EXPECT_NEAR(SystemAPI::Entfernung(c.lat1, c.lon1, c.lat2, c.lon2), c.km, kKmToleranz);
    EXPECT_NEAR(SystemAPI::Entfernung(c.lat2, c.lon2, c.lat1, c.lon1), c.km, kKmToleranz);
  }
}

TEST(GeodReference, CourseOfShortHopsIsTheTrueCourseWithinADegree) {
  for (const GeodCase& c : kGeod) {
    if (c.km > 200.0) {
      continue;  // a plane course only stands for short hops
    }
    SCOPED_TRACE(::testing::Message() << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
    const std::optional<int> kurs = Navigation::Kurs(c.lat1, c.lon1, c.lat2, c.lon2);
    ASSERT_TRUE(kurs.has_value());
    EXPECT_LE(kursAbstand(*kurs, mittlererKurs(c)), 1.0);
  }
}

TEST(GeodReference, NorthEastAtFiftyDegreesReadsFortyFive) {
  EXPECT_EQ(Navigation::Kurs(50, 8, 50.1, 8.155572), 45);
  EXPECT_EQ(Navigation::Kurs(50, 8, 49.9, 7.844428), 225);
}

// geod's answer for one pair; a run that did not end normally or an answer that is not three
// numbers is a failure of the test.
std::optional<GeodCase> geodRechnen(const testing::ToolRun& lauf, double lat1, double lon1, double lat2, double lon2) {
  EXPECT_TRUE(lauf.ended) << lauf.problem.toStdString();
  EXPECT_EQ(lauf.exitCode, 0) << lauf.errors.toStdString();
  const QStringList felder = QString::fromUtf8(lauf.output).simplified().split(QLatin1Char(' '));
  EXPECT_EQ(felder.size(), 3) << lauf.output.toStdString();
  if (!lauf.ended || lauf.exitCode != 0 || felder.size() != 3) return std::nullopt;
  return GeodCase{lat1, lon1, lat2, lon2, felder[0].toDouble(), felder[1].toDouble(), felder[2].toDouble()};
}

TEST(GeodReference, LiveGeodAgrees) {
  const double paare[][4] = {{50.7, 7.1, 50.72, 7.13}, {-22.9, -43.2, -22.95, -43.1},
                             {64.1, -21.9, 64.05, -22.0}, {35.68, 139.69, 34.69, 135.5}};
  for (const auto& p : paare) {
    const testing::ToolRun lauf = testing::runTool(
        QStringLiteral("geod"),
        {QStringLiteral("+ellps=sphere"), QStringLiteral("+a=6378388"), QStringLiteral("-I"), QStringLiteral("+units=km"),
         QStringLiteral("-f"), QStringLiteral("%.6f"), QStringLiteral("-F"), QStringLiteral("%.6f")},
        QStringLiteral("%1 %2 %3 %4\n").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]).toUtf8());
    if (!lauf.installed) GTEST_SKIP() << "geod (package proj-bin) is not installed";
    SCOPED_TRACE(::testing::Message() << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3]);
    const std::optional<GeodCase> referenz = geodRechnen(lauf, p[0], p[1], p[2], p[3]);
    ASSERT_TRUE(referenz.has_value());
    EXPECT_NEAR(SystemAPI::Entfernung(p[0], p[1], p[2], p[3]), referenz->km, kKmToleranz);
    const std::optional<int> kurs = Navigation::Kurs(p[0], p[1], p[2], p[3]);
    ASSERT_TRUE(kurs.has_value());
    EXPECT_LE(kursAbstand(*kurs, mittlererKurs(*referenz)), 1.0);
  }
}

}  // namespace
}  // namespace korvian
