#pragma once

// Type numbers and display levels of ways and places, from the tags the import collects.
// TypID of a way = B x 1,000,000,000 + class x 10,000,000 + flag digit x 1,000,000 + speed x 10,000
// (B = 1 for a national border); of a place class x 100,000,000.

#include <QString>

#include <cstdint>
#include <optional>

namespace korvian::mapserver {

// The tags of the node or way being read that decide its type, level and name.
struct ListTags {
  QString boundary;
  std::uint8_t admin_level = 0;
  QString highway;
  QString waterway;
  QString natural;
  QString leisure;
  QString landuse;
  QString railway;
  bool island = false;
  std::int16_t maxspeed = 0;
  std::int16_t oneway = 0;
  bool toll = false;
  std::uint8_t dateaccess = 0;
  std::int16_t access = 0;
  // Access for cars by the more specific keys "vehicle", "motor_vehicle" and "motorcar", with the
  // values of `access`; nothing while the key is absent or its value says nothing.
  std::optional<std::int16_t> vehicle;
  std::optional<std::int16_t> motor_vehicle;
  std::optional<std::int16_t> motorcar;
  QString Name;
  QString nameeng;
  QString namelocal;
  QString refer;
};

// A type number with its display level.
struct TypeAndLevel {
  std::int32_t typId = 0;
  std::int16_t level = 0;
};

// How the classification runs: the import language and master-data mode (which drops tracks).
struct ClassificationMode {
  QString importLang;
  bool masterData = false;
};

// The number at the start of a tag value ("." as decimal sign); 0 without one or beyond a Double.
double tagNumber(const QString& text);

// The speed field of a maxspeed number: 20..99 km/h as they are, 100..199 as a tenth, 10..19 as
// 1, below 10 as it is (1 gives 0); 200 and more, and negative speeds, give 0.
std::int16_t speedField(double speed);

// The access for cars: -1 closed, 1 restricted, 0 open; the most specific key that says something
// wins (motorcar over motor_vehicle over vehicle over access).
std::int16_t carAccess(const ListTags& tags);

// Stores one tag into the record; keys not used for classification are ignored.
void SetListTag(ListTags& tags, const QString& key, const QString& value, const ClassificationMode& mode);

// Type number and level of a finished way, and its stored name. `closed`: its first and last
// point are the same node.
struct WayClassification {
  TypeAndLevel type;
  QString name;
};
WayClassification GiveWayTyp(const ListTags& tags, bool closed, const ClassificationMode& mode);

// The level of a type number given as text, or of a place or highway value; 0 when unknown.
std::int16_t GiveTypLevel(const QString& typNr, bool masterData);

// Type number and start level of a place value; 0 and 0 for values that are no place class.
TypeAndLevel placeType(const QString& value);

// The level a place reaches by its capital mark and population (cities only for the latter).
std::int16_t placeLevel(std::int32_t typId, std::int16_t level, std::int32_t population, bool capital);

}  // namespace korvian::mapserver
