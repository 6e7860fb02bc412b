#pragma once

// A file unpacked ahead of its reader
// ===================================
// bzip2 unpacks a whole block (up to 900 kB) before it hands out its first byte, so a read of a
// few kilobytes may take tens of milliseconds. A ReadAhead unpacks the file on a thread of its
// own, at most kAhead chunks ahead of the reader; the reader takes what is ready and, when
// nothing is, waits a moment and comes back later, so the thread that reads serves its other
// work meanwhile. The thread touches nothing but the file and the queue.

#include "platform/stream/compressed_file_reader.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace korvian::mapserver {

class ReadAhead {
 public:
  // Unpacked bytes per chunk, and the most chunks held ahead.
  static constexpr qint64 kChunk = 16 * 1024;
  static constexpr std::size_t kAhead = 64;

  // What take() found.
  enum class Take { Data, NotYet, End, Failed };

  ReadAhead() = default;
  // Stops the thread: a read it has begun ends first.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Opens the file and starts unpacking; false with errorText() when it cannot be opened.
  bool open(const QString& path);
  // The next chunk into chunk (Data), waiting at most waitMs for one; End after the last; Failed
  // with errorText() when the file could not be read on.
  Take take(QByteArray& chunk, int waitMs);
  QString errorText() const;
  // Packed bytes the thread has consumed, and the packed file's size.
  qint64 packedPosition() const { return packedPosition_.load(); }
  qint64 packedSize() const { return packedSize_; }

 private:
  void unpack(const std::stop_token& stop);
  void stop();

  CompressedFileReader input_;
  qint64 packedSize_ = 0;
  std::atomic<qint64> packedPosition_{0};
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<QByteArray> chunks_;
  bool ended_ = false;
  bool failed_ = false;
  QString errorText_;
  std::jthread thread_;
};

}  // namespace korvian::mapserver
