#pragma once

#include "garmin/img/img_map.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <functional>

namespace korvian::garmin {

// Copies the countries, regions and point cities of every tile's LBL subfile into States,
// Region and Cities of a new per-map database. Countries and regions are matched by name across
// tiles; a point city gets a "--" row naming its point (SubFile, SubID, PointID) for the place
// index. Records keep their places even when their names are empty, since later records name
// them by position. Returns the text of the last record that failed, empty when none did.
QString recordPlaceSections(dao::Database& db, ImgMap& map);

// Resolves the "--" rows of one tile from the indexed points of the most detailed subdivisions
// it is fed: name, type key (as Level) and position. A row that fails parks its error and the
// rest go on. finish() marks the tile's rows left unresolved (Level -1), so that no later step
// picks them again; it is called once every subdivision of the tile was fed. `afterSubdivision`
// (may be empty) runs after each subdivision fed, to let events run.
class TileCityResolver final : public PlaceIndexFeed {
 public:
  TileCityResolver(dao::Database& db, ImgMap& map, QString tile, std::function<void()> afterSubdivision = {});
  void indexSubdivision(const Garmin_RGNSubDiv& subDiv) override;
  void finish();

 private:
  dao::Database& db_;
  ImgMap& map_;
  const QString tile_;
  Garmin_RGN* rgn_;
  TileLabels labels_;
  std::function<void()> afterSubdivision_;
};

// Resolves the "--" rows of one tile from the indexed points of its most detailed subdivisions:
// name, type key (as Level) and position. Rows of the tile that stay unresolved are marked
// (Level -1) so that no later step picks them again. `store` gives the cached marks when the
// tile's subdivisions are read here first.
void resolveTile(dao::Database& db, ImgMap& map, const QString& tile, const SubdivisionStore* store);

// The tile of the first row left to resolve; empty when none is left.
QString nextTileToResolve(dao::Database& db);

// Ends the index of a map: drops the rows no step could resolve, the key Sort and the working
// columns of Cities.
void finishPlaceIndex(dao::Database& db);

// Whether Cities still has its working columns (the index of the map is not finished).
bool placeIndexOpen(dao::Database& db);

}  // namespace korvian::garmin
