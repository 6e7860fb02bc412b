/*
 * Chains sync, rename and folder sync, stopping at the first failure so that errno still names its
 * cause.
 */
#include "common/files/durable_replace.h"

#include "common/files/disk_sync.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace korvian {

bool replaceFileDurably(const QString& from, const QString& to) {
  if (!syncPathToDisk(from)) return false;
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
  return syncPathToDisk(QFileInfo(to).absolutePath());
}

}  // namespace korvian
