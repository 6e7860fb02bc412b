#include "mapserver/routing/turn_restriction.h"

#include "mapserver/core/osm_data.h"

namespace korvian::mapserver::routing {

TurnVerdict SearchRestriction(OSMData& server, const QString& tabName, double viaID, std::int32_t fromWayID,
                              std::int32_t& toWayID) {
  TurnVerdict verdict = TurnVerdict::Free;
  TableRecord table = server.OpenTableRecord(tabName, QStringLiteral("NavRestrictions"), 2, 120);
  if (!table) return verdict;
  table->setIndex(QStringLiteral("SortName"));
  table->Seek(QStringLiteral("="), {fromWayID, viaID});
  if (table->NoMatch()) return verdict;
  for (; !table->Eof(); table->MoveNext()) {
    if (table->Fields(QStringLiteral("viaID")).toDouble() != viaID) break;
    if (table->Fields(QStringLiteral("fromWayID")).toInt() != fromWayID) continue;
    const auto rowTo = static_cast<std::int32_t>(table->Fields(QStringLiteral("toWayID")).toInt());
    const bool prescribes = table->Fields(QStringLiteral("Restriction")).toBool();
    if (toWayID <= 0) {
      if (verdict != TurnVerdict::Free) {
        verdict = TurnVerdict::Ambiguous;
      } else {
        verdict = prescribes ? TurnVerdict::Prescribed : TurnVerdict::Forbidden;
        toWayID = rowTo;
      }
    } else if (toWayID == rowTo) {
      verdict = prescribes ? TurnVerdict::Prescribed : TurnVerdict::Forbidden;
    } else if (prescribes) {
      verdict = TurnVerdict::Forbidden;
    }
  }
  return verdict;
}

}  // namespace korvian::mapserver::routing
