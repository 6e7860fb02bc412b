#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvian {

// Name of the one-degree map tile database at whole degrees lon, lat: "TL1" + lon as "000" +
// lat as "00", a minus sign in front of the padded digits (TL100849, TL1-003-01).
QString TileName(int lonDegrees, int latDegrees);
// Name of the tile holding a position in 1/100000 degree (whole degrees rounded down).
QString TileNameAt(double lon, double lat);

// Whether name has the tile form TL1<lon><lat> (TL100849, TL1-003-01); TL1POI and
// TL1Relations do not.
bool IsTileName(const QString& name);

// Names of the tiles a box touches; coordinates in 1/100000 degree, west and north edge first.
// Position 0 stays empty; then longitude by longitude, within it latitude from south to north.
// A box whose west edge lies east of its east edge (or north below south) lists no name: its
// positions stay empty.
QStringList GiveTileList(std::int32_t topLon, std::int32_t topLat, std::int32_t botLon,
                         std::int32_t botLat);

}  // namespace korvian
