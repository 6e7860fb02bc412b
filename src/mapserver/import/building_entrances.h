#pragma once

// The entrance nodes of one import run, so that a building's address can be placed at the door
// that leads to it rather than at the building's centre.

#include "mapserver/core/records/map_objects.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {

class BuildingEntrances {
 public:
  // Keeps the node when it is an entrance; a node read again replaces what was kept.
  void note(const col_IDPoint& node);

  // The way's point that is its main entrance, else its first other entrance, else nullptr.
  const col_WayPoint* entranceOf(const std::vector<col_WayPoint>& points) const;

 private:
  std::unordered_map<std::int64_t, std::uint8_t> kinds_;
};

}  // namespace korvian::mapserver
