#pragma once

// The outside test data (captures, maps, GPX files) shared by the tests of every folder; the
// build passes its folder as KORVIAN_SHARED_DATA_DIR. Tests skip when a file is missing.

#include <QDir>
#include <QString>

namespace korvian::testing {

// A path below the shared test data folder.
inline QString sharedDataPath(const QString& relative) {
  return QDir(QStringLiteral(KORVIAN_SHARED_DATA_DIR)).filePath(relative);
}

}  // namespace korvian::testing
