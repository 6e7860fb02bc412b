#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

// A row of a tile's way-point table (Level_NN) or place table (Nodes_NN) kept in memory.
struct TileRow {
  std::int32_t lon = 0;
  std::int32_t lat = 0;
  double nodeId = 0;
  std::int32_t typ = 0;       // TypNr of a way point, TypID of a place
  std::int32_t wayId = 0;
  std::int32_t streetId = 0;  // StreetID of a way point, the population of a place
  std::int32_t name = -1;     // index of a place's name in its table's names
  std::int32_t run = 0;       // a way point: index of the first row of its run of consecutive points
  double km = 0;              // a way point: km along the way from the first point of its run
};

// The road points and places of the tiles, read once per tile and table into memory with a grid
// by position, and read again when the tile's file changed: per level the road points (classes
// 35 to 48) in the order (WayID, TypNr) with their km along the way, and the cities, towns and
// villages. Tiles are named by their whole degrees (grid_key.h).
class TileRows {
 public:
  enum class Kind : std::uint8_t { Roads, Places };

  explicit TileRows(OSMData& server) : server_(server) {}

  // Whether the tile's file is there (not empty); drops what was read from it when it changed.
  bool open(std::int32_t lonIndex, std::int32_t latIndex);
  // The rows of the tile's table of this kind and level (1 to 15) inside the box, in table order.
  // The tile must have been opened. Valid until the next call.
  const std::vector<const TileRow*>& inBox(std::int32_t lonIndex, std::int32_t latIndex, Kind kind, int level, std::int32_t west,
                                           std::int32_t south, std::int32_t east, std::int32_t north);
  const QString& nameOf(std::int32_t lonIndex, std::int32_t latIndex, int level, const TileRow& place) const;
  // The km along a way between two of its rows (way type number plus point number) in the road
  // points at level of the tile holding (lon, lat); nothing unless both are there without a gap
  // between them. The tile is opened on first use.
  std::optional<double> along(double lon, double lat, int level, std::int32_t wayId, std::int32_t fromTypNr, std::int32_t toTypNr);
  // The raw name of a street (its composite number, as LoadStreetID reads it) of the tile holding
  // (lon, lat); empty when there is none.
  QString streetName(double lon, double lat, std::int32_t streetId);
  // The routing rows (NavData) of the tile in table order, rows without a position left out, with
  // lon, lat, nodeId, typ (TypNr), streetId and wayId; read once per version of the tile's file.
  // Null when the tile is not there, or (error set) when its table cannot be read.
  const std::vector<TileRow>* routingRows(std::int32_t lonIndex, std::int32_t latIndex, QString& error);
  // The rows of a way from one of its rows to another, both included, in that order, under the
  // same conditions; empty when they are not there.
  std::vector<const TileRow*> stretch(double lon, double lat, int level, std::int32_t wayId, std::int32_t fromTypNr,
                                      std::int32_t toTypNr);

 private:
  struct Table {
    bool read = false;
    std::vector<TileRow> rows;
    QStringList names;
    std::unordered_map<std::int64_t, std::vector<std::int32_t>> cells;  // grid cell -> row indices, ascending
  };
  struct Tile {
    QString name;
    QString stamp;
    std::uint64_t lastUse = 0;
    std::array<Table, 16> roads;
    std::array<Table, 16> places;
    std::unordered_map<std::int32_t, QString> streets;  // names read so far
    std::optional<std::vector<TileRow>> routing;        // NavData, once read
  };
  Table& table(Tile& tile, Kind kind, int level);
  // The tile holding (lon, lat), opened on first use; null without.
  Tile* tileAt(double lon, double lat);
  // The road points at level of the tile holding (lon, lat); null without.
  const std::vector<TileRow>* roadsAt(double lon, double lat, int level);
  // The rows of a way's two points when both are in one run of rows; nothing else.
  std::optional<std::pair<const TileRow*, const TileRow*>> run(double lon, double lat, int level, std::int32_t wayId,
                                                               std::int32_t fromTypNr, std::int32_t toTypNr);
  void read(const QString& tile, Kind kind, Table& table, int level);
  void forgetOldTiles();

  OSMData& server_;
  std::unordered_map<std::int64_t, Tile> tiles_;
  std::uint64_t uses_ = 0;
  std::vector<std::int32_t> found_;
  std::vector<const TileRow*> rows_;
};

}  // namespace korvian::mapserver::routing
