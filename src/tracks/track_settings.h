#pragma once

#include <QString>

namespace korvian {

// Settings of the track store, in HKEY_CURRENT_USER "Software\Korvian\Trailkeep":
//   "DatabasePassword"  text  password of the track databases (created, opened and compacted
//                             with it by every process that opens them); its default is the
//                             build setting KORVIAN_TRACK_DB_DEFAULT_PASSWORD
inline constexpr char kTrackStoreSettingsKey[] = "Software\\Korvian\\Trailkeep";

QString trackDatabasePassword();

}  // namespace korvian
