/*
 * Keeps a map from key to tree item beside the tree itself, and stores each key in its item so
 * that the way back works too. Nodes have to be added and removed through these methods, because
 * an item deleted elsewhere would leave a dangling pointer in the map.
 */
#include "main/traffic/window/schluessel_baum.h"

#include "main/traffic/window/pic_list.h"

#include <QTreeWidget>

namespace korvian {
namespace {
// Follows the tag and picture roles; sharing a number with either would overwrite the key.
constexpr int kSchluesselRolle = 0x0102;
}

QTreeWidgetItem* SchluesselBaum::knoten(const QString& key) const {
  const auto it = knoten_.find(key);
  return it == knoten_.end() ? nullptr : it->second;
}

bool SchluesselBaum::NodeDA(const QString& key) const {
  const QTreeWidgetItem* item = knoten(key);
  return item && !item->text(0).isEmpty();
}

QTreeWidgetItem* SchluesselBaum::hinzufuegen(const QString& key, const QString& parentKey) {
  if (QTreeWidgetItem* vorhanden = knoten(key)) return vorhanden;
  // An unknown parent key gives null as well, so such a node lands at the top level.
  QTreeWidgetItem* eltern = parentKey.isEmpty() ? nullptr : knoten(parentKey);
  auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(&tree_);
  item->setData(0, kSchluesselRolle, key);
  knoten_[key] = item;
  return item;
}

// Takes the whole subtree out of the map while the items still exist to give their keys.
void SchluesselBaum::vergessen(QTreeWidgetItem& item) {
  for (int i = 0; i < item.childCount(); ++i) vergessen(*item.child(i));
  knoten_.erase(schluesselVon(item));
}

bool SchluesselBaum::entfernen(const QString& key) {
  QTreeWidgetItem* item = knoten(key);
  if (!item) return false;
  vergessen(*item);
  // The item's destructor deletes its children and takes it out of the tree, so the map entries
  // must be gone by now.
  delete item;
  return true;
}

void SchluesselBaum::leeren() {
  tree_.setUpdatesEnabled(false);
  // Counting down keeps the remaining indexes valid while items disappear.
  for (int i = tree_.topLevelItemCount() - 1; i >= 0; --i) {
    entfernen(schluesselVon(*tree_.topLevelItem(i)));
  }
  tree_.setUpdatesEnabled(true);
}

QString SchluesselBaum::tag(const QTreeWidgetItem& item) { return item.data(0, kTagRolle).toString(); }
void SchluesselBaum::setTag(QTreeWidgetItem& item, const QString& tag) { item.setData(0, kTagRolle, tag); }
QString SchluesselBaum::bildSchluessel(const QTreeWidgetItem& item) {
  return item.data(0, kBildRolle).toString();
}
QString SchluesselBaum::schluesselVon(const QTreeWidgetItem& item) {
  return item.data(0, kSchluesselRolle).toString();
}

void SchluesselBaum::setBild(QTreeWidgetItem& item, const QString& key) const {
  // The key is stored even when the list has no picture for it.
  item.setData(0, kBildRolle, key);
  item.setIcon(0, bilder_.icon(key));
}

}  // namespace korvian
