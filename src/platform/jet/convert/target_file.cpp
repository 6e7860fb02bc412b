/*
 * Puts a finished file under its target name in a fixed order: sync the content, make the name,
 * then sync the target's folder so that the new name is on disk too.
 */
#include "platform/jet/convert/target_file.h"

#include "common/files/disk_sync.h"
#include "platform/jet/convert/jet_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korvian::jet {
namespace {

void syncPath(const QString& path) {
  if (!syncPathToDisk(path)) {
    throw JetError(QStringLiteral("cannot sync %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
}

}  // namespace

// rename() takes the name built away, while link() adds a second name and leaves built in place.
// Both need the two paths on one file system.
void placeFinishedFile(const QString& built, const QString& target, bool replace) {
  syncPath(built);
  const QByteArray from = QFile::encodeName(built);
  const QByteArray to = QFile::encodeName(target);
  // link() refuses an existing target, so a file that appeared meanwhile is never replaced.
  const int rc = replace ? ::rename(from.constData(), to.constData()) : ::link(from.constData(), to.constData());
  if (rc != 0) {
    // Saved at once, since later calls may change errno.
    const int error = errno;
    if (error == EEXIST) throw JetError(QStringLiteral("the target file exists"));
    throw JetError(QStringLiteral("cannot write the target file: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
  }
  syncPath(QFileInfo(target).absolutePath());
}

}  // namespace korvian::jet
