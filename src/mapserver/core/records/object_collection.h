#pragma once

// The object's collection of parsed map objects: items in the order added, some under a key.
// Keys compare without regard to case; positions count from 1. A duplicate key is VbError 457,
// a missing key or position VbError 5, an item of another kind VbError 13, as the caller expects
// of a collection.

#include "common/vb/vb_error.h"
#include "mapserver/core/records/map_objects.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <variant>
#include <vector>

namespace korvian::mapserver {

using MapObject = std::variant<col_IDPoint, col_WayPoint, col_WayID, col_Relation>;

class MapObjectCollection {
 public:
  // Adds the item at the end, under key unless it is empty; the stored item.
  col_IDPoint& AddNode(const col_IDPoint& item, const QString& key = {}) { return add(item, key); }
  col_WayPoint& AddWayPoint(const col_WayPoint& item, const QString& key = {}) { return add(item, key); }
  col_Relation& AddRelation(const col_Relation& item, const QString& key = {}) { return add(item, key); }
  col_WayID& AddWay(const col_WayID& item, const QString& key = {}) { return add(item, key); }

  qsizetype Count() const { return static_cast<qsizetype>(items_.size()); }
  // The item under a key (a string) or at a position (a number from 1).
  MapObject& Item(const QVariant& indexKey) const;
  col_IDPoint& ItemNode(const QVariant& indexKey) const { return as<col_IDPoint>(Item(indexKey)); }
  col_WayPoint& ItemWay(const QVariant& indexKey) const { return as<col_WayPoint>(Item(indexKey)); }
  void Remove(const QVariant& indexKey);

  // The items in order (the collection's enumerator).
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  struct Entry {
    QString key;  // folded; empty without a key
    std::shared_ptr<MapObject> object;
  };

  template <class T>
  T& add(const T& item, const QString& key) {
    return std::get<T>(*insert(MapObject(item), key));
  }
  template <class T>
  static T& as(MapObject& object) {
    if (T* item = std::get_if<T>(&object)) return *item;
    throw typeMismatch();
  }
  static VbError typeMismatch();
  std::shared_ptr<MapObject> insert(MapObject object, const QString& key);
  std::vector<Entry>::const_iterator find(const QVariant& indexKey) const;

  std::vector<Entry> items_;
  QHash<QString, std::shared_ptr<MapObject>> byKey_;
};

}  // namespace korvian::mapserver
