/*
 * Reads and writes whole files for tests; an unreadable file and an empty one look the same to
 * readAll.
 */
#include "download/testing/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian::testing {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // Opening truncates an existing file, so no old bytes remain.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace korvian::testing
