#pragma once

// Street rows of a tile database (one per name and postal code) and the composite street number
// of the way tables: "1", the street number in five digits, four flag digits.

#include "mapserver/core/records/map_objects.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <optional>

namespace korvian::mapserver {

// The composite number; nullopt when the street number does not fit five digits. Flags of
// 10000 or more are stored as 0.
std::optional<std::int32_t> compositeStreetId(std::int32_t streetNumber, std::int32_t flags);

// The Streets row of name and postal code in the tile, added when missing; 0 when both are
// empty. With a point and no postal code, the code of the nearest house number (closer than 1 km)
// of a same-named street is borrowed. Quotes and apostrophes of the name are stored as acute
// accents. Raises the engine's VbError.
std::int32_t SaveGetStreetID(dao::Database& tile, const QString& streetName, const QString& streetPlz,
                             const col_WayPoint* point = nullptr);

// The type number of a house number of the street: 2,000,000,000 + 1000 x the street number;
// nullopt when it does not fit the column.
std::optional<std::int32_t> houseNumberType(std::int32_t streetNumber);

}  // namespace korvian::mapserver
