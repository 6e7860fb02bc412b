/*
 * Stores buffered ways point by point in the tile databases, the main database and the way index.
 * A batch first fetches its nodes, then writes its ways, then the border copies those ways gave
 * rise to, and closes its tables at the end. For each way a WayState carries the current tile, the
 * street numbers and the last point kept for the main database from one point to the next, so
 * points must come in the order of the way. A VbError in one step is reported and the following
 * steps still run.
 */
#include "mapserver/import/way_writer.h"

#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/master_data.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/house_numbers.h"
#include "mapserver/import/street_ids.h"
#include "mapserver/import/temp_node_store.h"
#include "mapserver/import/tile_files.h"

#include <cmath>

namespace korvian::mapserver {
namespace {

// Points of this type do not get their node type added to the flags, whose thousands digit holds
// the track grade.
constexpr std::int32_t kTrackType = 330000000;
// Added on top of a nine-digit type to mark a border; writeWay takes it off before the type is
// stored.
constexpr std::int32_t kBorderFlag = 1000000000;
constexpr int kTileListWidth = 255;

const QString kMissingNodes = QStringLiteral("Karten inkonsitent. Bitte neu installieren. (Fehlende Nodes)");

// The area a point must span from the last kept one to enter the main database; a lower value
// keeps more points.
double thresholdOf(int level) {
  switch (level) {
    case 4: return 450;
    case 5: return 350;
    default: return 500;
  }
}

// A nine-digit border type that is also another feature gets a nameless class-20 copy.
std::optional<BufferedWay> borderCopy(const BufferedWay& buffered, std::int32_t type) {
  // A type already in class 20 needs no copy. Otherwise the last seven digits are kept: 421500000
  // becomes 201500000.
  if (type / 10000000 == 20) return std::nullopt;
  BufferedWay copy;
  copy.way.WayID = buffered.way.WayID;
  copy.way.Level = 2;
  copy.way.TypID = 200000000 + type % 10000000;
  copy.points = buffered.points;
  return copy;
}

}  // namespace

template <typename Step>
void WayWriter::guarded(Step step) {
  // Only a VbError is held back here; other exceptions leave the batch.
  try {
    step();
  } catch (const VbError& error) {
    context_.errors.report(QStringLiteral("Error Save WayPoint / ") + error.description());
  }
}

void WayWriter::write(const std::vector<BufferedWay>& ways) {
  std::vector<double> ids;
  for (const BufferedWay& way : ways) {
    for (const col_WayPoint& point : way.points) ids.push_back(point.NodeID);
  }
  // One lookup serves the whole batch; resolve then reads only nodes_.
  nodes_ = context_.nodeStore.findAll(std::move(ids));
  std::vector<BufferedWay> copies;
  for (const BufferedWay& way : ways) writeWay(way, copies);
  // A copy's type lies below the border flag, so writing it makes no further copies and this list
  // stays empty. The copies need nodes_ too, hence the clearing comes last.
  std::vector<BufferedWay> none;
  for (const BufferedWay& copy : copies) writeWay(copy, none);
  tables_.closeAll();
  nodes_.clear();
}

bool WayWriter::resolve(col_WayPoint& point) {
  const auto found = nodes_.find(point.NodeID);
  const std::optional<TempNodeStore::StoredNode> node =
      found != nodes_.end() ? std::optional(found->second) : std::nullopt;
  if (!node) {
    context_.missingNodes.add(point.NodeID);
    context_.errors.report(kMissingNodes);
    return false;
  }
  point.Lon = static_cast<float>(node->lon);
  point.Lat = static_cast<float>(node->lat);
  // From here on the point's StreetID holds the node type, which writePoint moves into the flags,
  // and not a street number.
  point.StreetID = node->nodeTyp;
  return true;
}

void WayWriter::writeWay(const BufferedWay& buffered, std::vector<BufferedWay>& borderCopies) {
  const col_WayID& header = buffered.way;
  WayState way;
  way.wayId = header.WayID;
  way.level = header.Level;
  way.name = header.Name;
  // Level 0 writes no level rows, but interpolation links and the building address are still
  // handled.
  if (way.level > kLevels) way.level = 0;
  if (way.level > 0) {
    ++context_.counters.WayCount;
    way.plz = header.PLZ;
    way.type = header.TypID;
    if (way.type >= kBorderFlag) {
      way.type -= kBorderFlag;
      if (auto copy = borderCopy(buffered, way.type)) borderCopies.push_back(std::move(*copy));
    }
    if (way.name == QLatin1String(".")) way.name.clear();
    way.threshold = thresholdOf(way.level);
  }
  way.flags = header.StreetTyp;
  if (header.StreetTyp > 9999) {
    // 80024 splits into interpolation 8 and flags 24.
    way.interpolation = header.StreetTyp / 10000 % 10;
    way.flags = header.StreetTyp % 10000;
    way.name = header.Name;
  }
  std::vector<col_WayPoint> resolved;
  for (col_WayPoint point : buffered.points) {
    if (!resolve(point)) continue;
    resolved.push_back(point);
    // Guarded apart from the point itself, so that a failed link does not cost the point its row.
    if (way.interpolation > 0) guarded([&] { linkInterpolation(way, point); });
    if (way.level > 0) guarded([&] { writePoint(way, point); });
  }
  writeBuildingAddress(header, resolved);
  // Thinning may have left out the end of the way; it is added here unless it was the last point
  // kept.
  if (way.level >= 1 && way.level <= kMainLevels && way.pointNr > 0 && way.lastMainPoint != way.pointNr) {
    guarded([&] { writeMainPoint(way, way.lastPoint, way.lastFlags); });
  }
  if (way.level > 0) guarded([&] { recordTiles(way); });
}

// A building's address is stored as a house number at its entrance or centre, as an address node is.
void WayWriter::writeBuildingAddress(const col_WayID& header, const std::vector<col_WayPoint>& points) {
  const std::optional<col_IDPoint> address = BuildingAddress(header, points, context_.entrances);
  if (!address) return;
  dao::Database* tile = nullptr;
  // If opening throws, the pointer stays null and no house number is saved.
  guarded([&] { tile = context_.tiles.open(TileFiles::tileNameAt(address->X, address->Y)); });
  if (tile) SaveHouseNumber(context_, tables_, *tile, *address);
}

void WayWriter::linkInterpolation(WayState& way, const col_WayPoint& point) {
  // Each point links its predecessor to itself, so the first point, with no predecessor, only
  // leaves its number behind.
  const double previous = std::exchange(way.previousInterpolationNode, point.NodeID);
  if (previous <= 0) return;
  dao::Database* tile = context_.tiles.open(TileFiles::tileNameAt(point.Lon, point.Lat), true);
  if (!tile) return;
  dao::Recordset& houses = tables_.get(*tile, QStringLiteral("Nodes_15"), QStringLiteral("NodeID"));
  houses.Seek(QStringLiteral("="), {previous});
  if (houses.NoMatch()) return;
  houses.Edit();
  houses.Fields(QStringLiteral("POP")) = point.NodeID;
  // Only the last digit of the type changes: 1234 with interpolation 8 becomes 1238.
  houses.Fields(QStringLiteral("TypID")) = houses.Fields(QStringLiteral("TypID")).toInt() / 10 * 10 + way.interpolation;
  houses.Update();
}

void WayWriter::enterTile(WayState& way, const QString& tileName) {
  // The name is set after opening, so if that throws, the next point of this tile tries again.
  way.tile = context_.tiles.open(tileName);
  way.tileName = tileName;
  // Street numbers belong to one tile, so the next writePoint step has to look them up anew.
  way.tileStreet.reset();
  const QString code = tileName.mid(3);
  if (way.tiles.contains(code)) return;
  way.tiles.append(code);
  if (context_.server.SetMaster() == kMasterDataRewriteWays) dropOldRows(way);
}

// The rows a way written again had in a tile, dropped when the way first enters the tile (a
// way that comes back into a tile keeps the rows it has just written there).
void WayWriter::dropOldRows(const WayState& way) {
  const QString table = LevelTableName(QStringLiteral("Level_"), way.level);
  way.tile->Execute(QStringLiteral("DELETE * FROM [%1] WHERE WayID=?").arg(table), {way.wayId});
  way.tile->Execute(QStringLiteral("DELETE * FROM NavData WHERE WayID=?"), {way.wayId});
  context_.server.CacheLevelBox[static_cast<std::size_t>(way.level)][5] = 0;
}

void WayWriter::lookUpStreets(WayState& way, const col_WayPoint& point) {
  // Zero stands for no street and also marks the lookup as done, so a nameless way is not looked
  // up again at each point.
  way.tileStreet = 0;
  way.mainStreet = 0;
  if (way.name.isEmpty() && way.plz.isEmpty()) return;
  way.tileStreet = SaveGetStreetID(*way.tile, way.name, way.plz, &point);
  dao::Database* main = context_.server.MainDB();
  if (way.level > kMainLevels || !main) return;
  dao::Recordset& streets = tables_.get(*main, QStringLiteral("Streets"), QStringLiteral("Name"));
  streets.Seek(QStringLiteral("="), {way.name});
  // The index brings rows of the same name together; they are walked until the postal code fits as
  // well or another name follows.
  for (; !streets.NoMatch() && !streets.Eof() && streets.Fields(QStringLiteral("Name")).toString() == way.name;
       streets.MoveNext()) {
    if (streets.Fields(QStringLiteral("PLZ")).toString() == way.plz) {
      way.mainStreet = streets.Fields(QStringLiteral("StreetID")).toInt();
      return;
    }
  }
  streets.AddNew();
  // The number is read before Update, while the new row is still the current one.
  way.mainStreet = streets.Fields(QStringLiteral("StreetID")).toInt();
  streets.Fields(QStringLiteral("Name")) = way.name;
  streets.Fields(QStringLiteral("PLZ")) = way.plz;
  streets.Update();
}

void WayWriter::writePoint(WayState& way, const col_WayPoint& point) {
  std::int32_t flags = way.flags;
  if (way.type != kTrackType) flags += 1000 * point.StreetID;
  // Flags that outgrow four digits are dropped whole: 24 with node type 3 gives 3024, with node
  // type 12 it would be 12024 and becomes 0.
  if (flags >= 10000) flags = 0;
  const QString tileName = TileFiles::tileNameAt(point.Lon, point.Lat);
  // Must come before the street lookup, as entering a tile resets tileStreet.
  if (tileName != way.tileName || !way.tile) enterTile(way, tileName);
  const QString table = LevelTableName(QStringLiteral("Level_"), way.level);
  ++way.pointNr;
  way.lastPoint = point;
  way.lastFlags = flags;
  if (!way.tileStreet) {
    try {
      lookUpStreets(way, point);
    } catch (const VbError& error) {
      // The points are still written, without a street, until the way enters another tile.
      way.tileStreet = 0;
      context_.errors.report(QStringLiteral("Error Save WayPoint / ") + error.description());
    }
    dao::Database* main = context_.server.MainDB();
    // Old main rows go only at the first point; later this would delete the rows just written.
    if (way.level <= kMainLevels && way.pointNr == 1 && main) {
      main->Execute(QStringLiteral("DELETE * FROM [%1] WHERE WayID=?").arg(table), {way.wayId});
    }
  }
  const std::optional<std::int32_t> street = compositeStreetId(*way.tileStreet, flags);
  addLevelRow(tables_.get(*way.tile, table, {}), way, point, street);
  // Thrown after the row is added, so the point stays in the tile without a StreetID, while its
  // step in the main database is skipped.
  if (!street) throw VbError(6, QStringLiteral("street number %1 does not fit").arg(*way.tileStreet));
  if (way.level > kMainLevels) return;
  // Measured from the last kept point, so small steps add up: 3000 by 2000 units give 30 * 20 =
  // 600, enough for a threshold of 500.
  const double area = (std::abs(point.Lon - way.lastLon) / 100) * (std::abs(point.Lat - way.lastLat) / 100);
  // lastArea starts at 0, which lets the first point through whatever its area.
  if (area > way.threshold || way.lastArea == 0) {
    way.lastArea = area;
    way.lastLon = point.Lon;
    way.lastLat = point.Lat;
    writeMainPoint(way, point, flags);
  }
  if (way.pointNr == 2) way.lastArea = area;
}

// A row of a level table; a row of the way that is there already stays as it is.
void WayWriter::addLevelRow(dao::Recordset& rows, const WayState& way, const col_WayPoint& point,
                            std::optional<std::int32_t> street) {
  rows.AddNew();
  rows.Fields(QStringLiteral("WayID")) = way.wayId;
  rows.Fields(QStringLiteral("NodeID")) = point.NodeID;
  // Type and position share one number: the third point of type 421500000 gets 421500003.
  rows.Fields(QStringLiteral("TypNr")) = way.type + way.pointNr;
  rows.Fields(QStringLiteral("Lon")) = static_cast<qint32>(point.Lon);
  rows.Fields(QStringLiteral("Lat")) = static_cast<qint32>(point.Lat);
  if (street) rows.Fields(QStringLiteral("StreetID")) = *street;
  try {
    rows.Update();
  } catch (const VbError&) {
    // Gives up the pending row, as the same recordset serves the following points.
    rows.CancelUpdate();
  }
}

// Uses the street number of the main database, which is separate from the tile's. pointNr is not
// renumbered, so thinned ways have gaps in TypNr.
void WayWriter::writeMainPoint(WayState& way, const col_WayPoint& point, std::int32_t flags) {
  dao::Database* main = context_.server.MainDB();
  if (!main) return;
  addLevelRow(tables_.get(*main, LevelTableName(QStringLiteral("Level_"), way.level), {}), way, point,
              compositeStreetId(way.mainStreet, flags));
  way.lastMainPoint = way.pointNr;
}

void WayWriter::recordTiles(const WayState& way) {
  if (!context_.wayIndex || !context_.wayIndex->IsOpen() || way.tiles.isEmpty()) return;
  QString first;
  QString rest;
  for (const QString& code : way.tiles) {
    // Once a code has gone to the second list, all later ones follow, which keeps the order of
    // travel. With five-character codes the first list takes 42 (251 characters).
    QString& into = rest.isEmpty() && first.size() + code.size() + 1 <= kTileListWidth ? first : rest;
    if (!into.isEmpty()) into += u' ';
    into += code;
  }
  dao::Recordset& row = tables_.get(*context_.wayIndex, QStringLiteral("WayID_Tab"), QStringLiteral("WayID"));
  editOrAdd(row, way.wayId);
  row.Fields(QStringLiteral("WayID")) = way.wayId;
  row.Fields(QStringLiteral("TLTab")) = first;
  row.Fields(QStringLiteral("TLTab2")) = rest.isEmpty() ? QVariant() : QVariant(rest.left(kTileListWidth));
  row.Update();
}

}  // namespace korvian::mapserver
