/*
 * Builds the place index of a map in steps that must keep their order. recordPlaceSections stores
 * countries, regions and cities, the cities under the placeholder name '--'. nextTileToResolve
 * then picks a tile with open placeholders, and resolveTile decodes its subdivisions to fill in
 * names and positions. finishPlaceIndex drops what stayed unnamed together with the columns that
 * tied cities to tiles, after which the earlier steps can no longer run.
 */
#include "garmin/server/place_index.h"

#include "common/vb/vb_error.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace korvian::garmin {

namespace {

constexpr int kUnresolvable = -1;  // the Level of a row no step can resolve

// The StateID or RegionID of the row named `name`, stored first when there is none.
int idOfName(dao::Database& db, const QString& table, const QString& idColumn, const QString& name,
             const QVariant& stateId = {}) {
  dao::Recordset rows = db.OpenRecordset(table);
  rows.setIndex(QStringLiteral("Name"));
  rows.Seek(QStringLiteral("="), {name});
  if (!rows.NoMatch()) return rows.Fields(idColumn).toInt();
  rows.AddNew();
  // The engine assigns the counter at AddNew. It is read here because after Update the new row is
  // not the current one.
  const int id = rows.Fields(idColumn).toInt();
  rows.Fields(QStringLiteral("Name")) = name;
  if (!stateId.isNull()) rows.Fields(QStringLiteral("StateID")) = stateId;
  rows.Update();
  return id;
}

// Entry `index` of a working table; null beyond it (element 0 stands for none).
QVariant entry(const std::vector<int>& table, int index) {
  // The null ends up in the database as Null, so a bad index in the map leaves the reference empty
  // instead of reading past the table.
  return index >= 0 && index < static_cast<int>(table.size()) ? QVariant(table[static_cast<std::size_t>(index)]) : QVariant();
}

// One tile's sections; the working tables start empty for each tile.
void recordTile(dao::Database& db, Garmin_LBL& lbl, QString& lastError) {
  std::vector<int> states{0};
  std::vector<int> regions{0};
  std::vector<int> regionStates{0};
  // Confines a database error to one record: the message is kept, a later one replaces it, and the
  // loop goes on.
  const auto guarded = [&](const auto& step) {
    try {
      step();
    } catch (const VbError& e) {
      lastError = QStringLiteral("GarminMap: Error by SearchIndex / ") + e.description();
    }
  };
  for (const QString& country : lbl.ReadCountries()) {
    int id = 0;
    if (!country.isEmpty()) guarded([&] { id = idOfName(db, QStringLiteral("States"), QStringLiteral("StateID"), country); });
    // Pushed even for an empty name or a failed insert, with 0 as the ID. Regions and cities refer
    // to countries by position, so a skipped entry would shift all that follow.
    states.push_back(id);
  }
  for (const LblRegion& region : lbl.ReadRegions()) {
    const QVariant state = entry(states, region.countryIndex);
    int id = 0;
    if (!region.name.isEmpty()) {
      guarded([&] { id = idOfName(db, QStringLiteral("Region"), QStringLiteral("RegionID"), region.name, state); });
    }
    regions.push_back(id);
    regionStates.push_back(state.toInt());
  }
  for (const LblCity& city : lbl.ReadCities()) {
    if (!city.isPoint) continue;
    // A city of a map without regions names its country instead.
    const bool inCountry = city.regionIndex == 0 && city.countryIndex > 0;
    // With regionIndex 0 and countryIndex 2 the city gets region 0 and the ID in states[2].
    // Otherwise the state comes from the city's region.
    const QVariant region = inCountry ? QVariant(0) : entry(regions, city.regionIndex);
    const QVariant state = inCountry ? entry(states, city.countryIndex) : entry(regionStates, city.regionIndex);
    guarded([&] {
      db.Execute(QStringLiteral("INSERT INTO [Cities] ([Name], [PointID], [SubID], [SubFile], [RegionID], [StateID]) "
                                "VALUES ('--', ?, ?, ?, ?, ?)"),
                 {city.pointIndex, city.subdivision, lbl.FileName, region, state});
    });
  }
}

}  // namespace

QString recordPlaceSections(dao::Database& db, ImgMap& map) {
  QString lastError;
  for (auto& [name, lbl] : map.LBLReaders) {
    try {
      recordTile(db, lbl, lastError);
    } catch (const VbError& e) {  // a section cut short: the tile's remaining records are lost
      lastError = QStringLiteral("GarminMap: Error by SearchIndex / ") + e.description();
    }
  }
  return lastError;
}

QString nextTileToResolve(dao::Database& db) {
  // The IS NULL test is needed because comparing Null with <> does not yield true, and fresh
  // placeholders have no Level yet.
  dao::Recordset row = db.OpenRecordset(
      QStringLiteral("SELECT [SubFile] FROM [Cities] WHERE [Name] = '--' AND ([Level] IS NULL OR [Level] <> ?)"),
      dao::dbOpenForwardOnly, 0, {kUnresolvable});
  return row.Eof() ? QString() : row.Fields(0).toString();
}

// The readers are looked up with tile_ because the parameter has been moved from. This relies on
// tile_ being declared before rgn_ and labels_.
TileCityResolver::TileCityResolver(dao::Database& db, ImgMap& map, QString tile, std::function<void()> afterSubdivision)
    : db_(db),
      map_(map),
      tile_(std::move(tile)),
      rgn_(map.rgnOf(tile_)),
      labels_(map.labelsOf(tile_)),
      afterSubdivision_(std::move(afterSubdivision)) {}

void TileCityResolver::indexSubdivision(const Garmin_RGNSubDiv& subDiv) {
  if (!rgn_) return;
  const DecodedSubdivision decoded = rgn_->CacheRGN(subDiv, labels_, {});
  for (const GarminNode& node : decoded.nodes) {
    // Without an index number a node matches no city, and without a name it has nothing to give.
    if (node.indexNumber == 0 || node.Name.isEmpty()) continue;
    try {
      // The three key values pick the placeholder written by recordTile. Level receives the node's
      // type, capped at 32767 to fit 16 bits, so 40000 is stored as 32767.
      db_.Execute(QStringLiteral("UPDATE [Cities] SET [Name] = ?, [Level] = ?, [Lon] = ?, [Lat] = ? "
                                 "WHERE [SubFile] = ? AND [SubID] = ? AND [PointID] = ?"),
                  {node.Name, std::min(node.TypID, int{std::numeric_limits<qint16>::max()}), node.Lon, node.Lat, tile_,
                   subDiv.IndexID, node.indexNumber});
    } catch (const VbError& e) {
      map_.source().PendingError = QStringLiteral("GarminMap: Error by Cache Data / ") + e.description();
    }
  }
  if (afterSubdivision_) afterSubdivision_();
}

// Marks the tile's remaining placeholders. Without this, nextTileToResolve would return the same
// tile again and again.
void TileCityResolver::finish() {
  db_.Execute(QStringLiteral("UPDATE [Cities] SET [Level] = ? WHERE [Name] = '--' AND [SubFile] = ?"), {kUnresolvable, tile_});
}

void resolveTile(dao::Database& db, ImgMap& map, const QString& tile, const SubdivisionStore* store) {
  TileCityResolver resolver(db, map, tile);
  const auto found = map.TREReaders.find(tile);
  if (found != map.TREReaders.end()) {
    Garmin_TRE& tre = found->second;
    // Subdivisions already in memory are fed to the resolver directly. Otherwise they are read
    // now, after the levels if those are missing too, and the resolver is handed to that reading.
    if (tre.subDivsRead()) {
      tre.FeedPlaceIndex(resolver);
    } else {
      if (tre.levels().empty()) tre.ReadInfo();
      tre.ReadSubDivs(store, &resolver);
    }
  }
  // Also runs for a tile without a TRE reader, whose cities can never be named.
  resolver.finish();
}

void finishPlaceIndex(dao::Database& db) {
  db.Execute(QStringLiteral("DELETE FROM [Cities] WHERE [Name] = '--'"));
  dao::TableDef cities = db.TableDefs(QStringLiteral("Cities"));
  // The index goes before the columns, since the engine refuses to delete a field that an index
  // still uses.
  cities.Indexes().Delete(QStringLiteral("Sort"));
  for (const char* column : {"SubFile", "SubID", "PointID"}) cities.Fields().Delete(QString::fromLatin1(column));
}

// finishPlaceIndex deletes SubFile, so the column itself serves as the mark of an unfinished
// index.
bool placeIndexOpen(dao::Database& db) {
  return db.TableDefs(QStringLiteral("Cities")).Fields().Contains(QStringLiteral("SubFile"));
}

}  // namespace korvian::garmin
