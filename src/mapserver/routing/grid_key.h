#pragma once

#include <cmath>
#include <cstdint>

namespace korvian::mapserver::routing {

// One number for a cell of a grid (a tile by its whole degrees, a cell of an index).
inline std::int64_t GridKey(std::int32_t x, std::int32_t y) {
  return (static_cast<std::int64_t>(x) << 32) | static_cast<std::uint32_t>(y);
}

// The whole degree of a coordinate in 1/100000 degree, rounded down: the tile's index.
inline std::int32_t TileIndex(double value) { return static_cast<std::int32_t>(std::floor(value / 100000)); }

}  // namespace korvian::mapserver::routing
