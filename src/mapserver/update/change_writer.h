#pragma once

// The old rows of the objects a change file deletes or modifies. A modified object's rows go
// before the object is written anew, so the tiles hold what a fresh import of the edited data
// would hold. Where the rows stand: a node's in the tile of its position, a way's in the tiles
// the way index records for it, a relation's in the tile the relation index records. A tile
// that only loses rows is queued like a written one (its routing table is rebuilt and it is
// compacted).

#include "mapserver/core/map_objects.h"
#include "platform/dao/dao.h"

#include <QString>

#include <functional>

namespace korvian::mapserver {

struct ChangeDatabases {
  // An existing tile database by name (queued for the routing table and compaction), or nullptr.
  std::function<dao::Database*(const QString& tileName)> existingTile;
  std::function<dao::Database*()> main;  // the main database while it is open
  dao::Database* cities = nullptr;
  dao::Database* wayIndex = nullptr;
  dao::Database* relationIndex = nullptr;
};

class ChangeWriter {
 public:
  explicit ChangeWriter(ChangeDatabases databases) : db_(std::move(databases)) {}

  // The node's place, POI and house-number rows in its tile, the main database and the cities.
  void removeNode(const col_IDPoint& node);
  // The way's points of a node that moved: their rows in the node's tile take its new position.
  void moveNode(const col_IDPoint& node);
  // The way's rows of every tile it was written to and of the main database; forgotten: its
  // way index row too.
  void removeWay(std::int32_t wayId, bool forget);
  // The relation's restriction and sign rows; forgotten: its relation index row too.
  void removeRelation(std::int32_t relId, bool forget);

 private:
  static bool isOpen(const dao::Database* db) { return db && db->IsOpen(); }

  ChangeDatabases db_;
};

}  // namespace korvian::mapserver
