/*
 * Turns table names into text that can be placed in an SQL statement, or raises errInvalidName; a
 * name is never altered to make it fit. Point table names pass the system table check first, then
 * the general one.
 */
#include "tracks/track_sql.h"

#include "platform/dao/storage/jet_errors.h"

#include <algorithm>

namespace korvian {

namespace {
constexpr int kMaxNameLength = 64;
}  // namespace

QString bracketedTable(const QString& table) {
  const bool unsafe = table.isEmpty() || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || table.size() > kMaxNameLength || table.startsWith(QLatin1Char(' ')) ||
                      std::any_of(table.cbegin(), table.cend(), [](QChar c) {
                        // The name ends up between brackets, so a bracket inside it would end the
                        // quoting early.
                        return c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('`') ||
                               c == QLatin1Char('!') || c == QLatin1Char('.') || c.category() == QChar::Other_Control;
                      });
  if (unsafe) throw dao::jetError(dao::errInvalidName, table);
  return QLatin1Char('[') + table + QLatin1Char(']');
}

QString bracketedPointTable(const QString& table) {
  if (isSystemTable(table)) throw dao::jetError(dao::errInvalidName, table);
  return bracketedTable(table);
}

bool isSystemTable(const QString& table) {
  // Compared without regard to case, so "tracks" is refused as a point table too.
  for (const char* name : {"Tracks", "Trackdetail", "InfoDB", "WayPoints"}) {
    if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace korvian
