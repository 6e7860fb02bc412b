/*
 * Stores map objects in a list that gives their order and, for those with a key, also in a hash
 * for quick access. Both share ownership of the same object, so insert and Remove must change them
 * together. Keys are case-folded on the way in and on each lookup.
 */
#include "mapserver/core/records/object_collection.h"

#include <algorithm>

namespace korvian::mapserver {
namespace {

QString folded(const QString& key) { return key.toCaseFolded(); }

VbError invalidArgument() { return VbError(5, QStringLiteral("Invalid procedure call or argument")); }

}  // namespace

VbError MapObjectCollection::typeMismatch() { return VbError(13, QStringLiteral("Type mismatch")); }

// The duplicate check comes before any change, so a refused item leaves the collection as it was.
// Objects live on the heap, so references handed out stay valid when the list grows.
std::shared_ptr<MapObject> MapObjectCollection::insert(MapObject object, const QString& key) {
  const QString foldedKey = folded(key);
  if (!foldedKey.isEmpty() && byKey_.contains(foldedKey)) {
    throw VbError(457, QStringLiteral("This key is already associated with an element of this collection"));
  }
  auto stored = std::make_shared<MapObject>(std::move(object));
  items_.push_back({foldedKey, stored});
  if (!foldedKey.isEmpty()) byKey_.insert(foldedKey, stored);
  return stored;
}

// Returns a list position, which Remove needs and the hash can't give, so a key is searched for in
// order. Any string counts as a key, even "2"; position 2 must be passed as a number.
std::vector<MapObjectCollection::Entry>::const_iterator MapObjectCollection::find(const QVariant& indexKey) const {
  if (indexKey.typeId() == QMetaType::QString) {
    const QString key = folded(indexKey.toString());
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const Entry& entry) { return entry.key == key; });
    // Items without a key are stored with an empty one, so an empty search key would match the
    // first of them.
    if (key.isEmpty() || found == items_.end()) throw invalidArgument();
    return found;
  }
  bool isNumber = false;
  const qlonglong position = indexKey.toLongLong(&isNumber);
  if (!isNumber) throw typeMismatch();
  if (position < 1 || position > Count()) throw invalidArgument();
  return items_.begin() + (position - 1);
}

MapObject& MapObjectCollection::Item(const QVariant& indexKey) const {
  if (indexKey.typeId() == QMetaType::QString) {
    const auto found = byKey_.constFind(folded(indexKey.toString()));
    // Empty keys are never put in the hash, so they end here too.
    if (found == byKey_.constEnd()) throw invalidArgument();
    return **found;
  }
  return *find(indexKey)->object;
}

void MapObjectCollection::Remove(const QVariant& indexKey) {
  const auto found = find(indexKey);
  // The hash entry goes first, because erasing the item destroys the key it is found by.
  if (!found->key.isEmpty()) byKey_.remove(found->key);
  items_.erase(found);
}

}  // namespace korvian::mapserver
