/*
 * Wraps fsync for descriptors and paths, and tells an optional watch about syncs that succeeded.
 */
#include "common/files/disk_sync.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvian {
namespace {

std::function<void(int)>& syncWatch() {
  static auto* watch = new std::function<void(int)>;
  return *watch;
}

}  // namespace

int syncToDisk(int fd) {
  const int rc = ::fsync(fd);
  if (rc == 0 && syncWatch()) syncWatch()(fd);
  return rc;
}

bool syncPathToDisk(const QString& path) {
  // Read-only access is enough for fsync and also lets a folder be opened.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = syncToDisk(fd) == 0;
  // close may change errno, so the reason of a failed sync is saved across it.
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

namespace detail {

void setDiskSyncWatch(std::function<void(int fd)> watch) { syncWatch() = std::move(watch); }

}  // namespace detail

}  // namespace korvian
