#include "mapserver/import/import_buffer.h"

namespace korvian::mapserver {

void ImportBuffer::clear() {
  nodes_.clear();
  ways_.clear();
  relations_.clear();
  items_ = 0;
}

void ImportBuffer::node(const col_IDPoint& node) {
  nodes_.push_back(node);
  ++items_;
  if (items_ >= kNodeBatch && !cancelled_()) saveNodes();
}

void ImportBuffer::dropLastNode() {
  if (nodes_.empty()) return;
  nodes_.pop_back();
  --items_;
}

void ImportBuffer::way(const col_WayID& way, const std::vector<col_WayPoint>& points) {
  if (items_ >= kWayBatch && !cancelled_()) saveWays();
  ways_.push_back({way, points});
  items_ += 1 + points.size();
}

void ImportBuffer::relation(const col_Relation& relation) {
  if (items_ >= kRelationBatch && !cancelled_()) saveRelations();
  relations_.push_back(relation);
  ++items_;
}

// Each writer takes the objects of its kind; the others leave the buffer with them.
void ImportBuffer::saveNodes() {
  if (!nodes_.empty()) writers_.nodes(nodes_);
  clear();
}

void ImportBuffer::saveWays() {
  if (!ways_.empty()) writers_.ways(ways_);
  clear();
}

void ImportBuffer::saveRelations() {
  if (!relations_.empty()) writers_.relations(relations_);
  clear();
}

// Change files are refused at their root element (ImportRun), so no block reaches here with
// objects; what a block holds is never written as if it were an extract.
void ImportBuffer::saveChanges(const QString&) { clear(); }

}  // namespace korvian::mapserver
