#pragma once

#include <QString>

#include <optional>

namespace korvian {

class PoiBaum;

// What the POI tree lets through: a map POI kind is shown when its value node, the key node
// above it and the root are all checked; its icon is the value node's Tag (may hold "#1").
// A kind the tree does not know is not shown.
class PoiBaumFilter {
 public:
  explicit PoiBaumFilter(const PoiBaum& baum) : baum_(baum) {}

  bool gezeigt(int poiId) const { return icon(poiId).has_value(); }
  std::optional<QString> icon(int poiId) const;

 private:
  const PoiBaum& baum_;
};

}  // namespace korvian
