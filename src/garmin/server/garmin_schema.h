#pragma once

#include "platform/dao/handles/dao.h"

#include <QDateTime>
#include <QString>

namespace korvian::garmin {

// The table groups of the two Garmin databases, numbered as the schema builder's callers name
// them. MapDatabase and CacheDatabase build a whole new database.
enum class SchemaPart : int {
  MapDatabase = 1,    // MapFacts, PlaceIndex, Bookkeeping
  MapFacts = 2,       // Info, SubFiles, SubTRE, SubRGN, SubLBL, SubNET, SubNOD
  PlaceIndex = 4,     // States, Region, Cities
  Bookkeeping = 5,    // InfoDB and Licence, each with its first row
  SubLevelCache = 8,
  Nodes = 10,         // Nodes_00 .. Nodes_15
  Paths = 11,
  Buildings = 12,
  CacheDatabase = 18,  // Bookkeeping, SubLevelCache, Nodes, Paths, Buildings, Streets, Ways, Nav, POIData
  Streets = 21,
  Ways = 22,
  Nav = 23,
  POIData = 24,
};

inline constexpr int kCacheLevels = 16;
inline constexpr char kGarminDbVersion[] = "0.9";

// Builds the tables of `part` into the newly created `db`. Every step is tried even after a
// failed one; each run over one part that met an error appends "*MakeTable Error: <number>/<text>"
// for its last error to `lastError`. `now` dates the InfoDB creation row, whose Note is the
// `lastError` text at that moment.
void MakeTable(SchemaPart part, dao::Database& db, QString& lastError, const QDateTime& now);

// "Nodes_07" for ("Nodes_", 7).
QString levelTableName(const char* prefix, int level);

}  // namespace korvian::garmin
