#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace korvian::mapserver::routing {

// One row of the route table Nav: Status 1 a route point, 2 a shape point between two.
struct NavRow {
  std::int32_t Number = 0;
  std::int32_t Lon = 0;
  std::int32_t Lat = 0;
  double NodeID = 0;
  std::int32_t WayID = 0;
  std::int32_t TypID = 0;
  std::int32_t StreetID = 0;
  std::int16_t Status = 1;
  std::int32_t Winkel = 0;
  float PTime = 0;
  float PDist = 0;
  QString Strasse;
  std::optional<QString> Anweisung;  // Null on rows without instruction
};

}  // namespace korvian::mapserver::routing
