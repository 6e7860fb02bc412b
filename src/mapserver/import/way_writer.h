#pragma once

// Writes a batch of buffered ways: every point as a row of the way's level table in the tile that
// holds it (a way crossing tiles is split over them), a thinned copy of levels 1 to 5 in the main
// database, the street rows, the links of interpolated house numbers, the address of a building, a nameless border copy of a
// border that is also another feature, and the way's tiles in the way index. Points whose node is
// unknown are left out of their way. In one master-data mode a way written again first loses its
// old rows in each tile it reaches.

#include "mapserver/import/import_context.h"
#include "mapserver/import/import_sink.h"
#include "mapserver/import/open_tables.h"
#include "mapserver/import/temp_node_store.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {

class WayWriter {
 public:
  explicit WayWriter(ImportContext& context) : context_(context) {}

  void write(const std::vector<BufferedWay>& ways);

 private:
  // A way's own values while its points are written.
  struct WayState {
    std::int32_t wayId = 0;
    std::int32_t type = 0;  // nine-digit form
    int level = 0;
    QString name;
    QString plz;
    std::int32_t flags = 0;
    int interpolation = 0;
    int pointNr = 0;
    int lastMainPoint = 0;
    double lastArea = 0;
    float lastLon = 0;
    float lastLat = 0;
    double threshold = 0;
    std::optional<std::int32_t> tileStreet;  // empty: not looked up in this tile yet
    std::int32_t mainStreet = 0;
    double previousInterpolationNode = 0;
    QString tileName;
    dao::Database* tile = nullptr;
    col_WayPoint lastPoint;
    std::int32_t lastFlags = 0;
    QStringList tiles;
  };

  void writeWay(const BufferedWay& buffered, std::vector<BufferedWay>& borderCopies);
  bool resolve(col_WayPoint& point);
  void writeBuildingAddress(const col_WayID& header, const std::vector<col_WayPoint>& points);
  void linkInterpolation(WayState& way, const col_WayPoint& point);
  void writePoint(WayState& way, const col_WayPoint& point);
  void enterTile(WayState& way, const QString& tileName);
  void dropOldRows(const WayState& way);
  void lookUpStreets(WayState& way, const col_WayPoint& point);
  static void addLevelRow(dao::Recordset& rows, const WayState& way, const col_WayPoint& point,
                          std::optional<std::int32_t> street);
  void writeMainPoint(WayState& way, const col_WayPoint& point, std::int32_t flags);
  void recordTiles(const WayState& way);
  template <typename Step>
  void guarded(Step step);

  ImportContext& context_;
  OpenTables tables_;
  std::unordered_map<double, TempNodeStore::StoredNode> nodes_;  // the batch's points
};

}  // namespace korvian::mapserver
