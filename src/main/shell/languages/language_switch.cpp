/*
 * Puts a chosen language file in place of the active one and words the message for a switch that
 * failed. The switch reads the new file into memory, copies the active file to the backup and only
 * then overwrites the active file. It returns at the first error, so a later step runs only if the
 * earlier ones succeeded.
 */
#include "main/shell/languages/language_switch.h"

#include "common/files/atomic_file.h"
#include "main/shell/languages/language_file.h"
#include "platform/settings/program_folder.h"

#include <QFile>

#include <cerrno>

namespace korvian {
namespace {

// ENOSPC becomes 61 and every other value 75; a failed read passes no cause and so takes the
// default, which gives 75.
VbError accessError(int systemError = EACCES) {
  if (systemError == ENOSPC) return VbError(61, QStringLiteral("Disk full"));
  return VbError(75, QStringLiteral("Path/File access error"));
}

std::optional<QByteArray> readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

std::optional<VbError> switchLanguageFile(const QString& languageFolder, const QString& caption) {
  const QString source = programPath(languageFolder, caption + QStringLiteral(".lng"));
  if (!QFile::exists(source)) return VbError(53, QStringLiteral("File not found"));
  const std::optional<QByteArray> language = readWhole(source);
  if (!language) return accessError();

  const QString active = programPath(languageFolder, kActiveLanguageFile);
  // Without an active file there is nothing to back up: the switch then creates it, and a backup
  // from before stays as it is.
  if (QFile::exists(active)) {
    const std::optional<QByteArray> previous = readWhole(active);
    if (!previous) return accessError();
    if (!writeFileAtomically(programPath(languageFolder, kPreviousLanguageFile), *previous)) {
      return accessError(errno);
    }
  }
  if (!writeFileAtomically(active, *language)) return accessError(errno);
  return std::nullopt;
}

QString languageSwitchErrorText(const VbError& error, const QString& programName) {
  if (error.number() == 75)
    return QStringLiteral("Please open ") + programName + QStringLiteral(" as Admin!");
  return QStringLiteral("Language setting\r\n") + error.description() + QStringLiteral("(") +
         QString::number(error.number()) + QStringLiteral(")");
}

}  // namespace korvian
