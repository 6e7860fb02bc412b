/*
 * Remembers which nodes are entrances and picks, among a way's points, the one its address should
 * sit at.
 */
#include "mapserver/import/building_entrances.h"

namespace korvian::mapserver {

void BuildingEntrances::note(const col_IDPoint& node) {
  const auto id = static_cast<std::int64_t>(node.ID);
  if (node.Entrance == 0) {
    kinds_.erase(id);
  } else {
    kinds_[id] = node.Entrance;
  }
}

const col_WayPoint* BuildingEntrances::entranceOf(const std::vector<col_WayPoint>& points) const {
  if (kinds_.empty()) return nullptr;
  const col_WayPoint* best = nullptr;
  std::uint8_t bestKind = 0;
  for (const col_WayPoint& point : points) {
    const auto found = kinds_.find(static_cast<std::int64_t>(point.NodeID));
    if (found == kinds_.end()) continue;
    // A main entrance ends the search; otherwise the first entrance stays, as note() never stores
    // 0 and bestKind is then set.
    if (found->second == kMainEntrance) return &point;
    if (bestKind == 0) {
      best = &point;
      bestKind = found->second;
    }
  }
  return best;
}

}  // namespace korvian::mapserver
