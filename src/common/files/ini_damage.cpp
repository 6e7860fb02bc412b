/*
 * Judges whether an INI file is damaged: the file check first rules out folders, oversized files
 * and files that do not open, then passes the bytes to a line-by-line check. A damaged result is
 * reported with the path.
 */
#include "common/files/ini_damage.h"

#include "common/files/damaged_files.h"
#include "common/text/text_encoding.h"

#include <QFile>
#include <QFileInfo>

namespace korvian {
namespace {

constexpr qint64 kLargestSettingsFile = 16 * 1024 * 1024;

bool lineIsWhole(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  // The position must be above 0: "a=1" gives 1 and passes, "=1" gives 0 and fails.
  return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') ||
         (line.startsWith(u'[') && line.endsWith(u']')) || line.indexOf(u'=') > 0;
}

}  // namespace

bool iniBytesDamaged(const QByteArray& bytes) {
  const bool utf16 = isUtf16Le(bytes);
  // ASCII characters in UTF-16LE carry zero bytes, so raw NULs count only for other encodings.
  if (!utf16 && bytes.contains('\0')) return true;
  const QString text = utf16 ? decodeUtf16Le(bytes) : decodeText(bytes);
  if (text.contains(QChar(0))) return true;
  for (const QString& line : text.split(u'\n')) {
    if (!lineIsWhole(line)) return true;
  }
  return false;
}

bool checkIniFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  QFile file(path);
  bool damaged = !info.isFile() || info.size() > kLargestSettingsFile ||
                 !file.open(QIODevice::ReadOnly);
  if (!damaged) {
    const QByteArray bytes = file.readAll();
    damaged = file.error() != QFileDevice::NoError || iniBytesDamaged(bytes);
  }
  if (damaged) reportDamagedFile(path);
  return damaged;
}

}  // namespace korvian
