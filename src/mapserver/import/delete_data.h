#pragma once

#include "mapserver/import/import_context.h"
#include "mapserver/import/import_sink.h"

namespace korvian::mapserver {

// Clears the box of a plain extract before its data are written: the node and level rows inside
// it from the main database and every existing tile of the box, from the tiles also their
// routing and POI rows (bounds inclusive; a way crossing the bound loses its points inside).
// Each cleared tile is queued, so its routing table is rebuilt and it is compacted.
void DeleteData(ImportContext& context, const ImportBox& box);

}  // namespace korvian::mapserver
