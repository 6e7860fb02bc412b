#pragma once

// The temporary node database of an import: node coordinates and road-node kinds live on disk in
// one file, NodesTmp0.mdb, keyed by node id, so the import's memory does not grow with the file
// and its cost does not depend on how far the ids spread (a file per id range made real
// extracts, whose ids spread over billions, open dozens of files). The file is opened (or made)
// when first needed; a look-up without the file finds nothing. Ids are written in any order;
// OSM files bring them ascending, which appends to the index.

#include "mapserver/core/map_objects.h"
#include "platform/dao/dao.h"

#include <QString>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {

struct SchemaContext;

class TempNodeStore {
 public:
  static constexpr int kShards = 1;

  // The shard of a node id: 0; -1 for a negative id (which has none).
  static int shardOf(double nodeId);
  // File of a shard in the map folder.
  static QString shardFile(const QString& mapFolder, int shard);

  // What a node row holds for the ways.
  struct StoredNode {
    std::int32_t lon = 0;
    std::int32_t lat = 0;
    std::int32_t nodeTyp = 0;
  };

  // context: the table maker's (its import workspace opens the files).
  TempNodeStore(QString mapFolder, SchemaContext& context);
  ~TempNodeStore();
  TempNodeStore(const TempNodeStore&) = delete;
  TempNodeStore& operator=(const TempNodeStore&) = delete;

  // Writes the node's row (NodeID, Lon, Lat, NodeTyp, Edited 0, an empty level list). lookUpFirst edits an existing
  // row; otherwise rows are added until a duplicate key shows up, from which on every row of the
  // store is looked up first. Raises the engine's VbError on other failures.
  void write(const col_IDPoint& node, bool lookUpFirst);
  // The stored row of a node, or nullopt when no shard holds it.
  std::optional<StoredNode> find(double nodeId);
  // The stored rows of many nodes at once (a writer batch's points): one query per shard and
  // chunk of ids instead of one seek per point. Ids no shard holds are missing from the result.
  std::unordered_map<double, StoredNode> findAll(std::vector<double> nodeIds);
  // The table (index NodeID) of a node's shard, made when missing; nullptr for a negative id.
  dao::Recordset* rowsOf(double nodeId) { return table(shardOf(nodeId), true); }
  // Every shard whose file exists, opened (the node roles walk them all).
  std::vector<dao::Database*> existingDatabases();
  // Closes every shard; deletes the files unless keepFiles (master-data mode keeps them), in
  // which case their rows are committed first. Every shard is closed and every file deleted even
  // when one fails; the first failure (a full disk) is raised afterwards.
  void close(bool keepFiles);

 private:
  dao::Recordset* table(int shard, bool create);

  QString mapFolder_;
  SchemaContext& context_;
  std::array<dao::Database, kShards> databases_;
  std::array<dao::Recordset, kShards> tables_;
  bool lookUpFirst_ = false;
};

}  // namespace korvian::mapserver
