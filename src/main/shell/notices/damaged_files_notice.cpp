#include "main/shell/notices/damaged_files_notice.h"

#include <QDir>

namespace korvian {
namespace {

constexpr int kKeptCopyMessage = 150;
constexpr int kInPlaceMessage = 151;

// The language file's message; the English one when it gives none, as when the language file
// is the damaged file.
QString messageText(const LanguageTexts& texts, int message) {
  const QString text = texts.text(message, kMessageColumn);
  if (!text.isEmpty()) return text;
  return message == kKeptCopyMessage
             ? QStringLiteral("The settings file #1 was damaged; it was kept as #2.")
             : QStringLiteral("The file #1 is damaged; what could not be read does not count.");
}

}  // namespace

QString damagedFilesNotice(const QList<DamagedFile>& files, const LanguageTexts& texts) {
  QStringList lines;
  for (const DamagedFile& file : files) {
    const int message = file.keptCopy.isEmpty() ? kInPlaceMessage : kKeptCopyMessage;
    lines.append(messageText(texts, message)
                     .replace(QStringLiteral("#1"), QDir::toNativeSeparators(file.path))
                     .replace(QStringLiteral("#2"), QDir::toNativeSeparators(file.keptCopy)));
  }
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace korvian
