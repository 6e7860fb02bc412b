#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace korvian::dao::detail {

// A lock beside a database file ("<file>.lock", flock), held by every connection of every
// process: shared by shared opens, exclusive by exclusive opens and by compaction. The lock
// file is removed by the last holder.
class SideLock {
 public:
  enum class Mode { Shared, Exclusive };
  enum class Result { Acquired, Busy, Unavailable };
  enum class ByteLock { None, Shared, Exclusive };

  SideLock() = default;
  SideLock(const SideLock&) = delete;
  SideLock& operator=(const SideLock&) = delete;
  SideLock(SideLock&& other) noexcept;
  SideLock& operator=(SideLock&& other) noexcept;
  ~SideLock();

  // Takes the lock without waiting. Busy: another holder conflicts. Unavailable: the lock file
  // cannot be made (read-only folder).
  Result acquire(const QString& databasePath, Mode mode);
  bool held() const { return fd_ >= 0; }
  Mode mode() const { return mode_; }
  void release();
  // Sets this holder's lock on one byte of the lock file without waiting (open file
  // description locks, independent of the whole-file lock); false when another holder's lock
  // conflicts. Always true while no lock file is held.
  bool lockByte(qint64 offset, ByteLock lock);

  static QString lockPathFor(const QString& databasePath);

 private:
  int fd_ = -1;
  Mode mode_ = Mode::Shared;
  QByteArray path_;
};

}  // namespace korvian::dao::detail
