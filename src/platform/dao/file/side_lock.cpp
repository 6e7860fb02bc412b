/*
 * Guards a database file through a flock on a second file next to it. The descriptor is the lock:
 * acquire stores it only once the path is known to name the locked file, lockByte sets byte locks
 * on the same descriptor, and release, also run by the destructor and before a new acquire, gives
 * everything back.
 */
#include "platform/dao/file/side_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvian::dao::detail {

SideLock::SideLock(SideLock&& other) noexcept : fd_(other.fd_), mode_(other.mode_), path_(std::move(other.path_)) {
  // Leaves the source without a descriptor, so that its destructor does not release the lock that
  // moved here.
  other.fd_ = -1;
}

SideLock& SideLock::operator=(SideLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    mode_ = other.mode_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

SideLock::~SideLock() { release(); }

QString SideLock::lockPathFor(const QString& databasePath) { return databasePath + QStringLiteral(".lock"); }

SideLock::Result SideLock::acquire(const QString& databasePath, Mode mode) {
  release();
  const QByteArray path = QFile::encodeName(lockPathFor(databasePath));
  // The last holder unlinks the file while holding it exclusively; a lock taken on such an
  // unlinked file is worthless, so check that the path still names the locked file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      ::close(fd);
      return Result::Busy;
    }
    struct stat opened {};
    struct stat named {};
    // If another holder unlinked the file between open and flock, the path now names nothing or a
    // new inode; the loop then starts again with a fresh open.
    if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev) {
      fd_ = fd;
      mode_ = mode;
      path_ = path;
      return Result::Acquired;
    }
    ::close(fd);
  }
  return Result::Busy;
}

bool SideLock::lockByte(qint64 offset, ByteLock lock) {
  if (fd_ < 0) return true;
  // The braces zero l_pid, which F_OFD_SETLK requires to be 0.
  struct flock range {};
  range.l_type = lock == ByteLock::Exclusive ? F_WRLCK : lock == ByteLock::Shared ? F_RDLCK : F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(offset);
  range.l_len = 1;
  return ::fcntl(fd_, F_OFD_SETLK, &range) == 0;
}

void SideLock::release() {
  if (fd_ < 0) return;
  // The upgrade to exclusive succeeds only if no other descriptor holds the lock. The unlink comes
  // before the close, while the lock still covers it.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::unlink(path_.constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace korvian::dao::detail
