/*
 * Writes a batch of nodes into the map's databases. Each node goes to the node store and the
 * entrance notes first; if it belongs in a tile, it is then written there as a place or a POI, and
 * handed on to the house-number writer. Places can also go to the Cities table and the main
 * database. A VbError in a guarded step is reported and the following steps go on. Recordsets
 * opened through tables_ are shared by the nodes of a batch and closed at its end.
 */
#include "mapserver/import/node_writer.h"

#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/master_data.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/house_numbers.h"
#include "mapserver/import/poi_definitions.h"
#include "mapserver/import/temp_node_store.h"
#include "mapserver/import/tile_files.h"
#include "mapserver/update/region_assignment.h"

#include <limits>

namespace korvian::mapserver {
namespace {

constexpr int kNameWidth = 100;
constexpr int kPoiTextWidth = 254;
// Both bounds are exclusive: a type has to lie between them for writePlace to add a Cities row.
constexpr std::int32_t kFirstCityType = 1500000000;
constexpr std::int32_t kLastCityType = 1900000000;

const QString kNodeId = QStringLiteral("NodeID");

// Fills the same columns for the tile and the main database. The caller must have called editOrAdd
// before, and must call Update afterwards to store the row.
void setNodeRow(dao::Recordset& row, const col_IDPoint& node) {
  row.Fields(kNodeId) = node.ID;
  row.Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
  row.Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
  row.Fields(QStringLiteral("TypID")) = node.TypID;
  row.Fields(QStringLiteral("POP")) = node.POP;
  row.Fields(QStringLiteral("Name")) = fitted(node.Name, kNameWidth);
}

}  // namespace

// cities may be null or closed; writeCity then leaves out the Cities row, while the place still
// reaches its tile and the main database.
NodeWriter::NodeWriter(ImportContext& context, PoiDefinitions& pois, dao::Database* cities)
    : context_(context), pois_(pois), cities_(cities) {}

template <typename Step>
void NodeWriter::guarded(const QString& prefix, Step step) {
  try {
    step();
  } catch (const VbError& error) {
    // Error 3049 gets its own text, which says that the database has reached its 2 GB limit and
    // data is lost. Exceptions other than VbError are not caught here.
    if (error.number() == 3049) {
      context_.errors.report(prefix + QStringLiteral("Datenbanklimit 2GB erreicht, Datenverlust"));
    } else {
      context_.errors.report(prefix + error.description());
    }
  }
}

void NodeWriter::write(const std::vector<col_IDPoint>& nodes) {
  for (const col_IDPoint& node : nodes) writeNode(node);
  tables_.closeAll();
}

// Lists each tile once, in the order of first use. It must apply the same storedInTile test and
// tile name as writeNode, or the list would differ from the tiles that write opens.
QStringList NodeWriter::tilesOf(const std::vector<col_IDPoint>& nodes) {
  QStringList tiles;
  for (const col_IDPoint& node : nodes) {
    if (!storedInTile(node)) continue;
    const QString tileName = TileFiles::tileNameAt(node.X, node.Y);
    if (!tiles.contains(tileName)) tiles << tileName;
  }
  return tiles;
}

// Takes a copy, because the region and POI lookups change the node while the caller's batch is
// const.
void NodeWriter::writeNode(col_IDPoint node) {
  const QString failure = QStringLiteral("Error Save Nodes / ");
  // Comes before the tile test, so nodes without a tile are stored too, and before the lookups
  // below, so the store gets the node as the tags left it.
  guarded(failure, [&] { context_.nodeStore.write(node, context_.updateRun); });
  context_.entrances.note(node);
  if (!storedInTile(node)) return;
  const QString tileName = TileFiles::tileNameAt(node.X, node.Y);
  dao::Database* tile = nullptr;
  guarded(failure, [&] { tile = context_.tiles.open(tileName); });
  // The failed opening has been reported by guarded already; the remaining steps all need the
  // tile.
  if (!tile) return;
  if (!node.Name.isEmpty() && node.Level >= 1) {
    ++context_.counters.CitiesSaved;
    // Has to run before writePlace, because writeCity stores the region IDs found here.
    if (isPositiveMasterData(context_.server.SetMaster())) assignRegion(node);
    guarded(failure, [&] { writePlace(node, *tile); });
  } else if (node.Level == -1) {
    // Runs before the tests of TypID because setPoi left just the group there, such as 10000 for a
    // shop, while POIID needs the number of a definition. A TypID of 0 afterwards means there is
    // nothing to store.
    guarded(QStringLiteral("Error by SearchPOIData / "), [&] { pois_.SearchPOIData(node); });
    if (node.TypID > 0) guarded(failure, [&] { writePoi(node, *tile); });
    if (node.TypID > 0 && context_.server.SetMaster() == kMasterDataPoiCollection) collectPoi(node);
  }
  // Follows both branches, so a shop with an address is handed over here as well as being stored
  // as a POI.
  SaveHouseNumber(context_, tables_, *tile, node);
}

void NodeWriter::assignRegion(col_IDPoint& node) {
  // The two callbacks let the region search ask the operator and report errors through this
  // import. The IDs it finds come back in node.
  const RegionServices services{
      cities_, [this](const QString& title, const QString& text) { return context_.server.Ask(title, text); },
      [this](const QString& text) { context_.errors.report(text); }};
  SearchIsIn(node, services);
}

// The POI collection of the maker's data (TL1POI.mdb, made elsewhere): a new row for every POI;
// a row that cannot be stored (the node is there already) is left out silently.
void NodeWriter::collectPoi(const col_IDPoint& node) {
  try {
    TableRecord row = context_.server.OpenTableRecord(QStringLiteral("POI"), QStringLiteral("POIData"), 5, 120);
    if (!row) return;
    // Adds without looking for an existing row, unlike writePoi; the database refuses a second one
    // and the catch below ends the attempt.
    row->AddNew();
    row->Fields(kNodeId) = node.ID;
    row->Fields(QStringLiteral("POIID")) = node.TypID;
    row->Fields(QStringLiteral("POIInfo")) = fitted(node.Info, kPoiTextWidth);
    row->Fields(QStringLiteral("POIName")) = node.Name;
    row->Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
    row->Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
    row->Update();
  } catch (const VbError&) {
  }
}

void NodeWriter::writePlace(const col_IDPoint& node, dao::Database& tile) {
  if (node.Level > kLevels) return;
  const QString table = LevelTableName(QStringLiteral("Nodes_"), node.Level);
  dao::Recordset& tileRows = tables_.get(tile, table, kNodeId);
  // editOrAdd returns true when the node already had a row. The result is ignored for the main
  // database below, so an updated place is counted once.
  if (editOrAdd(tileRows, node.ID)) ++context_.counters.UpdateCities;
  setNodeRow(tileRows, node);
  tileRows.Update();
  // The tile row is stored by now. If writeCity throws over the population, that row stays, but
  // the main database is not reached for this node.
  if (node.TypID > kFirstCityType && node.TypID < kLastCityType) writeCity(node);
  if (node.Level > kMainLevels) return;
  dao::Database* main = context_.server.MainDB();
  if (!main) return;
  dao::Recordset& mainRows = tables_.get(*main, table, kNodeId);
  editOrAdd(mainRows, node.ID);
  setNodeRow(mainRows, node);
  mainRows.Update();
}

void NodeWriter::writeCity(const col_IDPoint& node) {
  if (!cities_ || !cities_->IsOpen()) return;
  // A larger population gives a smaller number within the same type: 1600000000 with 20000 people
  // becomes 1699979999, without people 1699999999. The sum is made in 64 bits so that a strongly
  // negative POP, which would exceed 32 bits, is detected and raised as VB error 6, overflow.
  const qint64 type = static_cast<qint64>(node.TypID) + 99999999 - node.POP;
  if (type < std::numeric_limits<std::int32_t>::min() || type > std::numeric_limits<std::int32_t>::max()) {
    throw VbError(6, QStringLiteral("population of node %1 out of range").arg(node.ID, 0, 'f', 0));
  }
  dao::Recordset& row = tables_.get(*cities_, QStringLiteral("Cities"), kNodeId);
  editOrAdd(row, node.ID);
  row.Fields(kNodeId) = node.ID;
  row.Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
  row.Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
  row.Fields(QStringLiteral("PLZ")) = node.PLZ;
  row.Fields(QStringLiteral("TypID")) = static_cast<qint32>(type);
  // IDs of 0 are not written, so importing a place again without a region keeps the one its row
  // already has.
  if (node.is_in_LocalID > 0) row.Fields(QStringLiteral("is_in_LocalID")) = node.is_in_LocalID;
  if (node.is_in_StateID > 0) row.Fields(QStringLiteral("is_in_StateID")) = node.is_in_StateID;
  if (node.Name.startsWith(u'|')) {
    // The text starts with a bar, so part 0 is empty and the names are parts 1 to 3.
    // "|Wien|Vienna|" gives Name Wien, english Vienna and an empty german; with part 1 empty, the
    // English name also serves as Name.
    const QStringList parts = node.Name.split(u'|');
    row.Fields(QStringLiteral("Name")) = parts.value(1).isEmpty() ? parts.value(2) : parts.value(1);
    row.Fields(QStringLiteral("english")) = parts.value(2);
    row.Fields(QStringLiteral("german")) = parts.value(3);
  } else {
    row.Fields(QStringLiteral("Name")) = node.Name;
  }
  row.Update();
}

void NodeWriter::writePoi(const col_IDPoint& node, dao::Database& tile) {
  // A row is identified by POI number and node together, so the same node under another POIID gets
  // a row of its own.
  dao::Recordset row = tile.OpenRecordset(QStringLiteral("SELECT * FROM POIDATA WHERE POIID=? AND NODEID=?"),
                                          dao::dbOpenDynaset, 0, {node.TypID, node.ID});
  if (row.Eof()) {
    row.AddNew();
    ++context_.counters.POIsSaved;
  } else {
    row.Edit();
    ++context_.counters.UpdatePOIs;
  }
  row.Fields(kNodeId) = node.ID;
  row.Fields(QStringLiteral("POIID")) = node.TypID;
  row.Fields(QStringLiteral("POIName")) = fitted(node.Name, kPoiTextWidth);
  row.Fields(QStringLiteral("POIInfo")) = fitted(node.Info, kPoiTextWidth);
  row.Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
  row.Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
  row.Update();
}

}  // namespace korvian::mapserver
