/*
 * Runs a producer thread that unpacks the file into a bounded queue, from which take() moves
 * chunks out. mutex_ guards the queue, the end and failure flags and the error text; changed_
 * signals both new data and new room. open() ends an earlier thread before it resets this state,
 * so the reset needs no lock.
 */
#include "mapserver/import/read_ahead.h"

#include <chrono>

namespace korvian::mapserver {

ReadAhead::~ReadAhead() { stop(); }

void ReadAhead::stop() {
  if (!thread_.joinable()) return;
  // The stop request also wakes a thread waiting for room, because that wait is given the stop
  // token; without it join() could block forever.
  thread_.request_stop();
  thread_.join();
}

bool ReadAhead::open(const QString& path) {
  stop();
  chunks_.clear();
  ended_ = false;
  failed_ = false;
  errorText_.clear();
  packedPosition_ = 0;
  if (!input_.open(path)) {
    errorText_ = input_.errorText();
    return false;
  }
  packedSize_ = input_.packedSize();
  thread_ = std::jthread([this](const std::stop_token& stopToken) { unpack(stopToken); });
  return true;
}

void ReadAhead::unpack(const std::stop_token& stopToken) {
  while (!stopToken.stop_requested()) {
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // Read before the lock is taken, so take() is not held up while a slow block is unpacked.
    const qint64 n = input_.read(chunk.data(), kChunk);
    packedPosition_ = input_.packedPosition();
    std::unique_lock lock(mutex_);
    if (n <= 0) {
      if (n < 0) {
        failed_ = true;
        errorText_ = input_.errorText();
      } else {
        ended_ = true;
      }
      changed_.notify_all();
      return;
    }
    chunk.truncate(n);
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
    // Waits while 64 chunks are queued, which is 1 MiB at 16 KiB each.
    changed_.wait(lock, stopToken, [this] { return chunks_.size() < kAhead; });
  }
}

ReadAhead::Take ReadAhead::take(QByteArray& chunk, int waitMs) {
  std::unique_lock lock(mutex_);
  // A thread that has run to its end stays joinable until joined, so the remaining chunks and the
  // final result can still be taken.
  if (!thread_.joinable()) {
    if (errorText_.isEmpty()) errorText_ = QStringLiteral("no file open");
    return Take::Failed;
  }
  changed_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !chunks_.empty() || ended_ || failed_; });
  // Queued chunks go before the flags: data unpacked ahead of an error or the end is delivered
  // first.
  if (!chunks_.empty()) {
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
    changed_.notify_all();
    return Take::Data;
  }
  if (failed_) return Take::Failed;
  return ended_ ? Take::End : Take::NotYet;
}

QString ReadAhead::errorText() const {
  const std::scoped_lock lock(mutex_);
  return errorText_;
}

}  // namespace korvian::mapserver
