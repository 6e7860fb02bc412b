#pragma once

#include <QString>

namespace korvian {

// Settings of the track store, in HKEY_CURRENT_USER "Software\Korvian\Trailkeep":
//   "DatabasePassword"  text  password of the track databases (created, opened and compacted
//                             with it by every process that opens them); made at random and
//                             stored here at first need
inline constexpr char kTrackStoreSettingsKey[] = "Software\\Korvian\\Trailkeep";

QString trackDatabasePassword();

}  // namespace korvian
