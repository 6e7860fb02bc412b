/*
 * Answers how far apart two points of a way lie along it, keeping each way once it was read. Both
 * points and along go through shape, which on first use takes the display level from the type
 * number, loads the points and sums the length up to each. Later calls find the way by its number
 * alone, whatever position or type number they pass.
 */
#include "mapserver/routing/way_shapes.h"

#include "common/geo/distance.h"
#include "mapserver/import/tag_classification.h"

#include <array>
#include <cmath>

namespace korvian::mapserver::routing {

int WayLevel(std::int32_t typNr) {
  // The level follows from the first two digits.
  static const std::array<std::int16_t, 100> kByClass = [] {
    std::array<std::int16_t, 100> levels{};
    for (int roadClass = 10; roadClass < 100; ++roadClass) levels[static_cast<std::size_t>(roadClass)] = GiveTypLevel(QString::number(roadClass * 10000000), false);
    return levels;
  }();
  if (typNr < 100000000 || typNr > 999999999) return GiveTypLevel(QString::number(typNr), false);
  // A type number such as 412000007 gives 41; the range check above keeps this index between 10
  // and 99.
  return kByClass[static_cast<std::size_t>(typNr / 10000000)];
}

WayShapes::Shape& WayShapes::shape(std::int32_t wayId, std::int32_t typNr, double lon, double lat) {
  const auto found = shapes_.find(wayId);
  if (found != shapes_.end()) return found->second;
  // The entry is made before loading, so a way without a level or points stays as an empty shape
  // and is not tried again until clear().
  Shape& shape = shapes_[wayId];
  const int level = WayLevel(typNr);
  if (level <= 0) return shape;
  shape.points = LoadWay(server_, level, wayId, static_cast<std::int32_t>(std::lround(lon)),
                         static_cast<std::int32_t>(std::lround(lat)), 0)
                     .points;
  double km = 0;
  const col_WayPoint* previous = nullptr;
  for (const auto& [number, point] : shape.points) {
    if (previous && number == std::prev(shape.kmAt.end())->first + 1) {
      km += SystemAPI::Entfernung(previous->Lat / 100000.0, previous->Lon / 100000.0, point.Lat / 100000.0, point.Lon / 100000.0);
    } else if (previous) {
      break;  // a gap: lengths beyond it are unknown
    }
    // Numbers 3, 4, 5 and 8 give lengths for 3 to 5, starting with 0 at 3. For 8 along then
    // returns nothing, though points still holds it.
    shape.kmAt[number] = km;
    previous = &point;
  }
  return shape;
}

const std::map<int, col_WayPoint>& WayShapes::points(std::int32_t wayId, std::int32_t typNr, double lon, double lat) {
  return shape(wayId, typNr, lon, lat).points;
}

std::optional<double> WayShapes::along(std::int32_t wayId, std::int32_t typNr, double lon, double lat, int from, int to) {
  const Shape& way = shape(wayId, typNr, lon, lat);
  const auto a = way.kmAt.find(from);
  const auto b = way.kmAt.find(to);
  if (a == way.kmAt.end() || b == way.kmAt.end()) return std::nullopt;
  return std::fabs(b->second - a->second);
}

}  // namespace korvian::mapserver::routing
