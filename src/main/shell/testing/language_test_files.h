#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korvian::testing {

// The language files shipped in the program folder template.
inline const QString kTemplateLanguageFolder =
    QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language");

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace korvian::testing
