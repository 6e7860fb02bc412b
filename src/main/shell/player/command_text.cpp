/*
 * Decides whether a command text is one program as a whole or a line of words, and splits only the
 * latter.
 */
#include "main/shell/player/command_text.h"

#include <QFileInfo>
#include <QProcess>

namespace korvian {
namespace {

bool isWebAddress(const QString& text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

CommandText splitCommandText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  // This comes before the split, which would break an existing path such as "/opt/my player" at
  // its blank.
  if (isWebAddress(trimmed) || QFileInfo::exists(trimmed)) return {trimmed, {}};
  QStringList words = QProcess::splitCommand(trimmed);
  // Quotes with nothing between them can leave no word, and takeFirst needs one.
  if (words.isEmpty()) return {};
  CommandText command;
  command.program = words.takeFirst();
  command.arguments = std::move(words);
  return command;
}

}  // namespace korvian
