#pragma once

// The temporary node database of an import: node coordinates and road-node kinds live on disk in
// one file, NodesTmp0.mdb, keyed by node id, so the import's memory does not grow with the file
// and its cost does not depend on how far the ids spread. Any id is stored, negative ones (new
// objects of an editor's file) too. The file is opened (or made) when first needed; a look-up
// without the file finds nothing. Ids are written in any order; OSM files bring them ascending,
// which appends to the index.

#include "mapserver/core/records/map_objects.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {

struct SchemaContext;

class TempNodeStore {
 public:
  // The store's file in the map folder.
  static QString file(const QString& mapFolder);

  // What a node row holds for the ways.
  struct StoredNode {
    std::int32_t lon = 0;
    std::int32_t lat = 0;
    std::int32_t nodeTyp = 0;
  };

  // context: the table maker's (its import workspace opens the file).
  TempNodeStore(const QString& mapFolder, SchemaContext& context);
  ~TempNodeStore();
  TempNodeStore(const TempNodeStore&) = delete;
  TempNodeStore& operator=(const TempNodeStore&) = delete;

  // Writes the node's row (NodeID, Lon, Lat, NodeTyp, Edited 0, an empty level list). lookUpFirst
  // edits an existing row; otherwise rows are added until a duplicate key shows up, from which on
  // every row of the store is looked up first: a node written twice keeps its last row. Raises
  // the engine's VbError on other failures.
  void write(const col_IDPoint& node, bool lookUpFirst);
  // The stored row of a node, or nullopt when the store does not hold it.
  std::optional<StoredNode> find(double nodeId);
  // The stored rows of many nodes at once (a writer batch's points): one query per chunk of ids
  // instead of one seek per point. Ids the store does not hold are missing from the result.
  std::unordered_map<double, StoredNode> findAll(std::vector<double> nodeIds);
  // The table (index NodeID), its file made when missing.
  dao::Recordset& rows() { return *table(true); }
  // The database when its file exists, opened (the node roles walk it); none otherwise.
  std::vector<dao::Database*> existingDatabases();
  // Closes the file and deletes it unless keepFiles (master-data mode keeps it), in which case its
  // rows are committed first. The file is closed and deleted even when closing fails; the
  // failure (a full disk) is raised afterwards.
  void close(bool keepFiles);

 private:
  dao::Recordset* table(bool create);

  QString file_;
  SchemaContext& context_;
  dao::Database database_;
  dao::Recordset table_;
  bool lookUpFirst_ = false;
};

}  // namespace korvian::mapserver
