#pragma once

// The old rows of the objects a change file deletes or modifies. A modified object's rows go
// before the object is written anew, so the tiles hold what a fresh import of the edited data
// would hold. Where the rows stand: a node's in the tile of its position, a way's in the tiles
// the way index records for it, a relation's in the tile the relation index records. A tile
// that only loses rows is queued like a written one (its routing table is rebuilt and it is
// compacted). The nodes of a removed way's points go back to the node store when it lacks them,
// so the way written anew keeps the points whose nodes the change file does not carry.

#include "mapserver/core/records/map_objects.h"
#include "platform/dao/handles/dao.h"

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
  // The temporary node table (index NodeID) of a node's database, made when missing; nullptr
  // for an id that has none. Without it the node rows are not kept in step.
  std::function<dao::Recordset*(double nodeId)> nodeRows;
  // Master data (first code): deleted nodes are marked and removed ways leave their nodes' way
  // lists, in place of restoring the nodes of removed points; what is missing is logged.
  bool nodeLedger = false;
  std::function<void(const QString&)> log;
};

class ChangeWriter {
 public:
  explicit ChangeWriter(ChangeDatabases databases) : db_(std::move(databases)) {}

  // The node's place, POI and house-number rows in its tile, the main database and the cities.
  void removeNode(const col_IDPoint& node);
  // The way's points of a node that moved: their rows in the node's tile and in the main
  // database take its new position and its kind (the seventh digit of their street number).
  void moveNode(const col_IDPoint& node);
  // The way's rows of every tile it was written to and of the main database; forgotten: its
  // way index row too.
  void removeWay(std::int32_t wayId, bool forget);
  // The relation's restriction and sign rows; forgotten: its relation index row too.
  void removeRelation(std::int32_t relId, bool forget);

 private:
  static bool isOpen(const dao::Database* db) { return db && db->IsOpen(); }
  // The node rows of the points of a way that is about to lose its rows in a tile.
  void keepNodesOf(dao::Database& tile, std::int32_t wayId);
  void keepNode(std::int32_t wayId, double nodeId, const QVariant& lon, const QVariant& lat, const QVariant& streetId);

  ChangeDatabases db_;
};

}  // namespace korvian::mapserver
