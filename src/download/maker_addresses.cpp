/*
 * Reads the maker's web addresses from the download settings and completes or selects them for
 * callers.
 */
#include "download/maker_addresses.h"

#include "download/ftp_account.h"
#include "download/secure_address.h"
#include "platform/settings/registry.h"

namespace korvian {

QString MakerAddresses::makerUrl(const QString& path) const {
  // An address that fails this check yields an empty string.
  if (!isSecureWebAddress(MakerServer)) return {};
  QString server = MakerServer;
  while (server.endsWith(u'/')) server.chop(1);
  // Trailing slashes are gone, so path must bring its own leading one.
  return server + path;
}

const QString& MakerAddresses::homepage(const QString& sprachName) const {
  return sprachName == QLatin1String("german") ? HomepageGerman : HomepageEnglish;
}

MakerAddresses readMakerAddresses() {
  const QString key = QString::fromLatin1(kDownloadSettingsKey);
  const auto read = [&key](const char* name) {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, key, QString::fromLatin1(name))
        .trimmed();
  };
  // Filled by position, so the order must match MakerAddresses.
  return {read("MakerServer"), read("HomepageGerman"), read("HomepageEnglish"),
          read("POIDownloadURL"), read("MapDownloadURL")};
}

}  // namespace korvian
