/*
 * Decides from the tree's boxes whether a map POI kind is shown, climbing from value node to root
 * and stopping at the first unchecked one.
 */
#include "main/poi/map_pois/poi_filter.h"

#include "main/poi/map_pois/poi_baum.h"

#include <QTreeWidgetItem>

namespace korvian {

std::optional<QString> PoiBaumFilter::icon(int poiId) const {
  const QTreeWidgetItem* wert = baum_.knoten(QStringLiteral("C%1").arg(poiId));
  if (!wert) return std::nullopt;
  for (const QTreeWidgetItem* node = wert; node; node = node->parent()) {
    if (node->checkState(0) != Qt::Checked) return std::nullopt;
  }
  return PoiBaum::tag(wert);
}

}  // namespace korvian
