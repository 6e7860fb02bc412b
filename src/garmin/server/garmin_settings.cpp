#include "garmin/server/garmin_settings.h"

#include "platform/settings/registry.h"

namespace korvian::garmin {

QString garminDatabasePassword() {
  // The default is the value every existing Garmin database was made with; the build sets it.
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kGarminSettingsKey),
                               QStringLiteral("DatabasePassword"),
                               QStringLiteral(KORVIAN_GARMIN_DB_DEFAULT_PASSWORD));
}

}  // namespace korvian::garmin
