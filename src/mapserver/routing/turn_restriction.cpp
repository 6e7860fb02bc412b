#include "mapserver/routing/turn_restriction.h"

#include "common/tile_name.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/routing/grid_key.h"

namespace korvian::mapserver::routing {

TurnVerdict JudgeTurn(const std::vector<TurnRule>& rules, std::int32_t& toWayID) {
  TurnVerdict verdict = TurnVerdict::Free;
  for (const TurnRule& rule : rules) {
    if (toWayID <= 0) {
      if (verdict != TurnVerdict::Free) {
        verdict = TurnVerdict::Ambiguous;
      } else {
        verdict = rule.prescribes ? TurnVerdict::Prescribed : TurnVerdict::Forbidden;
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

bool TurnRules::forbidden(double lon, double lat, double viaID, std::int32_t fromWayID, std::int32_t toWayID) {
  const std::int32_t lonIndex = TileIndex(lon);
  const std::int32_t latIndex = TileIndex(lat);
  auto found = tiles_.find(GridKey(lonIndex, latIndex));
  if (found == tiles_.end()) {
    found = tiles_.emplace(GridKey(lonIndex, latIndex), std::map<Key, std::vector<TurnRule>>()).first;
    const QString tile = TileName(lonIndex, latIndex);
    TableRecord rows = server_.OpenTableRecord(
        tile, QStringLiteral("SELECT fromWayID, viaID, toWayID, Restriction FROM NavRestrictions"), 1, 120);
    if (rows) {
      for (; !rows->Eof(); rows->MoveNext()) {
        found->second[{rows->Fields(0).toInt(), rows->Fields(1).toDouble()}].push_back({rows->Fields(2).toInt(), rows->Fields(3).toBool()});
      }
    }
  }
  const auto rules = found->second.find({fromWayID, viaID});
  if (rules == found->second.end()) return false;
  std::int32_t asked = toWayID;
  return JudgeTurn(rules->second, asked) == TurnVerdict::Forbidden;
}

}  // namespace korvian::mapserver::routing
