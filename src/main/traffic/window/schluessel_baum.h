#pragma once

#include <QColor>
#include <QString>

#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace korvian {

class PicList;

// A tree control whose nodes are found by key ("R1", "R1_2", "P3"), with a tag and a picture
// key per node. The key map follows every add and removal.
class SchluesselBaum {
 public:
  static constexpr int kTagRolle = 0x0100;     // Qt::UserRole
  static constexpr int kBildRolle = 0x0101;

  SchluesselBaum(QTreeWidget& tree, const PicList& bilder) : tree_(tree), bilder_(bilder) {}

  QTreeWidget& tree() const { return tree_; }
  QTreeWidgetItem* knoten(const QString& key) const;
  // Whether the node exists with a text that is not empty.
  bool NodeDA(const QString& key) const;
  // Adds an empty node at the top level (parentKey empty) or under its parent; an existing
  // node is given back as it is.
  QTreeWidgetItem* hinzufuegen(const QString& key, const QString& parentKey = {});
  // Removes the node with its children; false when it does not exist.
  bool entfernen(const QString& key);
  // Removes every node, from the last, without redrawing meanwhile.
  void leeren();

  static QString tag(const QTreeWidgetItem& item);
  static void setTag(QTreeWidgetItem& item, const QString& tag);
  static QString bildSchluessel(const QTreeWidgetItem& item);
  // The picture by its key in the picture list; a missing key leaves the node without one.
  void setBild(QTreeWidgetItem& item, const QString& key) const;
  static QString schluesselVon(const QTreeWidgetItem& item);

 private:
  void vergessen(QTreeWidgetItem& item);

  QTreeWidget& tree_;
  const PicList& bilder_;
  std::map<QString, QTreeWidgetItem*> knoten_;
};

}  // namespace korvian
