#pragma once

#include <QString>

namespace korvian::garmin {

// Settings of the Garmin map reader, in HKEY_CURRENT_USER "Software\Korvian\Garmin":
//   "DatabasePassword"  text  password of the cache database and the per-map databases (the map
//                             window opens both with it); its default is the build setting
//                             KORVIAN_GARMIN_DB_DEFAULT_PASSWORD
inline constexpr char kGarminSettingsKey[] = "Software\\Korvian\\Garmin";

QString garminDatabasePassword();

}  // namespace korvian::garmin
