// The pure rules of the planner as tables of the worked cases: sections, speed factors, step
// times, shape points, bands and texts.
#include "mapserver/routing/manoeuvres.h"
#include "mapserver/routing/road_type.h"
#include "mapserver/routing/route_sections.h"
#include "mapserver/routing/route_status.h"
#include "mapserver/routing/route_table.h"
#include "mapserver/routing/speed_factor.h"
#include "mapserver/routing/step_cost.h"

#include <gtest/gtest.h>

namespace korvian::mapserver::routing {
namespace {

// The sections are counted from 1, so the vector is one longer than their number: 30 km gives one
// section and size 2.
TEST(RouteSectionsTest, SplitByAirDistance) {
  const std::vector<TypAbschnitt> short30 = MakeAbschnitte(30, 2);
  ASSERT_EQ(short30.size(), 2u);
  EXPECT_FLOAT_EQ(short30[1].EndeAbschnitt, 10);
  EXPECT_FLOAT_EQ(short30[1].WertZiel, 2);

  // Just above 30 km the route gets a section of 2 km at the start and one around the destination,
  // from 2 km before it to 2 km past it: 30.1 - 2 = 28.1 and 30.1 + 2 = 32.1.
  const std::vector<TypAbschnitt> long301 = MakeAbschnitte(30.1, 0);
  ASSERT_EQ(long301.size(), 4u) << "2 + 30 \\ 30 = 3 sections";
  EXPECT_FLOAT_EQ(long301[1].EndeAbschnitt, 2);
  EXPECT_NEAR(long301[2].EndeAbschnitt, 28.1, 1e-4);
  EXPECT_NEAR(long301[3].StartAbschnitt, 28.1, 1e-4);
  EXPECT_NEAR(long301[3].EndeAbschnitt, 32.1, 1e-4);

  const std::vector<TypAbschnitt> hundred = MakeAbschnitte(100, 4);
  ASSERT_EQ(hundred.size(), 6u);
  const float bounds[][2] = {{0, 2}, {2, 34}, {34, 66}, {66, 98}, {98, 102}};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(hundred[i].StartAbschnitt, bounds[i - 1][0], 1e-4) << i;
    EXPECT_NEAR(hundred[i].EndeAbschnitt, bounds[i - 1][1], 1e-4) << i;
    EXPECT_FLOAT_EQ(hundred[i].WertStrTyp, 1);
  }
}

TEST(RouteSectionsTest, AdvancePastTheEndOnlyAndOneAtATime) {
  const std::vector<TypAbschnitt> sections = MakeAbschnitte(100, 0);
  EXPECT_EQ(NextAbschnitt(sections, 1, 2), 1) << "exactly at the end does not advance";
  // 50 km lies in section 3, which runs from 34 to 66, yet one call moves from section 1 to 2 and
  // no further.
  EXPECT_EQ(NextAbschnitt(sections, 1, 50), 2);
  EXPECT_EQ(NextAbschnitt(sections, 5, 500), 5) << "the last section stays";
}

// Runs GetFaktor without a StepArea, so the results depend on the road and the toll setting alone.
// The first two digits of typId are the class, the third is the flag and the next two are the
// speed.
TEST(SpeedFactorTest, Table) {
  struct Case {
    const char* what;
    std::int32_t typId;
    bool along;
    bool named;
    bool noMaut;
    float dStart;
    bool passable;
    float speed;
    float factor;
  };
  // Speed digits 13 mean 130 km/h, while 30 and 90 are taken as written; 00 falls back to a value
  // for the class. An impassable road still reports its speed, but with factor 0. Restricted
  // access costs a factor of ten at 5 km from both ends and nothing extra at 0.5 km.
  const Case cases[] = {
      {"primary without speed", 460000000, true, true, false, 5, true, 100, 0.97f},
      {"residential 30", 380300000, true, true, false, 5, true, 30, 0.7f},
      {"motorway digits 13", 480130000, true, true, false, 5, true, 130, 1},
      {"unnamed secondary", 430000000, true, false, false, 5, true, 85, 0.95f},
      {"named secondary", 430000000, true, true, false, 5, true, 50, 0.92f},
      {"one-way along, driven along", 381000000, true, true, false, 5, true, 50, 0.7f},
      {"one-way along, driven against", 381000000, false, true, false, 5, false, 50, 0},
      {"one-way against, driven along", 382000000, true, true, false, 5, false, 50, 0},
      {"toll, allowed", 466000000, true, true, false, 5, true, 100, 0.97f},
      {"toll, avoided", 466000000, true, true, true, 5, false, 100, 0},
      {"no access", 469000000, true, true, false, 5, false, 100, 0},
      {"pedestrian way", 340000000, true, true, false, 5, false, 30, 0},
      {"restricted access is slower", 383000000, true, true, false, 5, true, 50, 0.07f},
      {"restricted access at both ends", 383000000, true, true, false, 0.5f, true, 50, 0.7f},
      {"90 km/h road", 430900000, true, true, false, 5, true, 90, 0.95f},
  };
  for (const Case& c : cases) {
    StepRoad road;
    road.typId = c.typId;
    road.alongPointOrder = c.along;
    road.namedStreet = c.named;
    road.dStart = c.dStart;
    // Both distances get the same value, so a case is either near both ends of the route or far
    // from both.
    road.dZiel = c.dStart;
    const StepSpeed speed = GetFaktor(road, c.noMaut);
    EXPECT_EQ(speed.passable, c.passable) << c.what;
    EXPECT_FLOAT_EQ(speed.speed, c.speed) << c.what;
    EXPECT_NEAR(speed.factor, c.factor, 1e-6) << c.what;
  }
}

// The link of class 42 has no speed digits of its own and is held to 75 after a road of class 45
// driven at 80. The second road would get 100 by its class, but the arrival way of class 46
// carries 70.
TEST(SpeedFactorTest, LinkAfterFasterRoadIsCappedAndSpeedInheritedOnItsClass) {
  StepRoad link;
  link.typId = 420000000;
  link.previousTypId = 458000000;
  link.previousSpeed = 80;
  EXPECT_FLOAT_EQ(GetFaktor(link, false).speed, 75);

  StepRoad same;
  same.typId = 460000000;
  same.previousTypId = 460700000;
  EXPECT_FLOAT_EQ(GetFaktor(same, false).speed, 70) << "speed digits 00 take the arrival way's of the same class";
}

// The StepArea carries the marker from call to call, so the order of the steps is part of the
// test.
TEST(SpeedFactorTest, ResidentialMarkerAndTownNearness) {
  // About 898 units of 1/100000 degree make one kilometre, so the steps can be placed by their
  // distance north of latitude 0.
  constexpr double kUnitsPerKm = 100000 / 111.3;  // of latitude
  const auto step = [](std::int32_t typId, double kmNorth, bool named) {
    StepRoad road;
    road.typId = typId;
    road.namedStreet = named;
    road.dStart = 5;
    road.dZiel = 5;
    road.lat = kmNorth * kUnitsPerKm;
    return road;
  };
  StepArea area;
  // Both towns lie 100 km off, so that town nearness cannot influence the marker checks.
  area.startCity = {0, 100 * kUnitsPerKm, 0};  // far away
  area.endCity = {0, 100 * kUnitsPerKm, 0};
  // Called for its effect on the marker, which is set at 0 km; the result is not needed.
  GetFaktor(step(380000000, 0, true), false, 1, &area);
  EXPECT_TRUE(area.marker.on()) << "a residential road sets the marker";
  const StepSpeed unnamed = GetFaktor(step(430000000, 1.5, false), false, 1, &area);
  EXPECT_FLOAT_EQ(unnamed.speed, 50) << "an unnamed secondary road in a residential area";
  EXPECT_FLOAT_EQ(GetFaktor(step(460000000, 1.9, true), false, 1, &area).speed, 50) << "a primary road too";
  EXPECT_TRUE(area.marker.on());
  // The steps at 1.5 and 1.9 km did not move the marker: 2.1 km is measured from the residential
  // road at 0 km. The speed returns to the 85 of an unnamed secondary road.
  EXPECT_FLOAT_EQ(GetFaktor(step(430000000, 2.1, false), false, 1, &area).speed, 85) << "more than 2 km away: off";
  EXPECT_FALSE(area.marker.on());

  StepArea town;
  town.startCity = {0, 100 * kUnitsPerKm, 0};
  // The other town stays far away, so the deduction can come from this one alone.
  town.endCity = {0, 0, 300000};  // reach 2 km
  GetFaktor(step(380000000, 1, true), false, 1, &town);
  // At half the reach of 2 km the factor drops by 0.04 from the 0.92 of a named secondary road.
  // The speed digits 50 keep the class default out of the result.
  EXPECT_NEAR(GetFaktor(step(430500000, 1, true), false, 1, &town).factor, 0.92 - 0.04, 1e-5) << "1 km from the town";
  EXPECT_NEAR(GetFaktor(step(430500000, 2.5, true), false, 1, &town).factor, 0.92, 1e-6) << "beyond its reach";
}

// The last argument is a street number whose digits, counted from the left, adjust the step: the
// ninth adds to the speed and the seventh marks a light in these cases.
TEST(StepCostTest, TimesLightsAndImpassableSpeeds) {
  const StepSpeed road{true, 50, 1};
  const std::optional<StepTime> plain = StepHours(10, road, 1000010000);
  ASSERT_TRUE(plain);
  // 10 km at 50 km/h with factor 1 take 0.2 h.
  EXPECT_DOUBLE_EQ(plain->hours, 0.2);
  const std::optional<StepTime> bonus = StepHours(10, road, 1000010050);
  ASSERT_TRUE(bonus);
  // In 1000010050 the ninth digit is 5, which makes 50 + 5 = 55.
  EXPECT_FLOAT_EQ(bonus->driveSpeed, 55) << "digit 9 adds to the speed";
  const std::optional<StepTime> light = StepHours(10, road, 1000011000);
  ASSERT_TRUE(light);
  EXPECT_EQ(light->ampel, 1);
  // The light adds 5 s to the plain 0.2 h.
  EXPECT_NEAR(light->hours, 0.2 + 5.0 / 3600, 1e-12);
  // The three numbers differ in their last digit, and 4, 5 and 7 each stand for a roundabout.
  for (const std::int32_t roundabout : {1000010004, 1000010005, 1000010007}) {
    EXPECT_EQ(TrafficLight(roundabout), 3) << roundabout;
  }

  // Each of the three ways to be impassable yields no time at all, so a caller has to test the
  // result before using it.
  EXPECT_FALSE(StepHours(10, StepSpeed{true, 0, 1}, 1000010000)) << "a drive speed of 0 is impassable";
  EXPECT_FALSE(StepHours(10, StepSpeed{true, 50, 0}, 1000010000));
  EXPECT_FALSE(StepHours(10, StepSpeed{false, 50, 1}, 1000010000));
}

// The counter belongs to the caller and is passed by reference; each penalty given raises it until
// the cap is reached.
TEST(StepCostTest, HeadingPenaltyIsCapped) {
  int counter = 0;
  HeadingPenalty behind(0, 30, counter);  // 30 km: 30 \ 20 + 1 = 2 penalties
  EXPECT_DOUBLE_EQ(behind(0, 0, 0, -100), 0.05) << "due south against a course north";
  EXPECT_DOUBLE_EQ(behind(0, 0, 100, 0), 0) << "east is 90 degrees off";
  EXPECT_DOUBLE_EQ(behind(0, 0, 0, -100), 0.05);
  EXPECT_DOUBLE_EQ(behind(0, 0, 0, -100), 0) << "the cap is reached";
  EXPECT_EQ(counter, 2);

  int many = 49;
  HeadingPenalty far(0, 10000, many);
  EXPECT_DOUBLE_EQ(far(0, 0, 0, -100), 0.05);
  EXPECT_DOUBLE_EQ(far(0, 0, 0, -100), 0) << "never more than 50";

  int west = 0;
  // West is 270 degrees clockwise from north, so a step to smaller longitudes follows the course
  // and costs nothing.
  HeadingPenalty course270(270, 30, west);
  EXPECT_DOUBLE_EQ(course270(0, 0, -100, 0), 0) << "due west is straight ahead";

  int none = 0;
  HeadingPenalty noCourse(kKeinKurs, 30, none);
  // Tries all four main directions, since a missing course treated as a real angle would put at
  // least one of them behind.
  for (const auto& [lon, lat] : {std::pair{0, -100}, {0, 100}, {100, 0}, {-100, 0}}) {
    EXPECT_DOUBLE_EQ(noCourse(0, 0, lon, lat), 0) << "no course, no way is behind: " << lon << " " << lat;
  }
  EXPECT_EQ(none, 0);
}

TEST(RoadTypeTest, SnapTargets) {
  struct Case {
    std::int32_t typNr;
    bool target;
  };
  // Flag 9 rules out 469000001, while one-way and toll roads remain targets. Classes 34 and 49 are
  // refused, and their neighbours 35 and 48 are accepted.
  const Case cases[] = {{380000012, true},  {381000012, true},  {466000001, true}, {430900005, true},
                        {469000001, false}, {340000001, false}, {349000001, false}, {480000001, true},
                        {490000001, false}, {350000001, true}};
  for (const Case& c : cases) EXPECT_EQ(IsSnapTarget(c.typNr), c.target) << c.typNr;
  // The last four digits are the point number; the digits before them, followed by four zeros, are
  // the type.
  EXPECT_EQ(PointNumber(461201005), 1005);
  EXPECT_EQ(TypeNumber(461201005), 461200000);
}

// Digits are read from the left of the number as written, so shorter numbers are not filled up
// with leading zeros.
TEST(RoadTypeTest, DigitsAsWritten) {
  struct Case {
    std::int32_t number;
    int roadClass, flag, speed;
    std::int32_t type;
  };
  // 12345678 reads as class 12, flag 3, speed 45. In 1234 no fifth digit exists, so the speed is
  // 0, and the type is 1234 followed by four zeros.
  const Case cases[] = {
      {461201005, 46, 1, 20, 461200000}, {999999999, 99, 9, 99, 999990000}, {100000000, 10, 0, 0, 100000000},
      {12345678, 12, 3, 45, 123450000},  {1234, 12, 3, 0, 12340000},          {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoadClass(c.number), c.roadClass) << c.number;
    EXPECT_EQ(FlagDigit(c.number), c.flag) << c.number;
    EXPECT_EQ(SpeedDigits(c.number), c.speed) << c.number;
    EXPECT_EQ(TypeNumber(c.number), c.type) << c.number;
  }
  const std::int32_t street = 1234567890;
  for (int position = 0; position <= 11; ++position) {
    // The written text serves as the reference for positions 1 to 10; the positions 0 and 11 just
    // outside it must give 0.
    const int written = position >= 1 && position <= 10 ? QString::number(street).at(position - 1).digitValue() : 0;
    EXPECT_EQ(StreetDigit(street, position), written) << position;
  }
  EXPECT_EQ(StreetDigit(123, 2), 2);
  EXPECT_EQ(StreetDigit(123, 4), 0);
}

TEST(ShapePointsTest, BetweenRoutePointsInDrivingOrder) {
  EXPECT_EQ(ShapePointNumbers(430000005, 430000009), (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(ShapePointNumbers(430000009, 430000005), (std::vector<int>{8, 7, 6, 5}));
  EXPECT_EQ(ShapePointNumbers(430001005, 430001009), (std::vector<int>{1006, 1007, 1008, 1009}))
      << "ways of more than 1000 points";
  // Crossing from three to four digits must not break the run: 998 to 1002 stays within one type
  // and counts straight on.
  EXPECT_EQ(ShapePointNumbers(430000998, 430001002), (std::vector<int>{999, 1000, 1001, 1002}));
  EXPECT_TRUE(ShapePointNumbers(430000005, 430000006).empty());
  // A parent number of 0 means there is no point before, so there is no stretch to fill.
  EXPECT_TRUE(ShapePointNumbers(0, 430000006).empty());
}

TEST(ManoeuvreTest, Bands) {
  struct Case {
    double angle;
    const char* band;
  };
  // The angles run clockwise from straight ahead. Below 8 and from 352 on there is no turn; 50 to
  // 52 are bands to the right, 53 to 55 to the left, and the turn back lies between them. The
  // values 8, 190 and 352 sit on band limits and belong to the band that begins there.
  const Case cases[] = {{7.9, ""},    {8, "50"},      {59.9, "50"}, {90, "51"}, {150, "52"}, {170, "return"},
                        {189, "return"}, {190, "53"}, {250, "54"},  {320, "55"}, {352, ""}};
  for (const Case& c : cases) EXPECT_EQ(ManoeuvreEvaluation::Band(c.angle), QString::fromLatin1(c.band)) << c.angle;
}

// One evaluation object goes through the whole drive, so later expectations build on the earlier
// calls.
TEST(ManoeuvreTest, TurnsRoundaboutsAndLongStretches) {
  std::vector<NavRow> rows(50);
  // Rows are addressed by their 1-based Number: row 3 in a call is rows[2] in the check.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Number = static_cast<std::int32_t>(i) + 1;
  ManoeuvreEvaluation evaluation(rows);
  const TurnPoint main{380000003, 1, 1000010000, 0, QStringLiteral("Hauptstrasse"), QStringLiteral("Hauptstrasse")};
  TurnPoint side{380000002, 2, 1000020000, 0, QStringLiteral("Quai \"Nord\""), QStringLiteral("Quai \"Nord\"")};
  evaluation.evaluate(3, main, side, 0, 90, 1);
  // Turning from course 0 to 90 falls in band 51. The name goes into the last field with its
  // quotation marks unchanged.
  EXPECT_EQ(rows[2].Anweisung.value_or(QString()), QStringLiteral("63|51|Quai \"Nord\""));
  // The angle of the turn is added to 100000000.
  EXPECT_EQ(rows[2].Winkel, 100000090);

  TurnPoint bend = main;
  bend.TypID = 380000009;
  evaluation.evaluate(5, main, bend, 0, 90, 2);
  EXPECT_FALSE(rows[4].Anweisung) << "a bend on the same street gives nothing";

  TurnPoint unnamed{380000002, 3, 1000030000, 0, QString(), QString()};
  evaluation.evaluate(7, side, unnamed, 0, 270, 4);
  // A street without a name still gets its instruction, with the last field left empty.
  EXPECT_EQ(rows[6].Anweisung.value_or(QString()), QStringLiteral("64|54|"));

  TurnPoint ring{380000002, 4, 1000040004, 3, QStringLiteral("Kreisel"), QStringLiteral("Kreisel")};
  evaluation.evaluate(12, unnamed, ring, 0, 45, 5);
  EXPECT_FALSE(rows[11].Anweisung) << "entering the roundabout is written at its exit";
  // Each call counts one node passed in the roundabout; the two calls reappear as 2 * 1000000 in
  // the Winkel of the entry row.
  evaluation.passRoundaboutNode();
  evaluation.passRoundaboutNode();
  evaluation.evaluate(14, ring, main, 0, 200, 30);
  // The exit is evaluated at row 14, but the instruction goes to row 12, where the roundabout was
  // entered.
  EXPECT_EQ(rows[11].Anweisung.value_or(QString()), QStringLiteral("69||"));
  EXPECT_EQ(rows[11].Winkel, 100000000 + 2 * 1000000 + 200);
  // Row 7 was evaluated at km 4 and the exit at km 30, so the note on the long stretch goes to row
  // 8, the one after the last instruction.
  EXPECT_EQ(rows[7].Anweisung.value_or(QString()), QStringLiteral("66||20")) << "26 km since the instruction on row 7";

  evaluation.arrive(20);
  EXPECT_EQ(rows[19].Anweisung.value_or(QString()), QStringLiteral("58||"));
  EXPECT_EQ(rows[19].Winkel, 100002200);
}

TEST(RouteStatusTest, Texts) {
  // 25.5 h wraps to 1:30, 5.3 km is padded to 05, and 40 percent brings the suffix although 150
  // nodes were expanded.
  EXPECT_EQ(ProgressText(40, 25.5, 5.3, 150), QStringLiteral("#1 40% - 1:30 h - 05 kmµ#2"));
  EXPECT_EQ(ProgressText(60, 0.25, 120, 150), QStringLiteral("#1 60% - 15 min - 120 km"));
  // Here the 50 expanded nodes bring the suffix, although the progress is past 50 percent.
  EXPECT_EQ(ProgressText(60, 0.1, 12, 50), QStringLiteral("#1 60% - 06 min - 12 kmµ#2"));
  EXPECT_EQ(NoCoordinatesText(QStringLiteral("de")), QStringLiteral("Koordinaten konnten nicht ermittelt werden."));
  EXPECT_EQ(NoCoordinatesText(QStringLiteral("DE")), QStringLiteral("Coordinates can not be detected"));
  // The place name holds several names between bars, and the English one is picked; the empty
  // street name leaves its marker.
  EXPECT_EQ(DestinationText(QStringLiteral("|Wien|Vienna|"), QString()), QStringLiteral("Vienna / #2"));
  EXPECT_EQ(DestinationText(QString(), QStringLiteral("Landstrasse")), QStringLiteral("#1 / Landstrasse"));
}

}  // namespace
}  // namespace korvian::mapserver::routing
