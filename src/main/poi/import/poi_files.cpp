#include "main/poi/import/poi_files.h"

#include "common/text/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvian {

QString findFileAnyCase(const QString& path) {
  const QFileInfo info(path);
  if (info.isFile()) return path;
  const QDir folder = info.dir();
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(name);
  }
  return {};
}

QStringList readTextLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = decodeText(file.readAll());
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
  return file.commit();
}

}  // namespace korvian
