/*
 * Builds one message per damaged file, joined by CRLF; an empty list gives an empty string.
 */
#include "main/shell/damaged_files_notice.h"

#include <QDir>

namespace korvian {
namespace {

constexpr int kKeptCopyMessage = 150;
constexpr int kInPlaceMessage = 151;

}  // namespace

QString damagedFilesNotice(const QList<DamagedFile>& files, const LanguageTexts& texts) {
  QStringList lines;
  for (const DamagedFile& file : files) {
    // An empty keptCopy selects message 151, otherwise 150 is used, where #2 can name the copy.
    const int message = file.keptCopy.isEmpty() ? kInPlaceMessage : kKeptCopyMessage;
    lines.append(texts.text(message, kMessageColumn)
                     .replace(QStringLiteral("#1"), QDir::toNativeSeparators(file.path))
                     .replace(QStringLiteral("#2"), QDir::toNativeSeparators(file.keptCopy)));
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace korvian
