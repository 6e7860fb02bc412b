#pragma once

#include <QString>

namespace korvian::mapserver::routing {

// A mark of a tile file's state (size and modification time, with its write-ahead log) to tell
// when what was read from it is stale; empty when the file is missing or empty.
QString TileStamp(const QString& mapFolder, const QString& tile);

}  // namespace korvian::mapserver::routing
