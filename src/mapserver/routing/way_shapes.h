#pragma once

#include "mapserver/routing/way_geometry.h"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

// The display level (table Level_NN) of the points of a way of this type number.
int WayLevel(std::int32_t typNr);

// The points of the ways searches meet, read once per way with LoadWay at the way's display
// level, with the length along each way up to each of its points. Kept until clear().
class WayShapes {
 public:
  explicit WayShapes(OSMData& server) : server_(server) {}

  void clear() { shapes_.clear(); }

  // The way's points by number; read from the tile of (lon, lat) on at its first use.
  const std::map<int, col_WayPoint>& points(std::int32_t wayId, std::int32_t typNr, double lon, double lat);
  // The length in km along the way between two of its point numbers; nothing when a point
  // between them is missing.
  std::optional<double> along(std::int32_t wayId, std::int32_t typNr, double lon, double lat, int from, int to);

 private:
  struct Shape {
    std::map<int, col_WayPoint> points;
    std::map<int, double> kmAt;  // length from the first point read, by point number
  };
  Shape& shape(std::int32_t wayId, std::int32_t typNr, double lon, double lat);

  OSMData& server_;
  std::unordered_map<std::int32_t, Shape> shapes_;
};

}  // namespace korvian::mapserver::routing
