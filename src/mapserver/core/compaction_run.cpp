/*
 * Compacts one or more database files across repeated calls of step(), sharing the server's
 * DBChangeList as its queue. Slot 0 of that list is a flag, not a file, and is cleared at the end
 * of the queue.
 */
#include "mapserver/core/compaction_run.h"

#include "mapserver/core/osm_data.h"

#include <QFileInfo>

namespace korvian::mapserver {

CompactionRun::CompactionRun(OSMData& server, QString fileName)
    : server_(server), running_(server.CompactRun), first_(std::move(fileName)) {}

bool CompactionRun::step() {
  if (next_ == 0) {
    if (first_.isEmpty()) {
      server_.OSMDBMain(false);
      first_ = server_.DBFile;
    }
    compact(first_);
    if (server_.DBChangeList[0].isEmpty()) return true;
    server_.OSMDBMain(false);
    queued_ = server_.DBChangeList.size() - 1;
    ++next_;
  }
  // With two files queued, the first call compacts the given file and slot 1, the second slot 2,
  // and the third clears slot 0 and returns true.
  if (next_ > queued_) {
    server_.DBChangeList[0].clear();
    return true;
  }
  server_.setStatusTxt(QStringLiteral("Compact Database %1 of %2").arg(next_).arg(queued_));
  compact(server_.DBChangeList[next_++]);
  return false;
}

void CompactionRun::compact(const QString& path) {
  if (!path.isEmpty() && !server_.compactFile(path)) failed_ << QFileInfo(path).fileName();
}

}  // namespace korvian::mapserver
