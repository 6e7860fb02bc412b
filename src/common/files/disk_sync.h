#pragma once

#include <QString>

#include <functional>

namespace korvian {

// Forces what was written to the file or folder open at fd onto the disk (fsync): 0, or -1 with
// errno set. Every sync that a file's safety across a power cut rests on goes through here.
int syncToDisk(int fd);

// The same for the file or folder at path: false, with errno set, when it cannot be opened or
// synced.
bool syncPathToDisk(const QString& path);

namespace detail {

// Called with the descriptor of each successful syncToDisk of the process (empty: nothing is
// called). Tests note there what a power cut would keep.
void setDiskSyncWatch(std::function<void(int fd)> watch);

}  // namespace detail

}  // namespace korvian
