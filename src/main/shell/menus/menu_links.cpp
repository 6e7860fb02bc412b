/*
 * Chooses the address behind a menu item: the stored value is tried first and the caller's
 * fallback second, both held to the same test, so a caller gets a trimmed web address or an empty
 * string.
 */
#include "main/shell/menus/menu_links.h"

#include "common/files/ini_file.h"
#include "platform/settings/program_folder.h"

#include <QUrl>

namespace korvian {

bool isWebAddress(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // The scheme alone is not enough: "http:page" parses as a URL with no host.
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

QString menuLinkAddress(const QString& programFolder, const QString& linkKey, const QString& fallback) {
  if (!programFolder.isEmpty()) {
    const QString updateFile = programPath(programFolder, QStringLiteral("\\Update.ini"));
    const QString stored = SystemAPI::INILesen(updateFile, QStringLiteral("Links"), linkKey).trimmed();
    if (isWebAddress(stored)) return stored;
  }
  return isWebAddress(fallback) ? fallback.trimmed() : QString();
}

}  // namespace korvian
