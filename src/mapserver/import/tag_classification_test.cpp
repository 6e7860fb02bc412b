/*
 * Checks the classification from tag lists to type numbers, levels and names. The way tests pass
 * their tags through collect, which fills a ListTags by SetListTag, and compare what GiveWayTyp
 * makes of it; the others call the speed, level and place functions directly or look at the
 * collected fields. The expected numbers are written out as literals or built from a base number,
 * so a change to the class tables or to the packing of the digits shows up here.
 */
#include "mapserver/import/tag_classification.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korvian::mapserver {
namespace {

using Tags = std::vector<std::pair<const char*, const char*>>;

// Stores the tags in list order, so the position of a tag in a case is part of what is tested. The
// default mode keeps tracks.
ListTags collect(const Tags& tags, const ClassificationMode& mode = {}) {
  ListTags list;
  for (const auto& [key, value] : tags) SetListTag(list, QString::fromUtf8(key), QString::fromUtf8(value), mode);
  return list;
}

// One way with its expected result; closed matters only for cases with an island tag.
struct WayCase {
  Tags tags;
  bool closed;
  std::int32_t typId;
  std::int16_t level;
  const char* name;
};

// Covers the precedence between fields, the flag digit and the name forms. For example one-way
// with toll gives 1 + 6 = 7, hence 387000000, and reversed one-way with permissive access gives 2
// + 3 = 5, hence 385000000. A river on a national border takes its level 8 from the river, not the
// 1 of the border. The name " A;B " is first cut at the semicolon and then trimmed to "A".
TEST(TagClassificationTest, WayTypesLevelsAndNames) {
  const WayCase cases[] = {
      {{{"highway", "footway"}, {"landuse", "residential"}}, false, 0, 0, ""},
      {{{"landuse", "residential"}}, false, 860000000, 10, ""},
      {{{"highway", "primary"}, {"railway", "rail"}}, false, 460000000, 7, ""},
      {{{"railway", "rail"}}, false, 490000000, 11, ""},
      {{{"boundary", "administrative"}, {"admin_level", "2"}, {"waterway", "river"}}, false, 1500000000, 8, ""},
      {{{"boundary", "administrative"}, {"admin_level", "12"}}, false, 1200000000, 1, ""},
      {{{"highway", "residential"}, {"maxspeed", "50"}}, false, 380500000, 12, ""},
      {{{"highway", "motorway"}, {"maxspeed", "130"}}, false, 480130000, 4, ""},
      {{{"highway", "residential"}, {"oneway", "yes"}, {"toll", "yes"}}, false, 387000000, 12, ""},
      {{{"highway", "residential"}, {"access", "no"}, {"oneway", "yes"}}, false, 389000000, 12, ""},
      {{{"highway", "residential"}, {"oneway", "-1"}, {"access", "permissive"}}, false, 385000000, 12, ""},
      {{{"highway", "residential"}, {"date_on", "x"}, {"access", "no"}}, false, 380000000, 12, ""},
      {{{"highway", "residential"}, {"access", "no"}, {"date_off", "x"}}, false, 380000000, 12, ""},
      {{{"highway", "residential"}, {"maxspeed", "30"}, {"source:maxspeed", "DE:urban"}}, false, 380300000, 12, ""},
      {{{"highway", "residential"}, {"source:maxspeed", "DE:urban"}}, false, 380500000, 12, ""},
      {{{"highway", "residential"}, {"source:maxspeed", "DE:urban"}, {"maxspeed", "30"}}, false, 380300000, 12, ""},
      {{{"highway", "secondary"}, {"name", "Hauptstrasse"}, {"ref", "B 27"}}, false, 430000000, 9, "|Hauptstrasse|B 27|"},
      {{{"highway", "secondary"}, {"ref", "B 27"}}, false, 430000000, 9, "||B 27|"},
      {{{"highway", "secondary"}, {"name", " A;B "}}, false, 430000000, 9, "A"},
      {{{"natural", "water"}, {"island", "yes"}}, true, 610000000, 6, ""},
      {{{"natural", "water"}, {"island", "yes"}}, false, 620000000, 9, ""},
      {{{"leisure", "park"}}, false, 670000000, 10, ""},
      {{{"highway", "track"}}, false, 330000000, 13, ""},
  };
  for (const WayCase& item : cases) {
    const WayClassification result = GiveWayTyp(collect(item.tags), item.closed, {});
    // The message names only the first tag of a case, so cases that start alike are told apart by
    // the compared values.
    EXPECT_EQ(result.type.typId, item.typId) << item.tags.front().first << "=" << item.tags.front().second;
    EXPECT_EQ(result.type.level, item.level) << item.tags.front().first << "=" << item.tags.front().second;
    EXPECT_EQ(result.name, QString::fromUtf8(item.name)) << item.tags.front().first;
  }
  const ClassificationMode master{{}, true};
  // The track is collected as usual; GiveWayTyp is what drops it, which leaves no class and the
  // number 0.
  EXPECT_EQ(GiveWayTyp(collect({{"highway", "track"}}, master), false, master).type.typId, 0);
}

// Reads the access rule off the flag digit of the type number, so collecting, choosing the key and
// packing are tested together.
TEST(TagClassificationTest, TheMostSpecificAccessKeyDecidesForCars) {
  struct AccessCase {
    Tags tags;
    int flag;  // the flag digit of a residential road
  };
  // 9 is closed, 3 restricted and 0 open; 4 is restricted plus one-way, 3 + 1. Several cases give
  // the general key after the specific one, which shows that precedence does not hang on the order
  // of the tags.
  const AccessCase cases[] = {
      {{{"motorcar", "no"}}, 9},
      {{{"motorcar", "private"}}, 9},
      {{{"motor_vehicle", "no"}}, 9},
      {{{"motor_vehicle", "private"}}, 9},
      {{{"vehicle", "no"}}, 9},
      {{{"vehicle", "private"}}, 9},
      {{{"access", "private"}}, 9},
      {{{"access", "destination"}}, 3},
      {{{"motorcar", "destination"}}, 3},
      {{{"motor_vehicle", "destination"}, {"oneway", "yes"}}, 4},
      {{{"vehicle", "destination"}}, 3},
      // The more specific key wins in either order.
      {{{"access", "no"}, {"motorcar", "yes"}}, 0},
      {{{"motor_vehicle", "yes"}, {"access", "no"}}, 0},
      {{{"access", "no"}, {"vehicle", "destination"}}, 3},
      {{{"motorcar", "destination"}, {"motor_vehicle", "no"}}, 3},
      {{{"motor_vehicle", "no"}, {"motorcar", "designated"}}, 0},
      {{{"vehicle", "no"}, {"motor_vehicle", "private"}, {"motorcar", "destination"}}, 3},
      {{{"motorcar", "no"}, {"access", "yes"}}, 9},
      {{{"motorcar", "no"}, {"vehicle", "yes"}}, 9},
      {{{"access", "private"}, {"motor_vehicle", "destination"}}, 3},
      // A value that says nothing for cars leaves the general key in force.
      {{{"access", "no"}, {"motorcar", "unknown"}}, 9},
      {{{"access", "destination"}, {"motor_vehicle", "forestry"}}, 3},
      // Conditional access is not read, whatever its key.
      {{{"date_on", "x"}, {"motorcar", "no"}}, 0},
      {{{"motor_vehicle", "no"}, {"date_off", "x"}}, 0},
  };
  for (const AccessCase& item : cases) {
    // The road tag goes first and supplies the base 380000000 (class 38, no speed), so only the
    // flag digit can differ between the cases.
    Tags tags{{"highway", "residential"}};
    tags.insert(tags.end(), item.tags.begin(), item.tags.end());
    std::string what;
    // Lists all tags of the case for the failure message, since the first one alone would not
    // identify it.
    for (const auto& [key, value] : item.tags) what += std::string(key) + "=" + value + " ";
    EXPECT_EQ(GiveWayTyp(collect(tags), false, {}).type.typId, 380000000 + item.flag * 1000000) << what;
  }
}

TEST(TagClassificationTest, SpeedFieldRule) {
  // The pairs sit at the edges of the bands: 99 is kept while 100 becomes 10, and 199 gives 19
  // while 200 gives 0. A speed of 1 gives 0 because a stored 1 is taken by 10..19, as 15 shows.
  const std::pair<double, int> cases[] = {{50, 50}, {130, 13}, {15, 1}, {1, 0}, {250, 0}, {0, 0},
                                          {5, 5},   {99, 99},  {100, 10}, {199, 19}, {200, 0}, {-30, 0}};
  for (const auto& [speed, field] : cases) EXPECT_EQ(speedField(speed), field) << speed;
  // Text without a number and a number beyond a Double both end as 0, the same as no maxspeed at
  // all.
  EXPECT_EQ(collect({{"maxspeed", "walk"}}).maxspeed, 0);
  EXPECT_EQ(collect({{"maxspeed", "1e400"}}).maxspeed, 0);
  // The expected values are speed fields: 80 stands for itself, 10 for 100 km/h.
  EXPECT_EQ(collect({{"source:maxspeed", "CH: rural"}}).maxspeed, 80);
  EXPECT_EQ(collect({{"source:maxspeed", "DE:rural"}}).maxspeed, 10);
}

TEST(TagClassificationTest, NameFieldsFollowTheImportLanguage) {
  const ClassificationMode english{QStringLiteral("en"), false};
  // With "en" as import language name:en is the local name, so nameeng has to stay empty and
  // name:de is passed over.
  const ListTags tags = collect({{"name:en", "E"}, {"name:de", "D"}}, english);
  EXPECT_EQ(tags.namelocal, QStringLiteral("E"));
  EXPECT_TRUE(tags.nameeng.isEmpty());
  const ClassificationMode german{QStringLiteral("de"), false};
  // The same tags under "de" fill both fields, as name:en is no longer taken by the import
  // language.
  const ListTags both = collect({{"name:en", "E"}, {"name:de", "D"}}, german);
  EXPECT_EQ(both.namelocal, QStringLiteral("D"));
  EXPECT_EQ(both.nameeng, QStringLiteral("E"));
  EXPECT_TRUE(collect({{"name", ""}}).Name.isEmpty());
}

TEST(TagClassificationTest, LevelsOfTypeNumbersAndValues) {
  // Mixes type numbers with place and highway values, since one function reads both. "490000000"
  // gives 0 because rail has no prefix row, although GiveWayTyp gives a rail way level 11.
  const std::pair<const char*, int> cases[] = {
      {"1600000000", 4}, {"480000000", 4}, {"490000000", 0}, {"village", 9}, {"", 0},
      {"330000000", 13}, {"track", 13},    {"motorway", 4},  {"hamlet", 10}, {"xx", 0},
  };
  for (const auto& [text, level] : cases) EXPECT_EQ(GiveTypLevel(QString::fromUtf8(text), false), level) << text;
  // Master-data mode has to drop tracks on both paths, by number and by tag value.
  EXPECT_EQ(GiveTypLevel(QStringLiteral("330000000"), true), 0);
  EXPECT_EQ(GiveTypLevel(QStringLiteral("track"), true), 0);
}

TEST(TagClassificationTest, PlaceTypesAndLevels) {
  EXPECT_EQ(placeType(QStringLiteral("town")).typId, 1700000000);
  EXPECT_EQ(placeType(QStringLiteral("town")).level, 7);
  EXPECT_EQ(placeType(QStringLiteral("locality")).typId, 0);
  EXPECT_EQ(placeType(QStringLiteral("locality")).level, 0);
  // The first three cities start at level 4: above 500,000 people it falls to 3, below 50,000 it
  // rises to 5, in between it stays.
  EXPECT_EQ(placeLevel(1600000000, 4, 1200000, false), 3);
  EXPECT_EQ(placeLevel(1600000000, 4, 20000, false), 5);
  EXPECT_EQ(placeLevel(1600000000, 4, 100000, false), 4);
  EXPECT_EQ(placeLevel(1600000000, 4, 0, true), 2);
  // A town ignores its population, but the capital mark still takes 2 off: 7 becomes 5.
  EXPECT_EQ(placeLevel(1700000000, 7, 600000, false), 7);
  EXPECT_EQ(placeLevel(1700000000, 7, 0, true), 5);
}

}  // namespace
}  // namespace korvian::mapserver
