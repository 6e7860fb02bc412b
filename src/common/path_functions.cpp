/*
 * Splits paths at the last slash or backslash and words the error for a folder that is not
 * absolute.
 */
#include "common/path_functions.h"

#include <QDir>

#include <algorithm>

namespace korvian {
namespace {

// Gives -1 when the path has neither separator.
qsizetype lastSeparator(const QString& pfad) {
  return std::max(pfad.lastIndexOf(QLatin1Char('/')), pfad.lastIndexOf(QLatin1Char('\\')));
}

}  // namespace

QString NurDateiname(const QString& pfad) {
  const qsizetype separator = lastSeparator(pfad);
  return separator < 0 ? pfad : pfad.mid(separator + 1);
}

// An empty result means no error, and an empty folder passes too.
QString relativeFolderError(const QString& folder) {
  if (folder.isEmpty() || QDir::isAbsolutePath(folder)) return {};
  return QStringLiteral("AktDir must be an absolute folder, not \"%1\"").arg(folder);
}

// Keeps the separator; a path without one comes back whole, as in NurDateiname.
QString SystemAPI::NurPfad(const QString& pfad) {
  const qsizetype separator = lastSeparator(pfad);
  return separator < 0 ? pfad : pfad.left(separator + 1);
}

}  // namespace korvian
