/*
 * Walks through a compaction run as a small state machine: a step first waits for the running
 * file, then starts the first file, then reads the queue's length once and starts its files in
 * turn. A file that fails is noted by name and the run goes on.
 */
#include "mapserver/core/object/compaction_run.h"

#include "mapserver/core/object/osm_data.h"

#include <QFileInfo>

namespace korvian::mapserver {

CompactionRun::CompactionRun(OSMData& server, QString fileName)
    : server_(server), running_(server.CompactRun), first_(std::move(fileName)) {}

bool CompactionRun::step() {
  if (compaction_) {
    if (!compaction_->finished(kWaitMs)) return false;
    ended();
  }
  if (!firstStarted_) {
    firstStarted_ = true;
    if (first_.isEmpty()) {
      server_.OSMDBMain(false);
      first_ = server_.DBFile;
    }
    start(first_);
    return false;
  }
  if (queued_ < 0) {
    if (server_.DBChangeList[0].isEmpty()) return true;
    server_.OSMDBMain(false);
    // Slot 0 is the flag, so three entries mean two files, in slots 1 and 2.
    queued_ = server_.DBChangeList.size() - 1;
  }
  if (next_ > queued_) {
    server_.DBChangeList[0].clear();
    return true;
  }
  server_.setStatusTxt(QStringLiteral("Compact Database %1 of %2").arg(next_).arg(queued_));
  start(server_.DBChangeList[next_++]);
  return false;
}

void CompactionRun::start(const QString& path) {
  if (path.isEmpty()) return;
  compacting_ = QFileInfo(path).fileName();
  compaction_ = server_.startCompaction(path);
  // No compaction and no error means there was nothing to compact, which is not a failure.
  if (!compaction_ && server_.lastCompactError() != 0) failed_ << compacting_;
}

void CompactionRun::ended() {
  if (!server_.endCompaction(*compaction_)) failed_ << compacting_;
  compaction_.reset();
}

}  // namespace korvian::mapserver
