#pragma once

#include <QString>

namespace korvian {

// Gives the finished file at `from` the name `to` so that a power cut afterwards finds it there,
// whole: its contents are forced onto the disk first, then it is renamed over `to` in one step
// (a file there is replaced), then the folder of `to` is synced, without which the rename itself
// may be lost at a cut. Both names must lie on one file system. False, with errno set, when a
// step fails: until the rename `to` stays as it was; a failed sync of the folder after it leaves
// the file in place, its name perhaps not yet on the disk.
bool replaceFileDurably(const QString& from, const QString& to);

}  // namespace korvian
