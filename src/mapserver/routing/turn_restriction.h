#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// One row of a restriction table for a pair of from-way and via node.
struct TurnRule {
  std::int32_t toWayID = 0;
  bool prescribes = false;  // only_...: the turn onto toWayID is the only one allowed
};

// The verdict of the rows of one (from-way, via node) pair, in their table order, on a turn onto
// toWayID; with toWayID 0 or below, toWayID receives the way of the first row.
TurnVerdict JudgeTurn(const std::vector<TurnRule>& rules, std::int32_t& toWayID);

// The turn restrictions of the tile tabName (table NavRestrictions): may a route arriving on
// fromWayID at viaID go on onto toWayID? With toWayID 0 or below, the rule of the arrival way is
// asked and toWayID receives the way of its first row. Every call starts from Free; a tile
// without the table answers Free.
TurnVerdict SearchRestriction(OSMData& server, const QString& tabName, double viaID, std::int32_t fromWayID,
                              std::int32_t& toWayID);

// The rows of the restriction table of a tile, read once, for the many look-ups of searches.
class TurnRules {
 public:
  explicit TurnRules(OSMData& server) : server_(server) {}
  // Whether the turn at viaID (at lon, lat in 1/100000 degree) from fromWayID onto toWayID is
  // forbidden by the rows of the via node's tile.
  bool forbidden(double lon, double lat, double viaID, std::int32_t fromWayID, std::int32_t toWayID);
  // Whether a row of the node's tile has it as its via node: there the way a route arrives on
  // decides where it may go on.
  bool isVia(double lon, double lat, double nodeID);
  void clear() { tiles_.clear(); }

 private:
  using Key = std::pair<std::int32_t, double>;
  struct Tile {
    std::map<Key, std::vector<TurnRule>> rules;
    std::unordered_set<double> vias;
  };
  const Tile& tileAt(double lon, double lat);

  OSMData& server_;
  std::unordered_map<std::int64_t, Tile> tiles_;  // by tile index
};

}  // namespace korvian::mapserver::routing
