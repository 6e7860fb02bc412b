/*
 * Asks Qt for the canonical path, which is empty for a missing file, and then cleans the absolute
 * one.
 */
#include "platform/dao/connection/database_path.h"

#include <QDir>
#include <QFileInfo>

namespace korvian::dao {

QString canonicalDatabasePath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace korvian::dao
