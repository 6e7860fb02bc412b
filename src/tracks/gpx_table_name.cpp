/*
 * Turns a GPX file's name into a table name by ordered text replacements, a cut to length and a
 * last check against system tables.
 */
#include "tracks/gpx_table_name.h"

#include "common/files/path_functions.h"
#include "tracks/track_sql.h"

#include <utility>

namespace korvian {

namespace {
constexpr int kKeptCharacters = 25;
constexpr int kExtensionLength = 4;
}  // namespace

QString gpxTableName(const QString& xmlFileName) {
  // Order matters: "Tracks." has to be matched before the "." pair, so "Tracks.gpx" becomes
  // "Tracks__gpx" and ends as "Tracks_".
  static const std::pair<const char*, const char*> replacements[] = {
      {"/", "-"}, {":", "_"}, {"*", "-"}, {"<", "("},           {">", ")"},
      {"|", "-"}, {" ", "_"}, {"[", "("}, {"]", ")"},           {"Tracks.", "Tracks_."},
      {"WayPoints.", "WayPoints_."},      {".", "_"},
  };
  QString name = NurDateiname(xmlFileName);
  for (const auto& [from, to] : replacements) name.replace(QLatin1String(from), QLatin1String(to));
  name = name.left(kKeptCharacters);
  name.chop(kExtensionLength);
  if (isSystemTable(name)) name += QLatin1Char('_');
  return name;
}

}  // namespace korvian
