#pragma once

// Master-data mode: the maker's own data production, switched on by a SetMaster other than 0.
// No client of this system sets it. Three codes select further variants of the import.

#include <QtGlobal>

namespace korvian::mapserver {

// POI reports (NewPOIValues.txt, FailedPOIIcon.txt) and the node bookkeeping of change files
// in the temporary node databases.
inline constexpr qint32 kMasterDataReports = 52947;
// Every POI also goes to the collection TL1POI.mdb.
inline constexpr qint32 kMasterDataPoiCollection = 93461;
// A way written again first loses its old rows in the tile.
inline constexpr qint32 kMasterDataRewriteWays = 17;

// Whether a SetMaster code is a master-data mode at all.
inline bool isMasterData(qint32 code) { return code != 0; }
// The variants that test for a code above 0 (region assignment of places).
inline bool isPositiveMasterData(qint32 code) { return code > 0; }

}  // namespace korvian::mapserver
