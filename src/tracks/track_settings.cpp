#include "tracks/track_settings.h"

#include "platform/settings/registry.h"

namespace korvian {

QString trackDatabasePassword() {
  // The default is the value every existing track database was made with; the build sets it.
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kTrackStoreSettingsKey),
                               QStringLiteral("DatabasePassword"),
                               QStringLiteral(KORVIAN_TRACK_DB_DEFAULT_PASSWORD));
}

}  // namespace korvian
