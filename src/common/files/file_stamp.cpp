/*
 * Takes a regular file's identity, size and modification time from one stat call and compares two
 * such stamps member by member.
 */
#include "common/files/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

namespace korvian {

bool FileStamp::operator==(const FileStamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileStamp> fileStamp(const QString& path) {
  struct stat status {};
  // stat follows symbolic links, so a link gets the stamp of its target.
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

}  // namespace korvian
