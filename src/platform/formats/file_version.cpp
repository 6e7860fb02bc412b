/*
 * Gives the version and description of a program file as text, with the number padding done by
 * Format patterns. Both file functions load the resource by themselves and fall back to an empty
 * string when the file, the fixed block or the translation is missing.
 */
#include "platform/formats/file_version.h"

#include "common/vb/vb_format.h"
#include "platform/formats/pe_version_resource.h"

namespace korvian::SystemAPI {

QString versionsText(std::uint32_t versionMS, std::uint32_t versionLS) {
  const QString text = QString::number(versionMS >> 16) + QLatin1Char('.') +
                       Format(versionMS & 0xFFFFu, QStringLiteral("00")) + QLatin1Char('.');
  // Both halves are judged as one signed number: 0x00050019 is positive and gives "05.25", 0 gives
  // "0000", and a set top bit leads to the signed form as well.
  const auto niedrig = static_cast<std::int32_t>(versionLS);
  if (niedrig <= 0) {
    return text + Format(niedrig, QStringLiteral("0000"));
  }
  return text + Format(versionLS >> 16, QStringLiteral("00")) + QLatin1Char('.') +
         Format(versionLS & 0xFFFFu, QStringLiteral("00"));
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
  // Four hex digits each for language and code page, so 0x0409 and 0x04B0 give "040904b0"; case is
  // ignored when matching it against the tables.
  const QString schluessel = QStringLiteral("%1%2")
                                 .arg(sprache, 4, 16, QLatin1Char('0'))
                                 .arg(codeseite, 4, 16, QLatin1Char('0'));
  for (const VersionsTexte& tabelle : ressource->texte) {
    // Tables of other languages are passed over, so without a match the result is empty even if
    // one of them has a description.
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
