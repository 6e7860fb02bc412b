#include "tracks/track_settings.h"

#include "platform/registry.h"

namespace korvian {

namespace {
// The password the track databases have always been created with.
const QString kDefaultPassword = QStringLiteral("Spurbuch");
}  // namespace

QString trackDatabasePassword() {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kTrackStoreSettingsKey),
                               QStringLiteral("DatabasePassword"), kDefaultPassword);
}

}  // namespace korvian
