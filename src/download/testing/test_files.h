#pragma once

#include <QByteArray>
#include <QString>

namespace korvian::testing {

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes the bytes, creating missing folders; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace korvian::testing
