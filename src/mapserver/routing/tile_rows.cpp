/*
 * Reads road, place and routing rows out of map tiles and keeps them in memory, so that repeated
 * lookups need no further query. A tile is entered by open, which compares its stamp and makes
 * room; its level tables, routing rows and street names are then filled on first use. Box searches
 * go through a grid of cells, while lookups along a way use the sort order of the road rows and
 * the distances measured once after reading. Results are mostly pointers into the kept tiles, so
 * they end with the tile: when its stamp changes or when it is dropped for another.
 */
#include "mapserver/routing/tile_rows.h"

#include "common/geo/distance.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/grid_key.h"
#include "mapserver/routing/tile_stamp.h"

#include <algorithm>
#include <cmath>

namespace korvian::mapserver::routing {
namespace {

// Cells of 0.0125 degree: a road snap's box touches at most 3 x 3 of them.
constexpr std::int32_t kCell = 1250;
// Tiles kept in memory; the least recently used goes first.
constexpr std::size_t kTilesKept = 9;

// Floor, not integer division, which would round towards zero and put the values on both sides of
// 0 into one double-sized cell: -1 belongs to cell -1, 1 to cell 0.
std::int32_t CellIndex(std::int32_t value) {
  return static_cast<std::int32_t>(std::floor(static_cast<double>(value) / kCell));
}

QString LevelQuery(TileRows::Kind kind, int level) {
  const QString number = QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
  if (kind == TileRows::Kind::Roads) {
    // The order by way and type number is relied on twice: MeasureRuns compares neighbouring rows,
    // and run searches by halving.
    return QStringLiteral("SELECT WayID, NodeID, TypNr, Lon, Lat, StreetID FROM Level_%1 "
                          "WHERE TypNr >= 350000000 AND TypNr < 490000000 ORDER BY WayID, TypNr")
        .arg(number);
  }
  return QStringLiteral("SELECT NodeID, Name, Lon, Lat, POP, TypID FROM Nodes_%1 WHERE TypID > 1500000000 AND TypID < 1900000000")
      .arg(number);
}

// Runs of consecutive points of one way, with the km from each run's first point.
void MeasureRuns(std::vector<TileRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TileRow& row = rows[i];
    const TileRow* before = i > 0 ? &rows[i - 1] : nullptr;
    // Type numbers that differ by one are neighbouring points of the way; a gap begins a new run.
    // Rows 0 to 2 of one way with numbers ending in 7, 8 and 10 get the runs 0, 0 and 2, and the
    // km starts again at 0 in the last.
    if (before && before->wayId == row.wayId && row.typ - before->typ == 1) {
      row.run = before->run;
      row.km = before->km + SystemAPI::Entfernung(before->lat / 100000.0, before->lon / 100000.0, row.lat / 100000.0, row.lon / 100000.0);
    } else {
      row.run = static_cast<std::int32_t>(i);
      row.km = 0;
    }
  }
}

}  // namespace

bool TileRows::open(std::int32_t lonIndex, std::int32_t latIndex) {
  const std::int64_t key = GridKey(lonIndex, latIndex);
  const QString name = TileName(lonIndex, latIndex);
  const QString stamp = TileStamp(server_.mapFolder(), name);
  auto known = tiles_.find(key);
  // A changed stamp drops everything read from the tile. This comes before the test for an empty
  // stamp, so rows of a tile that has lost its stamp do not linger.
  if (known != tiles_.end() && known->second.stamp != stamp) {
    tiles_.erase(known);
    known = tiles_.end();
  }
  if (stamp.isEmpty()) return false;
  if (known == tiles_.end()) {
    // Room is made before the new tile goes in: the count stays within the limit, and the
    // newcomer, which has no use number yet, cannot be the one dropped.
    forgetOldTiles();
    known = tiles_.emplace(key, Tile{}).first;
    known->second.name = name;
    known->second.stamp = stamp;
  }
  known->second.lastUse = ++uses_;
  return true;
}

void TileRows::forgetOldTiles() {
  while (tiles_.size() >= kTilesKept) {
    auto oldest = tiles_.begin();
    for (auto tile = tiles_.begin(); tile != tiles_.end(); ++tile) {
      if (tile->second.lastUse < oldest->second.lastUse) oldest = tile;
    }
    tiles_.erase(oldest);
  }
}

// The level is not checked here; callers must have kept it within 1 to 15.
TileRows::Table& TileRows::table(Tile& tile, Kind kind, int level) {
  Table& table = (kind == Kind::Roads ? tile.roads : tile.places)[static_cast<std::size_t>(level)];
  if (!table.read) read(tile.name, kind, table, level);
  return table;
}

void TileRows::read(const QString& tile, Kind kind, Table& table, int level) {
  // Set before the query, so a table that fails to open stays empty and is not tried again while
  // the tile is kept. After an error midway the rows read so far remain and are still measured.
  table.read = true;
  TableRecord rows = server_.OpenTableRecord(tile, LevelQuery(kind, level), 1, 120);
  if (!rows) return;
  try {
    for (; !rows->Eof(); rows->MoveNext()) {
      TileRow row;
      if (kind == Kind::Roads) {
        row.wayId = rows->Fields(0).toInt();
        row.nodeId = rows->Fields(1).toDouble();
        row.typ = static_cast<std::int32_t>(rows->Fields(2).toLongLong());
        row.lon = rows->Fields(3).toInt();
        row.lat = rows->Fields(4).toInt();
        row.streetId = rows->Fields(5).toInt();
      } else {
        row.nodeId = rows->Fields(0).toDouble();
        row.name = static_cast<std::int32_t>(table.names.size());
        table.names.append(rows->Fields(1).toString());
        row.lon = rows->Fields(2).toInt();
        row.lat = rows->Fields(3).toInt();
        // For a place this field carries the population, rounded to a whole number.
        row.streetId = static_cast<std::int32_t>(std::nearbyint(rows->Fields(4).toDouble()));
        row.typ = static_cast<std::int32_t>(rows->Fields(5).toLongLong());
      }
      // Cells hold row indices, not pointers, because the vector may move its rows as it grows.
      // The index is taken before the row is appended.
      table.cells[GridKey(CellIndex(row.lon), CellIndex(row.lat))].push_back(static_cast<std::int32_t>(table.rows.size()));
      table.rows.push_back(row);
    }
  } catch (const VbError& error) {
    server_.setLastError(QStringLiteral("Error by SearchNextNode / ") + error.description());
  }
  if (kind == Kind::Roads) MeasureRuns(table.rows);
}

// The tile must have been opened before; otherwise the result is empty. The returned list is a
// member that the next call overwrites.
const std::vector<const TileRow*>& TileRows::inBox(std::int32_t lonIndex, std::int32_t latIndex, Kind kind, int level,
                                                   std::int32_t west, std::int32_t south, std::int32_t east, std::int32_t north) {
  rows_.clear();
  const auto known = tiles_.find(GridKey(lonIndex, latIndex));
  if (known == tiles_.end() || level < 1 || level > 15) return rows_;
  const Table& rows = table(known->second, kind, level);
  found_.clear();
  for (std::int32_t lonCell = CellIndex(west); lonCell <= CellIndex(east); ++lonCell) {
    for (std::int32_t latCell = CellIndex(south); latCell <= CellIndex(north); ++latCell) {
      const auto cell = rows.cells.find(GridKey(lonCell, latCell));
      if (cell != rows.cells.end()) found_.insert(found_.end(), cell->second.begin(), cell->second.end());
    }
  }
  // Cells are visited column by column; sorting the indices brings the rows back into table order.
  // A row lies in one cell only, so none appears twice.
  std::sort(found_.begin(), found_.end());
  for (const std::int32_t index : found_) {
    const TileRow& row = rows.rows[static_cast<std::size_t>(index)];
    // The cells overhang the box, so each row is tested again; the box's edges count as inside.
    if (row.lon >= west && row.lon <= east && row.lat >= south && row.lat <= north) rows_.push_back(&row);
  }
  return rows_;
}

const QString& TileRows::nameOf(std::int32_t lonIndex, std::int32_t latIndex, int level, const TileRow& place) const {
  static const QString none;
  const auto known = tiles_.find(GridKey(lonIndex, latIndex));
  if (known == tiles_.end() || place.name < 0 || level < 1 || level > 15) return none;
  const QStringList& names = known->second.places[static_cast<std::size_t>(level)].names;
  return place.name < names.size() ? names[place.name] : none;
}

// A tile already in memory is returned without a look at its stamp and without counting as a use;
// only open does both.
TileRows::Tile* TileRows::tileAt(double lon, double lat) {
  const std::int32_t lonIndex = TileIndex(lon);
  const std::int32_t latIndex = TileIndex(lat);
  auto known = tiles_.find(GridKey(lonIndex, latIndex));
  if (known == tiles_.end()) {
    if (!open(lonIndex, latIndex)) return nullptr;
    known = tiles_.find(GridKey(lonIndex, latIndex));
  }
  return &known->second;
}

const std::vector<TileRow>* TileRows::roadsAt(double lon, double lat, int level) {
  if (level < 1 || level > 15) return nullptr;
  Tile* tile = tileAt(lon, lat);
  return tile ? &table(*tile, Kind::Roads, level).rows : nullptr;
}

const std::vector<TileRow>* TileRows::routingRows(std::int32_t lonIndex, std::int32_t latIndex, QString& error) {
  if (!open(lonIndex, latIndex)) return nullptr;
  Tile& tile = tiles_.find(GridKey(lonIndex, latIndex))->second;
  if (tile.routing) return &*tile.routing;
  // Rows are gathered apart and stored only once complete, so after a failure the next call reads
  // again instead of finding half a tile.
  std::vector<TileRow> read;
  try {
    TableRecord rows =
        server_.OpenTableRecord(tile.name, QStringLiteral("SELECT Lon, Lat, NodeID, TypNr, StreetID, WayID FROM NavData"), 1, 120);
    // Takes a failed opening through the same path as a failed read, so both reach the caller in
    // error. A tile that open refuses returns null with error untouched.
    if (!rows) throw VbError(91, server_.LastError());
    for (; !rows->Eof(); rows->MoveNext()) {
      const QVariant lon = rows->Fields(0).Value();
      const QVariant lat = rows->Fields(1).Value();
      if (lon.isNull() || lat.isNull()) continue;  // outside every box
      TileRow row;
      row.lon = lon.toInt();
      row.lat = lat.toInt();
      row.nodeId = rows->Fields(2).toDouble();
      row.typ = static_cast<std::int32_t>(rows->Fields(3).toLongLong());
      row.streetId = static_cast<std::int32_t>(rows->Fields(4).toLongLong());
      row.wayId = static_cast<std::int32_t>(rows->Fields(5).toLongLong());
      read.push_back(row);
    }
  } catch (const VbError& failure) {
    error = failure.description();
    return nullptr;
  }
  tile.routing = std::move(read);
  return &*tile.routing;
}

QString TileRows::streetName(double lon, double lat, std::int32_t streetId) {
  if (streetId <= 0) return {};
  Tile* tile = tileAt(lon, lat);
  if (!tile) return {};
  const auto known = tile->streets.find(streetId);
  if (known != tile->streets.end()) return known->second;
  col_WayID way;
  server_.LoadStreetID(streetId, tile->name, way);
  // The name is kept whatever the load brought, even an empty one, so an id is loaded once for as
  // long as the tile stays.
  return tile->streets.emplace(streetId, way.Name).first->second;
}

std::optional<std::pair<const TileRow*, const TileRow*>> TileRows::run(double lon, double lat, int level, std::int32_t wayId,
                                                                       std::int32_t fromTypNr, std::int32_t toTypNr) {
  const std::vector<TileRow>* rows = roadsAt(lon, lat, level);
  if (!rows) return std::nullopt;
  const auto find = [&](std::int32_t typNr) -> const TileRow* {
    const auto at = std::lower_bound(rows->begin(), rows->end(), std::pair{wayId, typNr}, [](const TileRow& row, const auto& key) {
      return row.wayId < key.first || (row.wayId == key.first && row.typ < key.second);
    });
    return at != rows->end() && at->wayId == wayId && at->typ == typNr ? &*at : nullptr;
  };
  const TileRow* from = find(fromTypNr);
  const TileRow* to = from ? find(toTypNr) : nullptr;
  // Both points may exist with a gap between them; equal runs prove that no point is missing, so
  // the km difference and the walk in stretch hold.
  if (!to || to->run != from->run) return std::nullopt;
  return std::pair{from, to};
}

std::optional<double> TileRows::along(double lon, double lat, int level, std::int32_t wayId, std::int32_t fromTypNr,
                                      std::int32_t toTypNr) {
  const auto ends = run(lon, lat, level, wayId, fromTypNr, toTypNr);
  if (!ends) return std::nullopt;
  // Both km count from the run's first point: 1.1 and 0.4 give 0.7, in either direction.
  return std::fabs(ends->second->km - ends->first->km);
}

std::vector<const TileRow*> TileRows::stretch(double lon, double lat, int level, std::int32_t wayId, std::int32_t fromTypNr,
                                              std::int32_t toTypNr) {
  std::vector<const TileRow*> rows;
  const auto ends = run(lon, lat, level, wayId, fromTypNr, toTypNr);
  if (!ends) return rows;
  // The walk may go backwards through the table. It is sure to meet the end, since both rows lie
  // in one run of one vector; both ends are included, and equal ends give a single row.
  const int direction = ends->second >= ends->first ? 1 : -1;
  for (const TileRow* row = ends->first;; row += direction) {
    rows.push_back(row);
    if (row == ends->second) break;
  }
  return rows;
}

}  // namespace korvian::mapserver::routing
