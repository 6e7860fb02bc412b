#pragma once

#include "mapserver/core/scoped_flag.h"

#include <QString>
#include <QStringList>

namespace korvian::mapserver {

class OSMData;

// One compaction run of an object, a file per step: the file given (the main database, closed
// first, when empty) and, when slot 0 of DBChangeList says a run is due, every queued file.
// CompactRun stays set while the run lives.
class CompactionRun {
 public:
  CompactionRun(OSMData& server, QString fileName);
  CompactionRun(const CompactionRun&) = delete;
  CompactionRun& operator=(const CompactionRun&) = delete;

  // Compacts the next file; true when the run has ended.
  bool step();
  // Names of the files left uncompacted.
  const QStringList& failed() const { return failed_; }

 private:
  void compact(const QString& path);

  OSMData& server_;
  ScopedFlag running_;
  QString first_;
  qsizetype next_ = 0;  // 0: the file given; then the queue's slots
  qsizetype queued_ = 0;
  QStringList failed_;
};

}  // namespace korvian::mapserver
