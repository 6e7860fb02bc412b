#pragma once

#include "garmin/img/img_map.h"
#include "platform/dao/handles/dao.h"

#include <QFileInfo>
#include <QString>

#include <array>
#include <optional>

namespace korvian::garmin {

// The per-map database: `AktDir` + the map file's name with its last three characters
// replaced by "mdb".
QString mapDatabasePath(const QString& aktDir, const QString& imgFileName);

// What identifies one build of a map file beside its header: its size and modification time.
struct MapFileStamp {
  double size = 0;
  QString modified;  // UTC, ISO with milliseconds

  static MapFileStamp of(const QFileInfo& file);
};

// Opens the per-map database read-only when its InfoDB holds a row of version "0.9"; otherwise
// none. Raises the engine's errors of the open itself (3343 for a file that is no database).
std::optional<dao::Database> openKnownMapDatabase(const QString& path, const QString& connect);

// Creates a new per-map database with its tables, whole or not at all (left closed). Errors of
// the table build are appended to `lastError`.
void createMapDatabase(const QString& path, const QString& password, QString& lastError);

// The level flags a known per-map database stored for this map file; none when its Info row
// does not describe `map` and `stamp` (another build of the file, or rows never written).
std::optional<std::array<bool, 16>> storedLevels(dao::Database& db, const ImgMap& map, const MapFileStamp& stamp);

// Records the header, the directory with each subfile's real offset, the readers' header facts
// and the InfoDB rows of a map read for the first time.
void recordMap(dao::Database& db, const ImgMap& map, const MapFileStamp& stamp, const QDateTime& now);

// "1,0,..." : the 16 level flags as Info.Level holds them.
QString levelFlagsText(const std::array<bool, 16>& levels);

}  // namespace korvian::garmin
