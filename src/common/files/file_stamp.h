#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>
#include <time.h>

namespace korvian {

// What identifies one state of a regular file on disk: a cached parse of the file is valid
// while the stamp is unchanged.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileStamp& other) const;
};

// The stamp of the regular file at path; nullopt when it is missing or not a regular file.
std::optional<FileStamp> fileStamp(const QString& path);

}  // namespace korvian
