#pragma once

// The routing-graph table of a tile database: NavData holds every road point (TypNr strictly
// between 349,000,000 and 490,000,000) whose node two or more road points of the tile use.
// A tile is rebuilt in steps of a bounded number of road points, all inside one transaction of
// the builder's own workspace that is committed when the tile is done, so a reader in another
// process sees the old or the new table, never half of it, and the server answers its other
// clients between the steps.

#include "platform/dao/handles/dao.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korvian::mapserver {

class OSMData;

// The rebuild of one tile database's table, a bounded number of road points per step.
class NavDataRebuild {
 public:
  // Road points copied per step.
  static constexpr int kPointsPerStep = 150;

  // Empties the tile's table; the steps fill it again.
  explicit NavDataRebuild(dao::Database& tile);
  NavDataRebuild(const NavDataRebuild&) = delete;
  NavDataRebuild& operator=(const NavDataRebuild&) = delete;

  // Copies the next road points; true once the table is complete.
  bool step();
  // Distinct road nodes met so far.
  qint64 newNodes() const { return newNodes_; }

 private:
  void copy(const dao::Recordset& row);
  void complete();

  dao::Database& tile_;
  dao::Recordset nav_;
  std::optional<dao::Recordset> rows_;
  int level_ = 0;
  qint64 newNodes_ = 0;
  bool done_ = false;
};

class NavDataBuilder {
 public:
  // files: DBChangeList (slot 0, the compaction marker, is not read).
  NavDataBuilder(OSMData& server, QStringList files);
  ~NavDataBuilder();
  NavDataBuilder(const NavDataBuilder&) = delete;
  NavDataBuilder& operator=(const NavDataBuilder&) = delete;

  // Does the next step of the current tile, or starts the next tile; true when every tile is done.
  bool step();
  // Distinct road nodes met so far (running total over the tiles).
  qint64 newNodes() const { return newNodes_; }

 private:
  // The tile being rebuilt: its file, open in a workspace of its own inside a transaction.
  struct Tile {
    dao::Workspace workspace;
    dao::Database db;
    std::unique_ptr<NavDataRebuild> rebuild;
  };

  void startTile(const QString& file);
  // Ends the current tile: committed when it is complete, otherwise rolled back.
  void endTile(bool commit);
  void failed(const VbError& error);
  void showProgress();

  OSMData& server_;
  QStringList files_;
  qsizetype next_ = 1;
  qsizetype current_ = 0;
  qint64 newNodes_ = 0;
  std::optional<Tile> tile_;
};

}  // namespace korvian::mapserver
