/*
 * Cuts the piece in two readings of the extract: the first finds the bounds and lays a box round
 * their centre, the second writes what fits. The second fills a set of kept elements as it goes
 * and tests ways and relations against it, so a reference to an element that comes later in the
 * file counts as not kept.
 */
#include "small_extract_file.h"

#include "mapserver/import/testing/osm_elements.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

using korvian::mapserver::testing::ForEachOsmElement;
using korvian::mapserver::testing::OsmElement;
using korvian::mapserver::testing::OsmWriter;

constexpr double kHalfWidth = 0.01;
constexpr double kHalfHeight = 0.007;

struct Box {
  double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
  bool contains(double lon, double lat) const {
    // Nodes exactly on an edge belong to the box.
    return lon >= minLon && lon <= maxLon && lat >= minLat && lat <= maxLat;
  }
};

// A number attribute of an element; nothing when it is missing or no number.
std::optional<double> number(const OsmElement& element, QStringView name) {
  bool ok = false;
  const double value = element.value(name).toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<Box> boxRoundCentre(const QString& plainExtract) {
  std::optional<Box> box;
  const bool read = ForEachOsmElement(plainExtract, [&](OsmElement& element) {
    // The reading goes on after the box is found, so later elements are passed over here.
    if (box || element.name != QLatin1String("bounds")) return;
    const auto minLon = number(element, u"minlon"), maxLon = number(element, u"maxlon");
    const auto minLat = number(element, u"minlat"), maxLat = number(element, u"maxlat");
    // Bounds lacking one of the four numbers are skipped, and a later bounds element may still
    // serve.
    if (!minLon || !maxLon || !minLat || !maxLat) return;
    const double lon = (*minLon + *maxLon) / 2;
    const double lat = (*minLat + *maxLat) / 2;
    // For example, longitudes 9.4 to 9.6 have their centre at 9.5, which gives a box from 9.49 to
    // 9.51.
    box = Box{lon - kHalfWidth, lat - kHalfHeight, lon + kHalfWidth, lat + kHalfHeight};
  });
  return read ? box : std::nullopt;
}

// What an element refers to: its way points and members, by kind and id.
std::set<std::pair<QString, qint64>> referencesOf(const OsmElement& element) {
  // Node 5 and way 5 are different objects, hence the kind beside the id. A closed way names its
  // first node twice, which the set holds once.
  std::set<std::pair<QString, qint64>> refs;
  for (const OsmElement::Child& child : element.children) {
    const qint64 ref = OsmElement::valueOf(child.attributes, u"ref").toLongLong();
    if (child.name == QLatin1String("nd")) refs.insert({QStringLiteral("node"), ref});
    if (child.name == QLatin1String("member")) refs.insert({OsmElement::valueOf(child.attributes, u"type"), ref});
  }
  return refs;
}

}  // namespace

bool writeSmallExtractFile(const QString& plainExtract, const QString& output) {
  const std::optional<Box> box = boxRoundCentre(plainExtract);
  OsmWriter out;
  // The box is tested first, so without one the output is not opened.
  if (!box || !out.open(output)) return false;
  OsmElement bounds{QStringLiteral("bounds"),
                    {{QStringLiteral("minlat"), QString::number(box->minLat, 'f', 7)},
                     {QStringLiteral("minlon"), QString::number(box->minLon, 'f', 7)},
                     {QStringLiteral("maxlat"), QString::number(box->maxLat, 'f', 7)},
                     {QStringLiteral("maxlon"), QString::number(box->maxLon, 'f', 7)}},
                    {}};
  out.write(bounds);
  // Exports write nodes, then ways, then relations, so one pass keeps every reference whole.
  std::set<std::pair<QString, qint64>> kept;
  const bool read = ForEachOsmElement(plainExtract, [&](OsmElement& element) {
    bool keep = false;
    if (element.name == QLatin1String("node")) {
      const auto lon = number(element, u"lon"), lat = number(element, u"lat");
      keep = lon && lat && box->contains(*lon, *lat);
    } else if (element.name == QLatin1String("way") || element.name == QLatin1String("relation")) {
      const auto refs = referencesOf(element);
      // The test for emptiness is needed because all_of is true for an empty range, which would
      // keep ways and relations without references.
      keep = !refs.empty() && std::all_of(refs.begin(), refs.end(), [&](const auto& ref) { return kept.count(ref) > 0; });
    }
    // The extract's own bounds element also ends here, so the output has only the one written
    // above.
    if (!keep) return;
    kept.insert({element.name, element.value(u"id").toLongLong()});
    out.write(element);
  });
  // close() stands first so that it runs even when the reading failed.
  return out.close() && read;
}
