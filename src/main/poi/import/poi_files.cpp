#include "main/poi/import/poi_files.h"

#include "common/text/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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
  forEachDecodedLine(file.readAll(), line);
}

void forEachDecodedLine(const QByteArray& bytes, const std::function<void(const QString&)>& line) {
  // A leading byte-order mark is valid UTF-8 itself; decodeText drops it, and with it a second
  // one right behind it (QString::fromUtf8 drops a leading one), while a later line keeps its
  // U+FEFF.
  const bool utf8 = isValidUtf8(bytes);
  const qsizetype begin = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  QStringDecoder laterLine(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const auto decoded = [&](qsizetype start, qsizetype end) {
    const QByteArray piece = QByteArray::fromRawData(bytes.constData() + start, end - start);
    if (!utf8) return decodeWindows1252(piece);
    return start == begin ? QString::fromUtf8(piece) : QString(laterLine.decode(piece));
  };
  // Line ends are single bytes in both encodings and never part of a UTF-8 sequence.
  qsizetype start = begin;
  for (qsizetype i = begin; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') continue;
    line(decoded(start, i));
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) line(decoded(start, bytes.size()));
}

bool writeTextLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
  return file.commit();
}

}  // namespace korvian
