/*
 * Turns the version resource of a program file into text. The two file functions each read the
 * resource anew through versionsRessourceLesen and give an empty string as soon as a part they
 * need is missing. The version numbers then pass through versionsText, while the description is
 * looked up in the string table that belongs to the first translation.
 */
#include "platform/file_version.h"

#include "platform/pe_version_resource.h"

namespace korvian::SystemAPI {
namespace {

QString zweistellig(std::uint32_t zahl) { return QStringLiteral("%1").arg(zahl, 2, 10, QLatin1Char('0')); }

// A signed number with at least four digits, the sign before them ("0000", "-2147418112").
QString vierstellig(std::int32_t zahl) {
  // Widened to 64 bits before std::abs, because -2147483648 has no positive counterpart in 32
  // bits. The sign stays out of the padding, so -5 becomes "-0005".
  const QString ziffern = QStringLiteral("%1").arg(std::abs(static_cast<std::int64_t>(zahl)), 4, 10,
                                                   QLatin1Char('0'));
  return zahl < 0 ? QLatin1Char('-') + ziffern : ziffern;
}

}  // namespace

QString versionsText(std::uint32_t versionMS, std::uint32_t versionLS) {
  QString text = QString::number(versionMS >> 16) + QLatin1Char('.') +
                 zweistellig(versionMS & 0xFFFFu) + QLatin1Char('.');
  // The sign is that of the whole low word pair, so a build of 0x8000 or more takes this branch
  // too: 0x80000000 gives "-2147483648" instead of build and revision.
  const auto niedrig = static_cast<std::int32_t>(versionLS);
  if (niedrig <= 0) {
    return text + vierstellig(niedrig);
  }
  return text + zweistellig(versionLS >> 16) + QLatin1Char('.') + zweistellig(versionLS & 0xFFFFu);
}

QString DateiVersion(const QString& datei) {
  if (datei.isEmpty()) {
    return {};
  }
  const std::optional<VersionsRessource> ressource = versionsRessourceLesen(datei);
  if (!ressource || !ressource->hatFestenBlock) {
    return {};
  }
  return versionsText(ressource->dateiVersionMS, ressource->dateiVersionLS);
}

QString DateiBeschreibung(const QString& datei) {
  if (datei.isEmpty()) {
    return {};
  }
  const std::optional<VersionsRessource> ressource = versionsRessourceLesen(datei);
  if (!ressource || ressource->uebersetzungen.isEmpty()) {
    return {};
  }
  const auto [sprache, codeseite] = ressource->uebersetzungen.front();
  // Language 0x0407 with code page 0x04E4 gives "040704e4". The hex digits come out in lower case,
  // while a file may store its key as "040704E4", so the comparison below ignores case.
  const QString schluessel = QStringLiteral("%1%2")
                                 .arg(sprache, 4, 16, QLatin1Char('0'))
                                 .arg(codeseite, 4, 16, QLatin1Char('0'));
  for (const VersionsTexte& tabelle : ressource->texte) {
    if (tabelle.schluessel.compare(schluessel, Qt::CaseInsensitive) != 0) continue;
    for (const auto& [name, wert] : tabelle.werte) {
      if (name.compare(QLatin1String("FileDescription"), Qt::CaseInsensitive) == 0) {
        return wert;
      }
    }
  }
  return {};
}

}  // namespace korvian::SystemAPI
