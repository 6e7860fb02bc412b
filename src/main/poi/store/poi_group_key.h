#pragma once

#include <QString>

#include <optional>

namespace korvian {

// Group keys name a table of the POI store, a section of POI_Settings.ini, the group's pictures
// and its POI-guide folder, so they are made safe for all four.

// The replacements every key takes: "\", "/", "*", "|" to "-", ":" to "_", "<" to "(", ">" to ")".
QString poiKeyReplacements(QString raw);

// The group key for a raw name (a file name without its extension, a POI-guide category):
// the replacements above, then the characters the database refuses in names (".", "!", "`",
// "[", "]", control characters) to "-", leading blanks dropped, cut to 64 characters. A key equal
// (in any case) to a fixed section ("Category", "Traffic", "WayPoints"), or "DANGER" when the
// source is no speed-camera list, gets "_" appended. nullopt for an empty key or one beginning
// "sqlite_" or "_dao_" (names the database layer keeps for itself).
std::optional<QString> poiGroupKey(const QString& raw, bool speedCameraSource);

// The fixed key of the speed-camera group.
inline const QString kDangerKey = QStringLiteral("DANGER");
bool isDangerKey(const QString& key);

}  // namespace korvian
