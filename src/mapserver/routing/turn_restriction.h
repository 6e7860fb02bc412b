#pragma once

#include <QString>

#include <cstdint>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

// The verdict on a turn at a via node.
enum class TurnVerdict : std::uint8_t {
  Free = 0,        // no rule of the arrival way at the node decides the turn
  Prescribed = 1,  // a rule leads onto the asked way
  Forbidden = 2,   // a rule forbids it, or prescribes another way
  Ambiguous = 3,   // asked without a to-way, several rows without a to-way met
};

// The turn restrictions of the tile tabName (table NavRestrictions): may a route arriving on
// fromWayID at viaID go on onto toWayID? With toWayID 0 or below, the rule of the arrival way is
// asked and toWayID receives the way of its first row. Every call starts from Free; a tile
// without the table answers Free.
TurnVerdict SearchRestriction(OSMData& server, const QString& tabName, double viaID, std::int32_t fromWayID,
                              std::int32_t& toWayID);

}  // namespace korvian::mapserver::routing
