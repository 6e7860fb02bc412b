/*
 * Turns the tags of a way or place into a type number, a display level and a stored name.
 * SetListTag takes the tags of one object one at a time into a ListTags; when the last is in,
 * GiveWayTyp reads that record against the class table and packs class, flag digit and speed into
 * one number. Places go through placeType and placeLevel, without the record, while GiveTypLevel
 * leads from a number or value back to a level. Nothing is kept between calls but what the caller
 * holds in its ListTags.
 */
#include "mapserver/import/tag_classification.h"

#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"

#include <array>
#include <string_view>

namespace korvian::mapserver {
namespace {

// Which field of the tags a class row reads.
enum class Field { highway, waterway, natural, leisure, landuse };

struct WayClass {
  Field field;
  std::string_view value;
  std::int32_t klass;
  std::int16_t level;
};

// A value occurs at most once per field, so the first match decides. Classes stay below 100, since
// class x 10,000,000 must leave the billions digit to the border mark: 86 gives 860,000,000.
constexpr std::array kWayClasses{
    WayClass{Field::highway, "track", 33, 13},          WayClass{Field::highway, "pedestrian", 34, 12},
    WayClass{Field::highway, "living_street", 35, 12},  WayClass{Field::highway, "unclassified", 37, 12},
    WayClass{Field::highway, "residential", 38, 12},    WayClass{Field::highway, "tertiary", 40, 12},
    WayClass{Field::highway, "trunk_link", 41, 9},      WayClass{Field::highway, "motorway_link", 42, 9},
    WayClass{Field::highway, "secondary", 43, 9},       WayClass{Field::highway, "primary_link", 44, 9},
    WayClass{Field::highway, "trunk", 45, 8},           WayClass{Field::highway, "primary", 46, 7},
    WayClass{Field::highway, "motorway", 48, 4},        WayClass{Field::waterway, "river", 50, 8},
    WayClass{Field::waterway, "canal", 52, 9},          WayClass{Field::waterway, "stream", 53, 10},
    WayClass{Field::natural, "coastline", 54, 6},       WayClass{Field::natural, "54", 54, 6},
    WayClass{Field::waterway, "water", 56, 9},          WayClass{Field::waterway, "riverbank", 57, 9},
    WayClass{Field::natural, "water", 62, 9},           WayClass{Field::natural, "62", 62, 9},
    WayClass{Field::natural, "greenfield", 63, 10},     WayClass{Field::natural, "63", 63, 10},
    WayClass{Field::natural, "forest", 66, 10},         WayClass{Field::natural, "66", 66, 10},
    WayClass{Field::natural, "wood", 67, 10},           WayClass{Field::natural, "67", 67, 10},
    WayClass{Field::leisure, "park", 67, 10},           WayClass{Field::leisure, "garden", 69, 11},
    WayClass{Field::landuse, "forest", 80, 10},         WayClass{Field::landuse, "80", 80, 10},
    WayClass{Field::landuse, "industrial", 82, 10},     WayClass{Field::landuse, "82", 82, 10},
    WayClass{Field::landuse, "allotments", 85, 10},     WayClass{Field::landuse, "85", 85, 10},
    WayClass{Field::landuse, "residential", 86, 10},    WayClass{Field::landuse, "86", 86, 10},
};

struct PlaceClass {
  std::string_view value;
  std::int32_t klass;
  std::int16_t level;
};

// The class is multiplied by 100,000,000 in a 32-bit number, so 21 is the largest that fits: 19
// gives 1,900,000,000, while 22 would overflow.
constexpr std::array kPlaceClasses{
    PlaceClass{"country", 10, 1}, PlaceClass{"state", 11, 4},  PlaceClass{"island", 12, 6},
    PlaceClass{"county", 13, 5},  PlaceClass{"region", 14, 6}, PlaceClass{"suburb", 15, 11},
    PlaceClass{"city", 16, 4},    PlaceClass{"town", 17, 7},   PlaceClass{"village", 18, 9},
    PlaceClass{"hamlet", 19, 10},
};

// Levels by the first two digits of a type number.
struct PrefixLevel {
  std::string_view prefix;
  std::int16_t level;
};

// The levels repeat those of kPlaceClasses and of the highway rows in kWayClasses. A level changed
// there must change here too, or a stored number and its tag value give different levels.
constexpr std::array kPrefixLevels{
    PrefixLevel{"10", 1},  PrefixLevel{"11", 4},  PrefixLevel{"12", 6},  PrefixLevel{"13", 5},
    PrefixLevel{"14", 6},  PrefixLevel{"15", 11}, PrefixLevel{"16", 4},  PrefixLevel{"17", 7},
    PrefixLevel{"18", 9},  PrefixLevel{"19", 10}, PrefixLevel{"33", 13}, PrefixLevel{"34", 12},
    PrefixLevel{"35", 12}, PrefixLevel{"37", 12}, PrefixLevel{"38", 12}, PrefixLevel{"40", 12},
    PrefixLevel{"41", 9},  PrefixLevel{"42", 9},  PrefixLevel{"43", 9},  PrefixLevel{"44", 9},
    PrefixLevel{"45", 8},  PrefixLevel{"46", 7},  PrefixLevel{"48", 4},
};

constexpr std::int32_t kTrackClass = 33;
constexpr std::int32_t kBorderClass = 20;
constexpr std::int32_t kIslandClass = 61;
constexpr std::int32_t kRailClass = 49;
// Class 16 of the "city" row x 100,000,000; placeLevel recognises cities by it, so the two must
// agree.
constexpr std::int32_t kCityType = 1600000000;

bool isYes(const QString& value) {
  return value == QLatin1String("1") || value == QLatin1String("yes") || value == QLatin1String("true");
}

// The length is passed along because a string_view need not end in a null character.
bool equals(const QString& text, std::string_view ascii) {
  return text == QLatin1String(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

const QString& fieldOf(const ListTags& tags, Field field) {
  switch (field) {
    case Field::highway: return tags.highway;
    case Field::waterway: return tags.waterway;
    case Field::natural: return tags.natural;
    case Field::leisure: return tags.leisure;
    case Field::landuse: return tags.landuse;
  }
  return tags.highway;
}

// The access value of a tag value: -1 closed, 1 restricted, 0 open; nothing when it says nothing.
std::optional<std::int16_t> accessValue(const QString& value) {
  if (value == QLatin1String("no") || value == QLatin1String("private")) return -1;
  if (value == QLatin1String("permissive") || value == QLatin1String("destination") || value == QLatin1String("agricultural")) {
    return 1;
  }
  // Open is a value of its own and differs from saying nothing: motorcar=yes has to be able to
  // lift access=no in carAccess.
  if (value == QLatin1String("yes") || value == QLatin1String("designated")) return 0;
  return std::nullopt;
}

// Gives the stored form of speedField, not km/h: the 10 of the two rural values is what speedField
// makes of 100. The text must match exactly; 0 means an unknown source.
std::int16_t sourceSpeed(const QString& value) {
  for (const char* urban : {"AT:urban", "CH:urban", "DE:urban"}) {
    if (value == QLatin1String(urban)) return 50;
  }
  if (value == QLatin1String("CH: rural")) return 80;
  if (value == QLatin1String("AT:rural") || value == QLatin1String("DE:rural")) return 10;
  return 0;
}

}  // namespace

double tagNumber(const QString& text) {
  try {
    return Val(text);
  } catch (const VbError&) {
    return 0;  // beyond a Double: no usable number
  }
}

std::int16_t speedField(double speed) {
  if (speed < 0) return 0;
  // Above 99, rounding could reach 100, and 100 x 10,000 would carry into the flag digit of the
  // type number, so 99.5 gives 0.
  if (speed >= 20 && speed < 100) return speed > 99 ? 0 : CInt(speed);
  if (speed < 10) {
    const std::int16_t rounded = CInt(speed);
    // A stored 1 stands for 10..19, so a speed of exactly 1 cannot be kept.
    return speed == 1 ? 0 : rounded;
  }
  if (speed < 20) return 1;
  // 130 gives 13 and 199 gives 19. A tenth of 20 would read as 20 km/h, so 200 gives 0.
  const double tenth = Int(speed / 10);
  return tenth > 19 ? 0 : static_cast<std::int16_t>(tenth);
}

void SetListTag(ListTags& tags, const QString& key, const QString& value, const ClassificationMode& mode) {
  if (key == QLatin1String("boundary")) {
    tags.boundary = value;
  } else if (key == QLatin1String("admin_level")) {
    if (value.contains(u'2')) tags.admin_level = 2;
  } else if (key == QLatin1String("highway")) {
    tags.highway = value;
  } else if (key == QLatin1String("waterway")) {
    tags.waterway = value;
  } else if (key == QLatin1String("natural")) {
    tags.natural = value;
  } else if (key == QLatin1String("leisure")) {
    tags.leisure = value;
  } else if (key == QLatin1String("landuse")) {
    tags.landuse = value;
  } else if (key == QLatin1String("railway")) {
    tags.railway = value;
  } else if (key == QLatin1String("island")) {
    if (isYes(value)) tags.island = true;
  } else if (key == QLatin1String("maxspeed")) {
    tags.maxspeed = speedField(tagNumber(value));
  } else if (key == QLatin1String("source:maxspeed")) {
    // Only fills a gap: after maxspeed=30 the source is ignored, and a maxspeed=30 that comes
    // later overwrites the 50 of DE:urban.
    if (tags.maxspeed == 0) tags.maxspeed = sourceSpeed(value);
  } else if (key == QLatin1String("oneway")) {
    if (isYes(value)) tags.oneway = 1;
    else if (value == QLatin1String("-1")) tags.oneway = -1;
  } else if (key == QLatin1String("toll")) {
    if (isYes(value)) tags.toll = true;
  } else if (key == QLatin1String("date_on") || key == QLatin1String("date_off")) {
    // Clears what earlier access keys stored, and the mark in dateaccess makes later ones return
    // early, so the result is the same in either order.
    tags.dateaccess = 1;
    tags.access = 0;
    tags.vehicle = tags.motor_vehicle = tags.motorcar = std::nullopt;
  } else if (key == QLatin1String("access")) {
    if (tags.dateaccess != 0) return;
    const std::optional<std::int16_t> access = accessValue(value);
    if (access && *access != 0) tags.access = *access;
  } else if (key == QLatin1String("vehicle") || key == QLatin1String("motor_vehicle") || key == QLatin1String("motorcar")) {
    if (tags.dateaccess != 0) return;
    const std::optional<std::int16_t> access = accessValue(value);
    // A value that says nothing leaves the field unset, so carAccess falls through to the more
    // general key.
    if (!access) return;
    if (key == QLatin1String("vehicle")) tags.vehicle = access;
    else if (key == QLatin1String("motor_vehicle")) tags.motor_vehicle = access;
    else tags.motorcar = access;
  } else if (key == QStringLiteral("name:") + mode.importLang) {
    // Tested before name:en: with the import language "en" the English name lands here and nameeng
    // stays empty.
    tags.namelocal = value;
  } else if (key == QLatin1String("name:en")) {
    tags.nameeng = value;
  } else if (key == QLatin1String("name")) {
    // Keeps the part before the first semicolon; an empty value does not wipe a name stored
    // earlier.
    if (!value.isEmpty()) tags.Name = value.section(u';', 0, 0);
  } else if (key == QLatin1String("ref")) {
    tags.refer = value;
  }
}

std::int16_t carAccess(const ListTags& tags) {
  // An optional holding 0 still counts as set, so motorcar=yes beats access=no. The plain access
  // field has no unset state and ends the chain.
  return tags.motorcar.value_or(tags.motor_vehicle.value_or(tags.vehicle.value_or(tags.access)));
}

// Later steps overwrite the class and level of earlier ones, in the order border, rail, tag
// fields, island. The border mark is kept apart, so a river on a national border gives
// 1,000,000,000 + 500,000,000 with the river's level 8.
WayClassification GiveWayTyp(const ListTags& tags, bool closed, const ClassificationMode& mode) {
  std::int32_t klass = 0;
  std::int16_t level = 0;
  std::int32_t border = 0;
  if (tags.boundary == QLatin1String("administrative") && tags.admin_level == 2) {
    klass = kBorderClass;
    level = 1;
    border = 1;
  }
  if (tags.railway == QLatin1String("rail")) {
    klass = kRailClass;
    level = 11;
  }
  // The order of the fields is their precedence. The first one with text decides even when its
  // value has no row: highway=footway with landuse=residential stays at class 0.
  for (const Field field : {Field::highway, Field::waterway, Field::natural, Field::leisure, Field::landuse}) {
    const QString& value = fieldOf(tags, field);
    if (value.isEmpty()) continue;
    for (const WayClass& row : kWayClasses) {
      if (row.field != field || !equals(value, row.value)) continue;
      // Leaves the row loop without setting a class, so a track keeps what border or rail gave,
      // otherwise 0.
      if (row.klass == kTrackClass && mode.masterData) break;
      klass = row.klass;
      level = row.level;
      break;
    }
    break;
  }
  // Comes last so that a closed island replaces the class of its other tags: natural=water gives
  // 61 here instead of 62.
  if (tags.island && closed) {
    klass = kIslandClass;
    level = 6;
  }
  // One-way counts 1 or 2, restricted adds 3, toll adds 6: one-way with toll is 7. Closed ways and
  // sums above 9 become 9, because a second digit would carry into the class.
  int flags = 0;
  if (tags.oneway == 1) flags += 1;
  if (tags.oneway == -1) flags += 2;
  const std::int16_t access = carAccess(tags);
  if (access == 1) flags += 3;
  if (tags.toll) flags += 6;
  if (access == -1 || flags > 9) flags = 9;

  WayClassification result;
  // Each part keeps to its own digits: a speed field of at most 99 gives 990,000, below one step
  // of the flag digit. A motorway with 130 km/h is 480,000,000 + 13 x 10,000 = 480,130,000.
  result.type.typId = border * 1000000000 + klass * 10000000 + flags * 1000000 + tags.maxspeed * 10000;
  result.type.level = level;
  // With a reference or a local name the three parts are stored between bars, empty ones included,
  // so each keeps its position: a reference alone gives "||B 27|".
  if (!(tags.refer + tags.namelocal).isEmpty()) {
    result.name = u'|' + tags.Name + u'|' + tags.refer + u'|' + tags.namelocal;
  } else {
    result.name = tags.Name;
  }
  result.name = result.name.trimmed();
  return result;
}

// Tries three readings in turn: the first two digits of a number, a place value, a highway value.
// Words cannot match the digit prefixes, so they pass on to the later steps.
std::int16_t GiveTypLevel(const QString& typNr, bool masterData) {
  const QString prefix = typNr.left(2);
  for (const PrefixLevel& row : kPrefixLevels) {
    if (!equals(prefix, row.prefix)) continue;
    // Ends only the prefix search; "330000000" then matches no place or highway value and falls to
    // the final 0.
    if (row.prefix == "33" && masterData) break;
    return row.level;
  }
  const TypeAndLevel place = placeType(typNr);
  // Level 0 is the sign for no match, so no row of kPlaceClasses may have level 0.
  if (place.level != 0) return place.level;
  for (const WayClass& row : kWayClasses) {
    // Only highway rows count: "residential" gives the road's 12, not the 10 of the land use, and
    // "river" gives 0.
    if (row.field != Field::highway || !equals(typNr, row.value)) continue;
    return row.klass == kTrackClass && masterData ? 0 : row.level;
  }
  return 0;
}

TypeAndLevel placeType(const QString& value) {
  for (const PlaceClass& row : kPlaceClasses) {
    if (equals(value, row.value)) return {row.klass * 100000000, row.level};
  }
  return {};
}

std::int16_t placeLevel(std::int32_t typId, std::int16_t level, std::int32_t population, bool capital) {
  // Population matters only for cities and only above 0; the capital mark works for other place
  // types as well.
  if (!(typId == kCityType && population > 0) && !capital) return level;
  // The capital mark outranks population, so a capital city goes from 4 to 2 whatever its size.
  // Without it 1,200,000 people give 3 and 20,000 give 5; from 50,000 up to and including 500,000
  // the level stays.
  if (capital) return static_cast<std::int16_t>(level - 2);
  if (population > 500000) return static_cast<std::int16_t>(level - 1);
  if (population < 50000) return static_cast<std::int16_t>(level + 1);
  return level;
}

}  // namespace korvian::mapserver
