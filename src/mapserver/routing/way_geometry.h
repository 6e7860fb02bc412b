#pragma once

#include "mapserver/core/records/map_objects.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

// The points of one way read from the way tables Level_NN of the tiles (LoadWay).
struct LoadedWay {
  // The points by their number along the way (the first point read of a number is kept).
  std::map<int, col_WayPoint> points;
  // The last point read; its WayID carries the number of points read (Modus 0) or the way's
  // length in whole km (Modus 255). Nothing when no point was read.
  std::optional<col_WayPoint> last;
  // Points read, duplicates included.
  int count = 0;
  // The way's length in km along its points (Modus 255).
  double lengthKm = 0;
  // The tiles listed, in reading order.
  QStringList tiles;
};

// Reads way wayId at display level from the tile of (lon, lat) on, following it into
// neighbouring tiles: near a border of its cell (within 0.15 degree) or with fewer than 3 points
// read, the three tiles beyond the nearer borders; with a gap in its point numbers, rings of
// tiles up to 4 around each tile that held points. No tile farther than 4 from the start tile
// is listed, so the reading always ends. Modus 0 keeps the type number in TypID, 255 the whole
// row number. A tile that cannot be read is skipped.
LoadedWay LoadWay(OSMData& server, int level, double wayId, std::int32_t lon, std::int32_t lat, int modus);

}  // namespace korvian::mapserver::routing
