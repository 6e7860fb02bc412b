#pragma once

// Damaged tiles
// =============
// A tile file that the engine cannot read as a database (3343: its pages are damaged) leaves its
// part of the map empty: the display cache gets no rows there and routes find no road. Whoever
// meets such a tile lists it in "Tiles.damaged" of the map folder, so that every object that
// opens the folder says that the map is damaged. An import that meets it sets the file aside as
// "<tile>.damaged" (the folder's scans read "TL*.mdb" and "TL*.mdb.new", never this name) and
// writes the tile anew; the tile stays listed until an import that wrote it has ended without
// error, so a kill between the two steps still finds the map damaged.

#include <QString>
#include <QStringList>

namespace korvian::mapserver {

// The name under which the damaged file of a tile is set aside ("TL100947.damaged" for
// "TL100947.mdb", in the same folder).
QString DamagedTileAside(const QString& tileFile);
// Lists the tile as damaged; a tile listed already stays listed once.
void MarkTileDamaged(const QString& mapFolder, const QString& tileName);
// Lists the tile as damaged, then gives its file the aside name (an earlier file set aside under
// it goes) and removes the engine's logs of the tile's name. False when the file cannot be
// renamed: it stays where it is.
bool SetDamagedTileAside(const QString& tileFile);
// Takes tiles off the list: an import that wrote them anew ended without error.
void TilesRewritten(const QString& mapFolder, const QStringList& tileNames);
// The tiles listed as damaged.
QStringList DamagedTiles(const QString& mapFolder);
// The message on a map with damaged tiles; empty when none is listed.
QString DamagedMapText(const QString& mapFolder);

}  // namespace korvian::mapserver
