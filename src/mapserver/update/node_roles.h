#pragma once

// Node roles after an update: for every node of the temporary node databases whose roles are not
// yet recorded (Edited 0 and an empty level list), where the map databases hold it. The level
// list names the level of its per-level node table first, then every level whose way table holds
// it; POI, City and OSMData say whether its tile's POIs, its tile's node tables or the main
// database's low levels hold it. Nothing calls this yet: it is offered for the master data,
// whose temporary node databases stay after the import. The way tables carry no index by node,
// so a node is looked up in them by query.

#include "platform/dao/handles/dao.h"

#include <QString>

#include <functional>
#include <vector>

namespace korvian::mapserver {

struct NodeRoleDatabases {
  // An existing tile database by name, or nullptr.
  std::function<dao::Database*(const QString& tileName)> existingTile;
  dao::Database* main = nullptr;  // the main database while it is open
};

struct NodeRoles {
  bool POI = false;
  bool City = false;
  bool OSMData = false;
  QString LevelTxt;  // two-digit levels separated by single spaces
};

// The roles of one node of the tile tabName. waysTxt: the ways through it (a node on a way is no
// POI and no place). The flags are only ever set; the level list is replaced by the level of a
// node table, else extended. A missing tile database leaves the roles as they are.
void FindNodeLevel(const NodeRoleDatabases& databases, const QString& tabName, double nodeId, const QString& waysTxt,
                   NodeRoles& roles);

// Records the roles of every selected row of the given temporary node databases (closed ones
// are skipped) and returns the rows handled; progress hears the running count after each row.
// A node on at most one way is done (Edited 1); one on more ways is selected again while its
// level list stays empty. A failure is written to the error log through logError and the work
// goes on.
qint64 FindNodeSub(const std::vector<dao::Database*>& nodeDatabases, const NodeRoleDatabases& databases,
                   const std::function<void(qint64 count)>& progress,
                   const std::function<void(const QString&)>& logError);

}  // namespace korvian::mapserver
