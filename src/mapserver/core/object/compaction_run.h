#pragma once

#include "mapserver/core/jobs/scoped_flag.h"
#include "platform/dao/connection/background_compaction.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korvian::mapserver {

class OSMData;

// One compaction run of an object, a file at a time: the file given (the main database, closed
// first, when empty) and, when slot 0 of DBChangeList says a run is due, every queued file.
// Each file is copied on a worker thread; a step starts the next file or waits a moment for the
// running one, so the server answers its clients however large the file is. CompactRun stays
// set while the run lives.
class CompactionRun {
 public:
  // Longest wait of one step for the running file.
  static constexpr int kWaitMs = 2;

  CompactionRun(OSMData& server, QString fileName);
  CompactionRun(const CompactionRun&) = delete;
  CompactionRun& operator=(const CompactionRun&) = delete;

  // Starts the next file or waits a moment for the running one; true when the run has ended.
  bool step();
  // Names of the files left uncompacted.
  const QStringList& failed() const { return failed_; }

 private:
  void start(const QString& path);
  void ended();

  OSMData& server_;
  ScopedFlag running_;
  QString first_;
  bool firstStarted_ = false;
  qsizetype next_ = 1;
  qsizetype queued_ = -1;  // -1: the queue not taken yet
  std::unique_ptr<dao::BackgroundCompaction> compaction_;
  QString compacting_;
  QStringList failed_;
};

}  // namespace korvian::mapserver
