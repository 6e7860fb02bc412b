#pragma once

#include "mapserver/core/records/map_objects.h"

#include <QString>

#include <vector>

namespace korvian::mapserver {

// The box of a "bounds" element in 1/100000 degree.
struct ImportBox {
  std::int32_t maxLon = 0;
  std::int32_t maxLat = 0;
  std::int32_t minLon = 0;
  std::int32_t minLat = 0;
};

// A way with its points in document order.
struct BufferedWay {
  col_WayID way;
  std::vector<col_WayPoint> points;
};

// Where the element handlers deliver what they read: the import buffers and writers, or a fake
// in tests. Objects arrive finished; the flush calls mark the points where the document's parts
// change (nodes, ways, relations, change blocks).
class ImportSink {
 public:
  virtual ~ImportSink() = default;

  virtual void node(const col_IDPoint& node) = 0;
  // A node that repeats the id of the node just delivered replaces it.
  virtual void dropLastNode() = 0;
  // A way with its points in document order.
  virtual void way(const col_WayID& way, const std::vector<col_WayPoint>& points) = 0;
  virtual void relation(const col_Relation& relation) = 0;

  // The first way after the node part.
  virtual void saveNodes() = 0;
  // The relation part begins, or the document ends after ways.
  virtual void saveWays() = 0;
  // The end of the document.
  virtual void saveRelations() = 0;
  // A change block ("delete", "modify", "create") ends; action names it.
  virtual void saveChanges(const QString& action) = 0;
  // A plain extract's bounds element: its box is cleared before the data are written.
  virtual void clearBox(const ImportBox& box) = 0;
  // A fault of the data (an id that does not fit its column, a position outside the earth):
  // the object is skipped and the fault logged.
  virtual void dataError(const QString& text) = 0;
};

}  // namespace korvian::mapserver
