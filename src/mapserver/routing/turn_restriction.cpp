/*
 * Decides whether a route may turn from one way onto another at a via node, from the rows of
 * NavRestrictions. JudgeTurn holds the decision; SearchRestriction feeds it rows sought in the
 * open table, TurnRules rows kept in memory per tile. Rows are judged in the order they were read,
 * which matters because a later row can replace the verdict of an earlier one.
 */
#include "mapserver/routing/turn_restriction.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/grid_key.h"

namespace korvian::mapserver::routing {

// With way 7 asked, a rule prescribing way 5 gives Forbidden, and a later rule prescribing way 7
// turns that into Prescribed. A ban on another way leaves the verdict as it was.
TurnVerdict JudgeTurn(const std::vector<TurnRule>& rules, std::int32_t& toWayID) {
  TurnVerdict verdict = TurnVerdict::Free;
  for (const TurnRule& rule : rules) {
    if (toWayID <= 0) {
      if (verdict != TurnVerdict::Free) {
        verdict = TurnVerdict::Ambiguous;
      } else {
        verdict = rule.prescribes ? TurnVerdict::Prescribed : TurnVerdict::Forbidden;
        // Once this is above 0, the rows that follow are judged against it as if the caller had
        // asked for it.
        toWayID = rule.toWayID;
      }
    } else if (toWayID == rule.toWayID) {
      verdict = rule.prescribes ? TurnVerdict::Prescribed : TurnVerdict::Forbidden;
    } else if (rule.prescribes) {
      verdict = TurnVerdict::Forbidden;
    }
  }
  return verdict;
}

TurnVerdict SearchRestriction(OSMData& server, const QString& tabName, double viaID, std::int32_t fromWayID,
                              std::int32_t& toWayID) {
  TableRecord table = server.OpenTableRecord(tabName, QStringLiteral("NavRestrictions"), 2, 120);
  if (!table) return TurnVerdict::Free;
  table->setIndex(QStringLiteral("SortName"));
  table->Seek(QStringLiteral("="), {fromWayID, viaID});
  std::vector<TurnRule> rules;
  for (; !table->NoMatch() && !table->Eof(); table->MoveNext()) {
    if (table->Fields(QStringLiteral("viaID")).toDouble() != viaID) break;
    if (table->Fields(QStringLiteral("fromWayID")).toInt() != fromWayID) continue;
    rules.push_back({table->Fields(QStringLiteral("toWayID")).toInt(), table->Fields(QStringLiteral("Restriction")).toBool()});
  }
  return JudgeTurn(rules, toWayID);
}

const TurnRules::Tile& TurnRules::tileAt(double lon, double lat) {
  const std::int32_t lonIndex = TileIndex(lon);
  const std::int32_t latIndex = TileIndex(lat);
  const auto [found, added] = tiles_.try_emplace(GridKey(lonIndex, latIndex));
  Tile& tile = found->second;
  // An entry made by an earlier call stands until clear(), even an empty one, so a tile without
  // the table is not opened again.
  if (!added) return tile;
  TableRecord rows = server_.OpenTableRecord(TileName(lonIndex, latIndex),
                                             QStringLiteral("SELECT fromWayID, viaID, toWayID, Restriction FROM NavRestrictions"), 1, 120);
  if (!rows) return tile;
  for (; !rows->Eof(); rows->MoveNext()) {
    const double via = rows->Fields(1).toDouble();
    tile.rules[{rows->Fields(0).toInt(), via}].push_back({rows->Fields(2).toInt(), rows->Fields(3).toBool()});
    tile.vias.insert(via);
  }
  return tile;
}

bool TurnRules::forbidden(double lon, double lat, double viaID, std::int32_t fromWayID, std::int32_t toWayID) {
  const Tile& tile = tileAt(lon, lat);
  const auto rules = tile.rules.find({fromWayID, viaID});
  if (rules == tile.rules.end()) return false;
  std::int32_t asked = toWayID;
  // JudgeTurn may write to the way it is given, hence the copy. Ambiguous lets the turn pass just
  // as Free does.
  return JudgeTurn(rules->second, asked) == TurnVerdict::Forbidden;
}

bool TurnRules::isVia(double lon, double lat, double nodeID) { return tileAt(lon, lat).vias.count(nodeID) > 0; }

}  // namespace korvian::mapserver::routing
