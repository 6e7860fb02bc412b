#pragma once

#include <QString>

#include <cstdint>

namespace korvian::mapserver {

// The record of a node of the route planner: request points, snapped road points, search nodes
// and the route result (OSMData::EndID: KostenGesamt hours, EntfSeitStart km, Strasse the
// destination text). Coordinates in 1/100000 degree; NodeID 0 stands for no node.
struct col_NavPoint {
  float Lon = 0;
  float Lat = 0;
  double NodeID = 0;
  QString Key;
  std::int16_t Level = 0;
  std::int32_t TypID = 0;
  std::int32_t WayID = 0;
  std::int32_t StreetID = 0;
  std::int16_t Status = 0;
  float EntfSeitStart = 0;
  float EntfLuftStart = 0;
  float EntfLuftZiel = 0;
  float EntfLuftParent = 0;
  QString ParentNodeKey;
  std::int32_t ParentWayID = 0;
  std::int32_t ParentTypID = 0;
  float KostenSeitStart = 0;
  float KostenBisZiel = 0;
  float KostenGesamt = 0;
  float KostenZZiel = 0;
  std::uint8_t Ampel = 0;
  float Speed = 0;
  float DriveSpeed = 0;
  QString Strasse;
  std::uint8_t Kreuzungen = 0;
};

}  // namespace korvian::mapserver
