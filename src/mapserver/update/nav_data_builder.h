#pragma once

// The routing-graph table of a tile database: NavData holds every road point (TypNr strictly
// between 349,000,000 and 490,000,000) whose node two or more road points of the tile use.
// One tile is rebuilt per step and committed whole, so a reader in another process sees the old
// or the new table, never half of it.

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

namespace korvian::mapserver {

class OSMData;

class NavDataBuilder {
 public:
  // files: DBChangeList (slot 0, the compaction marker, is not read).
  NavDataBuilder(OSMData& server, QStringList files);

  // Rebuilds the next tile's table; true when every tile is done.
  bool step();
  // Distinct road nodes met so far (running total over the tiles).
  qint64 newNodes() const { return newNodes_; }

 private:
  void rebuild(const QString& file);

  OSMData& server_;
  QStringList files_;
  qsizetype next_ = 1;
  qint64 newNodes_ = 0;
};

// The rebuild of one tile database's table (the builder's step, usable on its own).
qint64 RebuildNavData(dao::Database& tile);

}  // namespace korvian::mapserver
