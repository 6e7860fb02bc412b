/*
 * Reads the extract twelve times, once for each of three kinds and four copies, and writes the
 * elements of that kind with their ids shifted for that copy. The kind is the outer loop, so all
 * copies of the nodes come before the first way, and all ways before the first relation.
 */
#include "four_fold_file.h"

#include "mapserver/import/testing/osm_elements.h"

namespace {

using korvian::mapserver::testing::ForEachOsmElement;
using korvian::mapserver::testing::OsmElement;
using korvian::mapserver::testing::OsmWriter;

constexpr int kCopies = 4;
constexpr qint64 kIdOffset = 500000000;  // keeps way and relation ids within 32 bits

// The multiplication is done in 64 bits; id 42 in copy 2 becomes 1000000042, and copy 0 keeps its
// ids.
QString shiftedId(const QString& id, int copy) { return QString::number(id.toLongLong() + copy * kIdOffset); }

// The element of the given copy: ids and references offset, shifted copy degrees east.
void shift(OsmElement& element, int copy) {
  element.setValue(u"id", shiftedId(element.value(u"id"), copy));
  if (const QString lon = element.value(u"lon"); !lon.isEmpty()) {
    element.setValue(u"lon", QString::number(lon.toDouble() + copy, 'f', 7));
  }
  // References get the same offset as the ids, so a way in copy 2 names the nodes of copy 2.
  for (OsmElement::Child& child : element.children) {
    if (const QString ref = OsmElement::valueOf(child.attributes, u"ref"); !ref.isEmpty()) {
      OsmElement::setValue(child.attributes, u"ref", shiftedId(ref, copy));
    }
  }
}

}  // namespace

bool writeFourFoldFile(const QString& plainExtract, const QString& output) {
  OsmWriter out;
  if (!out.open(output)) return false;
  for (const QString& wanted : {QStringLiteral("node"), QStringLiteral("way"), QStringLiteral("relation")}) {
    for (int copy = 0; copy < kCopies; ++copy) {
      const bool read = ForEachOsmElement(plainExtract, [&](OsmElement& element) {
        // Taken in the first of the passes only, and widened by 3 degrees for the last copy: a
        // maxlon of 9.6 becomes 12.6.
        if (element.name == QLatin1String("bounds") && wanted == QLatin1String("node") && copy == 0) {
          if (const QString maxlon = element.value(u"maxlon"); !maxlon.isEmpty()) {
            element.setValue(u"maxlon", QString::number(maxlon.toDouble() + kCopies - 1, 'f', 7));
          }
          out.write(element);
        } else if (element.name == wanted) {
          shift(element, copy);
          out.write(element);
        }
      });
      if (!read) return false;
    }
  }
  return out.close();
}
