#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace korvian {

// Replaces the file at path with bytes without ever leaving it half-written: the bytes go to a
// temporary file in the same folder, which is flushed to disk and renamed over the original.
// An existing file keeps its mode; a new one gets newFileMode. A symbolic link is followed, so
// the link stays and its target is replaced. Returns false (and leaves the file as it was, with
// errno set) on failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, mode_t newFileMode = 0644);

// The same for a file that holds secrets: it always ends up with mode 0600, whatever mode an
// existing file had.
bool writePrivateFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace korvian
