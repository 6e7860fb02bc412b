#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace korvian::mapserver {

// The values of one map object while the server reads, buffers, writes and loads map data.
// Plain values; a new object holds 0, "" or false everywhere. Coordinates are in 1/100000 degree.

// One node.
struct col_IDPoint {
  std::int32_t is_in_LocalID = 0;
  QString is_in_LocalTxt;
  std::int32_t is_in_StateID = 0;
  QString is_in_StateTxt;
  float X = 0;  // longitude, Int(degrees x 100000)
  float Y = 0;  // latitude
  double ID = 0;
  QString PLZ;
  std::int32_t POP = 0;
  std::int32_t TypID = 0;
  std::int16_t Level = 0;  // 1 to 15; -1 for a POI
  bool Capital = false;
  std::uint8_t NodeTyp = 0;
  QString Name;  // plain or "|" name "|" English "|" local
  QString Value;
  QString Info;  // further tags, each "|" key "|" value
  QString Vorwahl;
  QString Kfz;
  QString Street;
  QString HNr;
  QString Is_in;
  std::uint8_t Entrance = 0;  // a building's entrance: kMainEntrance, kOtherEntrance or 0
};

inline constexpr std::uint8_t kMainEntrance = 1;
inline constexpr std::uint8_t kOtherEntrance = 2;

// One way; WayID 0 is the placeholder that catches tags outside a way.
struct col_WayID {
  std::int32_t WayID = 0;
  std::int32_t TypID = 0;
  std::int16_t Level = 0;
  std::int32_t StreetTyp = 0;
  QString Name;
  QString PLZ;
  QString HNr;     // the address of a building: its house number and street
  QString Street;
};

// One point of a way; one road-network row.
struct col_WayPoint {
  float Lon = 0;
  float Lat = 0;
  std::int32_t WayID = 0;
  double NodeID = 0;
  std::int32_t StreetID = 0;
  std::int32_t TypID = 0;
};

// One relation with its lists of from-ways and to-ways.
struct col_Relation {
  double NodeID = 0;
  std::int32_t RelID = 0;
  QString Typ;
  double viaID = 0;
  bool Restriction = false;  // false: a prohibition ("no..."), true: a mandatory turn
  QString RestrictionTyp;
  QString Name;
  std::int32_t LocCode = 0;
  std::uint8_t Direction = 0;

  // Appends a way id: it takes a new position unless the top position holds 0 or less, which it
  // overwrites (so a first id goes to position 0).
  void setFromWayID(std::int32_t wayId) { append(from_, wayId); }
  void setToWayID(std::int32_t wayId) { append(to_, wayId); }
  // The id at a position; VbError 9 outside 0 to the highest position.
  std::int32_t Member_from(std::int32_t index) const { return at(from_, index); }
  std::int32_t Member_to(std::int32_t index) const { return at(to_, index); }
  // Highest position: 0 for an empty list and for a list of one id.
  std::int32_t Members_from() const { return static_cast<std::int32_t>(from_.size()) - 1; }
  std::int32_t Members_to() const { return static_cast<std::int32_t>(to_.size()) - 1; }

 private:
  static void append(std::vector<std::int32_t>& list, std::int32_t wayId);
  static std::int32_t at(const std::vector<std::int32_t>& list, std::int32_t index);

  std::vector<std::int32_t> from_{0};
  std::vector<std::int32_t> to_{0};
};

}  // namespace korvian::mapserver
