/*
 * Splits path texts at their last separator and checks them against the system's length limit,
 * working on the text alone without looking at the disk.
 */
#include "common/files/path_functions.h"

#include <QDir>

#include <climits>

#include <algorithm>

namespace korvian {
namespace {

qsizetype lastSeparator(const QString& pfad) {
  // lastIndexOf gives -1 for a missing character, so the result is negative only if neither
  // occurs. In "C:\a/b\c.ini" it is max(4, 6) = 6.
  return std::max(pfad.lastIndexOf(QLatin1Char('/')), pfad.lastIndexOf(QLatin1Char('\\')));
}

}  // namespace

QString NurDateiname(const QString& pfad) {
  const qsizetype separator = lastSeparator(pfad);
  return separator < 0 ? pfad : pfad.mid(separator + 1);
}

qsizetype maxPathBytes() { return PATH_MAX - 1; }

QString pathLengthError(const QString& name, const QString& path) {
  // A character takes one UTF-8 byte at least: a longer text need not be converted to know.
  if (path.size() <= maxPathBytes() && path.toUtf8().size() <= maxPathBytes()) return {};
  return QStringLiteral("%1 is longer than the system takes (%2 bytes at most)")
      .arg(name)
      .arg(maxPathBytes());
}

QString baseFolderError(const QString& folder) {
  // Checked first, so that an overlong relative folder is not quoted whole in the message below.
  if (QString tooLong = pathLengthError(QStringLiteral("AktDir"), folder); !tooLong.isEmpty()) {
    return tooLong;
  }
  if (folder.isEmpty() || QDir::isAbsolutePath(folder)) return {};
  return QStringLiteral("AktDir must be an absolute folder, not \"%1\"").arg(folder);
}

QString SystemAPI::NurPfad(const QString& pfad) {
  const qsizetype separator = lastSeparator(pfad);
  return separator < 0 ? pfad : pfad.left(separator + 1);
}

}  // namespace korvian
