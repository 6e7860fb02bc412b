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
  QStringList lines;
  forEachTextLine(path, [&lines](const QString& line) { lines.append(line); });
  return lines;
}

void forEachTextLine(const QString& path, const std::function<void(const QString&)>& line) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = decodeText(file.readAll());
  // Lines end in CR LF, LF or CR; a last line without its end counts too.
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
    line(text.mid(start, i - start));
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  if (start < text.size()) line(text.mid(start));
}

bool writeTextLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
  return file.commit();
}

}  // namespace korvian
