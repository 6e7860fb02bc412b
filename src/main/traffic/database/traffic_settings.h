#pragma once

#include <QString>

namespace korvian {

// Settings of the traffic subsystem, in HKEY_CURRENT_USER "Software\Korvian\Traffic":
//   "DatabasePassword"  text  password of the traffic database TMC_DB.res (written with it by
//                             tmcdb, opened with it by the program); its default is the build
//                             setting KORVIAN_TMC_DB_DEFAULT_PASSWORD
inline constexpr char kTrafficSettingsKey[] = "Software\\Korvian\\Traffic";

QString tmcDatabasePassword();

}  // namespace korvian
