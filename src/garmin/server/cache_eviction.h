#pragma once

#include "common/run/clock.h"
#include "platform/dao/handles/dao.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvian::garmin {

// One map tile (TRE subfile) as the eviction sees it.
struct CacheTile {
  QString name;           // the subfile name, SubLevelCache.Name
  QDateTime lastAccess;   // its last view run; null when never used
  quint8 clearDelete = 0;  // 0 none, 1 in use, 2 to be cleared
  qint64 idFrom = 0;      // NodeID and WayID range of its objects: [idFrom, idTo)
  qint64 idTo = 0;
};

// Ages the rows of tiles nobody has looked at out of the cache, a whole tile at a time.
// A tick evicts only when the previous one is less than 0.003 days (4 min 19 s) ago; rows older
// than 0.05 days (72 min) whose tile was not used for 0.01 days (14 min 24 s) go, at most six
// tiles per tick. Times are those of the Clock.
class CacheEviction {
 public:
  explicit CacheEviction(const Clock& clock) : clock_(clock) {}

  struct Result {
    long long deleted = 0;     // rows deleted from the level tables
    QStringList clearedTiles;  // their readers are to forget their subdivisions
  };

  // One tick on the rows of `mapFile`. `busy` answers whether a view run started meanwhile (it
  // may let events run); the tick then stops between its steps.
  Result tick(dao::Database& cache, const QString& mapFile, std::vector<CacheTile>& tiles,
              const std::function<bool()>& busy);

  // More than this many deleted rows call for a compaction.
  static constexpr long long kCompactAbove = 1000;

 private:
  void markTiles(dao::Database& cache, const QString& mapFile, std::vector<CacheTile>& tiles,
                 const std::function<bool()>& busy, const QDateTime& now);
  long long clearTile(dao::Database& cache, const QString& mapFile, const CacheTile& tile,
                      const std::function<bool()>& busy);

  const Clock& clock_;
  std::optional<QDateTime> previousTick_;
};

}  // namespace korvian::garmin
