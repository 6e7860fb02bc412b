/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target. Both public
 * functions go through replaceFile and differ in how the mode is chosen. The order is fixed: set
 * the mode, write, sync, close, rename, sync the folder. A failure before the rename returns
 * early, and the TemporaryFile destructor then cleans up while keeping errno for the caller. A
 * step watch is called between the stages.
 */
#include "common/files/atomic_file.h"

#include "common/files/atomic_write_steps.h"
#include "common/files/disk_sync.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace korvian {
namespace {

// Allocated once and never deleted, so writes during program exit still find it.
std::function<void(detail::AtomicWriteStep)>& stepWatch() {
  static auto* watch = new std::function<void(detail::AtomicWriteStep)>;
  return *watch;
}

void reached(detail::AtomicWriteStep step) {
  if (stepWatch()) stepWatch()(step);
}

// Closes and removes the temporary file unless released.
class TemporaryFile {
 public:
  explicit TemporaryFile(QByteArray pattern) : name_(std::move(pattern)) {
    // mkstemp replaces the X's in name_ itself, so name() afterwards gives the real file name.
    fd_ = ::mkstemp(name_.data());
  }
  ~TemporaryFile() {
    // close and unlink may overwrite errno, which has to report the step that failed.
    const int savedErrno = errno;
    if (fd_ >= 0) {
      ::close(fd_);
    }
    if (!released_) {
      ::unlink(name_.constData());
    }
    errno = savedErrno;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const char* name() const { return name_.constData(); }
  bool close() {
    const int result = ::close(fd_);
    // Reset even when close fails, so the destructor does not close a number that may by then
    // belong to another file.
    fd_ = -1;
    return result == 0;
  }
  void release() { released_ = true; }

 private:
  QByteArray name_;
  int fd_ = -1;
  bool released_ = false;
};

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than offered: of 10000, 4096 may go first, and the loop continues
    // with the remaining 5904.
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

bool replaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode,
                 bool keepExistingMode) {
  const QFileInfo info(path);
  // A rename onto the link would replace the link itself, so the target's own path and folder are
  // used from here on.
  const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
  const QByteArray targetName = QFile::encodeName(target);
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

  mode_t mode = newFileMode;
  struct stat existing {};
  if (::stat(targetName.constData(), &existing) == 0) {
    // A file we may not write stays as it is, even though the folder would allow the rename.
    if (::access(targetName.constData(), W_OK) != 0) {
      return false;
    }
    if (keepExistingMode) {
      // Drops the file type bits of st_mode and keeps the permission, setuid, setgid and sticky
      // bits.
      mode = existing.st_mode & 07777;
    }
  }

  TemporaryFile temporary(folder + "/." + QFile::encodeName(QFileInfo(target).fileName()) +
                          ".XXXXXX");
  if (temporary.fd() < 0) {
    return false;
  }
  // fchmod ignores the umask, so the file gets exactly this mode, and gets it before it holds any
  // bytes.
  if (::fchmod(temporary.fd(), mode) != 0 || !writeAll(temporary.fd(), bytes)) {
    return false;
  }
  reached(detail::AtomicWriteStep::Written);
  // Must come before the rename; otherwise a power cut could leave the new name pointing to
  // contents that never reached the disk.
  if (syncToDisk(temporary.fd()) != 0 || !temporary.close()) {
    return false;
  }
  reached(detail::AtomicWriteStep::Synced);
  if (::rename(temporary.name(), targetName.constData()) != 0) {
    return false;
  }
  temporary.release();
  reached(detail::AtomicWriteStep::Placed);
  // Makes the rename itself last. The new file is already in place, so the result does not depend
  // on this sync.
  syncPathToDisk(QFile::decodeName(folder));
  return true;
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t newFileMode) {
  return replaceFile(path, bytes, newFileMode, true);
}

bool writePrivateFileAtomically(const QString& path, const QByteArray& bytes) {
  return replaceFile(path, bytes, 0600, false);
}

namespace detail {

void setAtomicWriteStepWatch(std::function<void(AtomicWriteStep)> watch) { stepWatch() = std::move(watch); }

}  // namespace detail

}  // namespace korvian
