#pragma once

// Writes a batch of buffered nodes: every node to the node store; places with a name and level to
// the node tables of their tile (and of the main database for levels 1 to 5) and towns to the
// cities; POIs, numbered by the POI definitions, to their tile; addresses as house numbers.
// In master-data mode places first get their state and locality, and POIs are also collected.

#include "mapserver/import/import_context.h"
#include "mapserver/import/open_tables.h"

#include <QStringList>

#include <vector>

namespace korvian::mapserver {

class PoiDefinitions;

class NodeWriter {
 public:
  // cities: the open cities database (with its NodeID index), or nullptr without one.
  NodeWriter(ImportContext& context, PoiDefinitions& pois, dao::Database* cities);

  void write(const std::vector<col_IDPoint>& nodes);
  // The tiles that write() opens for these nodes (made when missing), each once.
  static QStringList tilesOf(const std::vector<col_IDPoint>& nodes);

 private:
  // Whether write() stores the node in its tile.
  static bool storedInTile(const col_IDPoint& node) { return node.TypID > 0; }
  void writeNode(col_IDPoint node);
  // Master-data mode: the place's state and locality.
  void assignRegion(col_IDPoint& node);
  void collectPoi(const col_IDPoint& node);
  void writePlace(const col_IDPoint& node, dao::Database& tile);
  void writeCity(const col_IDPoint& node);
  void writePoi(const col_IDPoint& node, dao::Database& tile);
  template <typename Step>
  void guarded(const QString& prefix, Step step);

  ImportContext& context_;
  PoiDefinitions& pois_;
  dao::Database* cities_;
  OpenTables tables_;
};

}  // namespace korvian::mapserver
