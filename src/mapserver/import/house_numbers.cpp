/*
 * Writes addresses as house number rows of a tile and derives an address from a building's
 * outline. BuildingAddress returns the same type that SaveHouseNumber takes, so a building can be
 * stored just like an address node.
 */
#include "mapserver/import/house_numbers.h"

#include "common/vb/vb_error.h"
#include "mapserver/import/street_ids.h"

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr int kNameWidth = 100;
const QString kNodeId = QStringLiteral("NodeID");

}  // namespace

void SaveHouseNumber(ImportContext& context, OpenTables& tables, dao::Database& tile, const col_IDPoint& address) {
  if (address.Street.isEmpty() && address.HNr.isEmpty()) return;
  try {
    // Comes before the check for an empty number, so an address with only a street still reaches
    // the street table.
    const std::int32_t street = SaveGetStreetID(tile, address.Street, address.PLZ);
    if (street <= 0 || address.HNr.isEmpty()) return;
    const std::optional<std::int32_t> type = houseNumberType(street);
    // Thrown to the handler below, so the address is reported and left out, and the import goes
    // on.
    if (!type) throw VbError(6, QStringLiteral("street number %1 does not fit a house number's type").arg(street));
    dao::Recordset& row = tables.get(tile, QStringLiteral("Nodes_15"), kNodeId);
    if (editOrAdd(row, address.ID)) ++context.counters.UpdateCities;
    row.Fields(kNodeId) = address.ID;
    row.Fields(QStringLiteral("Lon")) = static_cast<qint32>(address.X);
    row.Fields(QStringLiteral("Lat")) = static_cast<qint32>(address.Y);
    row.Fields(QStringLiteral("TypID")) = *type;
    row.Fields(QStringLiteral("POP")) = 0;
    row.Fields(QStringLiteral("Name")) = fitted(address.HNr, kNameWidth);
    row.Update();
  } catch (const VbError& error) {
    const QString prefix = QStringLiteral("Error House Number / ");
    context.errors.report(prefix + (error.number() == 3049 ? QStringLiteral("Datenbanklimit 2GB erreicht, Datenverlust")
                                                           : error.description()));
  }
}

std::optional<col_IDPoint> BuildingAddress(const col_WayID& way, const std::vector<col_WayPoint>& points,
                                           const BuildingEntrances& entrances) {
  if (way.HNr.isEmpty() && way.Street.isEmpty()) return std::nullopt;
  // A closed outline needs three corners plus the repeated first point.
  if (points.size() < 4 || points.front().NodeID != points.back().NodeID) return std::nullopt;
  col_IDPoint address;
  // The minus sign keeps ways apart from nodes under the shared NodeID key: way 10 is stored as
  // -10, beside node 10.
  address.ID = -static_cast<double>(way.WayID);
  if (const col_WayPoint* entrance = entrances.entranceOf(points)) {
    address.X = entrance->Lon;
    address.Y = entrance->Lat;
  } else {
    // The mean of the corners (the closing point counted once).
    double lon = 0;
    double lat = 0;
    const std::size_t corners = points.size() - 1;
    for (std::size_t i = 0; i < corners; ++i) {
      lon += points[i].Lon;
      lat += points[i].Lat;
    }
    // Rounds down to whole units, also below zero: a mean of 10.5 gives 10, and -10.5 gives -11.
    address.X = static_cast<float>(std::floor(lon / static_cast<double>(corners)));
    address.Y = static_cast<float>(std::floor(lat / static_cast<double>(corners)));
  }
  address.HNr = way.HNr;
  address.Street = way.Street;
  address.PLZ = way.PLZ;
  return address;
}

}  // namespace korvian::mapserver
