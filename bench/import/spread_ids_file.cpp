/*
 * Renumbers the extract in two readings. The first collects the ids of each kind, which are then
 * sorted and given a step width; the second replaces ids and references through that same mapping,
 * so both stay in agreement. The spreading must come between the two, since the lookup searches a
 * sorted list.
 */
#include "spread_ids_file.h"

#include "mapserver/import/testing/osm_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using korvian::mapserver::testing::ForEachOsmElement;
using korvian::mapserver::testing::OsmElement;
using korvian::mapserver::testing::OsmWriter;

// The values index both the ranges and the spreads, so the order here must match that of kRanges;
// kKinds is their count.
enum Kind { kNode, kWay, kRelation, kKinds };

constexpr std::array<double, kKinds> kRanges{kSpreadNodeIds, kSpreadWayIds, kSpreadRelationIds};

// Way points (nd) refer to nodes, so they share the node mapping; other names, such as bounds,
// have no kind.
std::optional<Kind> kindNamed(QStringView name) {
  if (name == u"node" || name == u"nd") return kNode;
  if (name == u"way") return kWay;
  if (name == u"relation") return kRelation;
  return std::nullopt;
}

// The ids of one kind of object, spread over a range in their order.
class IdSpread {
 public:
  void add(qint64 id) { ids_.push_back(id); }
  void spreadOver(double range) {
    std::sort(ids_.begin(), ids_.end());
    // Repeated ids must go, or they would take up places in the numbering; unique finds them only
    // in sorted order.
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    // Four ids over a range of 1000 give a step of 250 and become 1, 251, 501 and 751. The range
    // must not be smaller than the number of ids, or neighbours could fall on the same value.
    step_ = ids_.empty() ? 1 : range / static_cast<double>(ids_.size());
  }
  // Ids the file does not hold as objects (references to what lies outside) keep their value.
  qint64 operator()(qint64 id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return id;
    // The added 1 keeps the lowest id from becoming 0.
    return 1 + static_cast<qint64>(std::floor(static_cast<double>(at - ids_.begin()) * step_));
  }

 private:
  std::vector<qint64> ids_;
  double step_ = 1;
};

}  // namespace

bool writeSpreadIdsFile(const QString& plainExtract, const QString& output) {
  std::array<IdSpread, kKinds> spreads;
  const bool counted = ForEachOsmElement(plainExtract, [&](OsmElement& element) {
    if (const auto kind = kindNamed(element.name)) spreads[*kind].add(element.value(u"id").toLongLong());
  });
  if (!counted) return false;
  for (int kind = 0; kind < kKinds; ++kind) spreads[kind].spreadOver(kRanges[kind]);
  const auto spread = [&](Kind kind, const QString& id) { return QString::number(spreads[kind](id.toLongLong())); };
  OsmWriter out;
  if (!out.open(output)) return false;
  const bool read = ForEachOsmElement(plainExtract, [&](OsmElement& element) {
    if (const auto kind = kindNamed(element.name)) element.setValue(u"id", spread(*kind, element.value(u"id")));
    for (OsmElement::Child& child : element.children) {
      const bool member = child.name == QLatin1String("member");
      if (!member && child.name != QLatin1String("nd")) continue;
      const auto kind = kindNamed(member ? OsmElement::valueOf(child.attributes, u"type") : child.name);
      // A member whose type is none of the three kinds keeps its reference.
      if (kind) OsmElement::setValue(child.attributes, u"ref", spread(*kind, OsmElement::valueOf(child.attributes, u"ref")));
    }
    out.write(element);
  });
  return out.close() && read;
}
