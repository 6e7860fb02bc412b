/*
 * Fetches the traffic database password from the current user's registry settings, handing the
 * build setting along as the default value.
 */
#include "main/traffic/database/traffic_settings.h"

#include "platform/settings/registry.h"

namespace korvian {

QString tmcDatabasePassword() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kTrafficSettingsKey),
                               QStringLiteral("DatabasePassword"),
                               QStringLiteral(KORVIAN_TMC_DB_DEFAULT_PASSWORD));
}

}  // namespace korvian
