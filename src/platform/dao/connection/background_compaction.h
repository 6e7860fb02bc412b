#pragma once

// A compaction in place on a worker thread
// ========================================
// DBEngine::CompactInPlace holds the caller's thread for as long as the copy takes, which grows
// with the file. A BackgroundCompaction does the same on a thread of its own, through a
// connection of its own, while the caller's event loop runs on. An open of the file in this
// process meanwhile waits for the compaction to end (as it would have waited behind the call),
// so nobody gets a handle on the file that is about to be replaced.

#include <QString>

#include <future>
#include <memory>

namespace korvian::dao {

class BackgroundCompaction {
 public:
  // Starts compacting the closed file path (a file without password). Refused at once, with the
  // engine's error raised, while a handle of this process holds the file.
  explicit BackgroundCompaction(const QString& path);
  // Waits for the worker.
  ~BackgroundCompaction();
  BackgroundCompaction(const BackgroundCompaction&) = delete;
  BackgroundCompaction& operator=(const BackgroundCompaction&) = delete;

  // Whether the compaction has ended, waiting at most waitMs for it.
  bool finished(int waitMs = 0) const;
  // Waits for the end; raises the engine's error when the compaction failed (the file then
  // stays as it was).
  void result();

  // Waits for a compaction of path running in this process to end (nothing when none runs).
  static void waitFor(const QString& path);

 private:
  QString key_;
  std::future<void> done_;
};

}  // namespace korvian::dao
