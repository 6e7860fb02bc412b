/*
 * Holds parsed nodes, ways and relations until a size limit or the caller asks for a save, then
 * hands them to the writer callbacks. Each save asks for the current change action first: inside a
 * change block all three lists go out in one call, otherwise only the list of the save's own kind
 * is written. The buffer is empty after either.
 */
#include "mapserver/import/import_buffer.h"

namespace korvian::mapserver {

void ImportBuffer::clear() {
  nodes_.clear();
  ways_.clear();
  relations_.clear();
  items_ = 0;
}

bool ImportBuffer::inChangeBlock() const {
  const QString action = changeAction_();
  return !action.isEmpty() && action != QLatin1String("start");
}

void ImportBuffer::node(const col_IDPoint& node) {
  nodes_.push_back(node);
  ++items_;
  // The node is already counted here, so it leaves with the batch it fills; way() and relation()
  // check before adding, so their new object starts the next batch.
  if (items_ >= kNodeBatch && !cancelled_()) {
    saveNodes();
    writers_.flushedBy(QStringLiteral("Node: ") + QString::number(node.ID, 'f', 0));
  }
}

void ImportBuffer::dropLastNode() {
  // A node that filled a batch has already gone to the writer, so there is nothing left to take
  // back.
  if (nodes_.empty()) return;
  nodes_.pop_back();
  --items_;
}

void ImportBuffer::way(const col_WayID& way, const std::vector<col_WayPoint>& points) {
  if (items_ >= kWayBatch && !cancelled_()) {
    saveWays();
    writers_.flushedBy(QStringLiteral("WayID: ") + QString::number(way.WayID));
  }
  ways_.push_back({way, points});
  // A way with 1,200 points adds 1,201, so the next way or relation triggers a batch.
  items_ += 1 + points.size();
}

void ImportBuffer::relation(const col_Relation& relation) {
  if (items_ >= kRelationBatch && !cancelled_()) saveRelations();
  relations_.push_back(relation);
  ++items_;
}

// Each writer takes the objects of its kind; the others leave the buffer with them.
void ImportBuffer::saveNodes() {
  if (inChangeBlock()) return saveChanges(changeAction_());
  if (!nodes_.empty()) writers_.nodes(nodes_);
  clear();
}

void ImportBuffer::saveWays() {
  if (inChangeBlock()) return saveChanges(changeAction_());
  if (!ways_.empty()) writers_.ways(ways_);
  clear();
}

void ImportBuffer::saveRelations() {
  if (inChangeBlock()) return saveChanges(changeAction_());
  if (!relations_.empty()) writers_.relations(relations_);
  clear();
}

// Objects before the first block wait for it.
void ImportBuffer::saveChanges(const QString& action) {
  if (action.isEmpty() || action == QLatin1String("start")) return;
  if (items_ > 0) writers_.changes(action, nodes_, ways_, relations_);
  clear();
}

}  // namespace korvian::mapserver
