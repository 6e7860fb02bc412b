#pragma once

// The rebuild of the main database's level and street caches from the tile databases
// (OSMData::ReCache): the ways of the levels 1 to 5 of every queued tile, thinned, with their
// streets renumbered in the main database's Streets; a full rebuild (SelfRun) starts from a new
// main database, queues every tile and copies their nodes too. It runs as the object's
// maintenance job, a bounded number of rows per step, and ends with the compaction of the main
// database. CompactRun is set while it lives and cleared however it ends.

#include "mapserver/core/jobs/scoped_flag.h"
#include "mapserver/core/object/compaction_run.h"
#include "platform/dao/handles/dao.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

class ReCacheRun {
 public:
  ReCacheRun(OSMData& server, bool selfRun);
  ReCacheRun(const ReCacheRun&) = delete;
  ReCacheRun& operator=(const ReCacheRun&) = delete;

  // One piece of the run; true when it has ended.
  bool step();
  // The rows read from the tiles' level tables.
  std::int32_t result() const { return rows_; }

 private:
  struct Way {
    bool copy = false;
    QString name;
    QString plz;
    QString flags;
    double threshold = 0;
  };

  bool openTile();
  void openLevel();
  void processRow();
  void copyWay(std::int32_t wayId, std::int32_t lon, std::int32_t lat);
  std::int32_t streetNumber();
  void copyNodes();
  void endTile();
  void fail(const QString& description);

  OSMData& server_;
  ScopedFlag running_;
  bool full_;
  bool ended_ = false;
  qsizetype tiles_ = 0;
  qsizetype tile_ = 0;  // the slot of DBChangeList being read
  int level_ = 0;       // the next level of the tile to open; 0 between tiles
  int current_ = 0;     // the level being read
  QString path_;
  std::optional<dao::Database> tileDb_;
  dao::Recordset levelRows_;
  dao::Recordset mainLevel_;
  std::int32_t rows_ = 0;
  int waysMet_ = 0;
  double lastWay_ = -1;
  Way way_;
  std::optional<CompactionRun> compaction_;
};

}  // namespace korvian::mapserver::routing
