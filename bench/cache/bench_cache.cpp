// The display cache fill on an imported country (Liechtenstein by default; the import is not
// timed): the overview levels of the whole country, and 5 x 5 km around Vaduz (around the centre
// of the places of another input, or of its way points when it has no places) at all levels.
// Each fill starts from an empty cache; five rounds, medians. Figures go to stdout, each fill's
// rows beside its time. A fill that adds no rows although the map holds rows for it ends the run
// with an error; an extract without overview places fills no overview rows, and says so.
//
//   bench_cache [OSM file, default the shared Liechtenstein extract] [folder for the files]

#include "bench_support.h"
#include "common/vb/vb_error.h"
#include "imported_country.h"
#include "mapserver/cache/cache_fill.h"
#include "mapserver/cache/display_cache.h"
#include "mapserver/core/databases/map_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

using namespace korvian::mapserver;

constexpr int kRounds = 5;
constexpr int kLevelCount = 15;
// The overview levels, which the main database holds.
constexpr int kOverviewLevels = 6;
const char kDefaultInput[] = KORVIAN_SHARED_DATA_DIR "/osm/liechtenstein-2013-08-03.osm.bz2";
// Vaduz, and half of 5 km in 1/100000 degree at its latitude.
constexpr double kVaduzLon = 952090;
constexpr double kVaduzLat = 4714100;
constexpr double kHalfCityLon = 3300;
constexpr double kHalfCityLat = 2250;

void print(const char* name, double value, const char* unit) {
  std::printf("%s: %.3f%s%s\n", name, value, *unit ? " " : "", unit);
  std::fflush(stdout);
}

CacheBox emptyBox() {
  return {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
          std::numeric_limits<double>::max()};
}

bool isEmpty(const CacheBox& box) { return box.west > box.east; }

CacheBox joined(const CacheBox& box, double west, double north, double east, double south) {
  return {std::min(box.west, west), std::max(box.north, north), std::max(box.east, east), std::min(box.south, south)};
}

// The box of the places of the main database.
CacheBox placesBox(const QString& mainFile) {
  CacheBox box = emptyBox();
  korvian::dao::Database db = korvian::dao::DBEngine::instance().OpenDatabase(mainFile, false, true);
  for (int level = 1; level <= kOverviewLevels; ++level) {
    korvian::dao::Recordset rows = db.OpenRecordset(LevelTableName(QStringLiteral("Nodes_"), level), korvian::dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      const double lon = rows.Fields(QStringLiteral("Lon")).toDouble();
      const double lat = rows.Fields(QStringLiteral("Lat")).toDouble();
      box = joined(box, lon, lat, lon, lat);
    }
  }
  db.Close();
  return box;
}

// The box of the way points of every tile, for an extract without places.
CacheBox dataBox(const QString& mapFolder) {
  CacheBox box = emptyBox();
  const QDir folder(mapFolder);
  for (const QString& name : folder.entryList({QStringLiteral("TL1*.mdb")})) {
    if (name == QLatin1String("TL1Relations.mdb") || name == QLatin1String("TL1POI.mdb")) continue;
    korvian::dao::Database db = korvian::dao::DBEngine::instance().OpenDatabase(folder.filePath(name), false, true);
    for (int level = 1; level <= kLevelCount; ++level) {
      korvian::dao::Recordset rows = db.OpenRecordset(
          QStringLiteral("SELECT MIN(Lon), MAX(Lat), MAX(Lon), MIN(Lat) FROM [%1]").arg(LevelTableName(QStringLiteral("Level_"), level)),
          korvian::dao::dbOpenForwardOnly);
      if (!rows.Eof() && !rows.Fields(0).IsNull()) {
        box = joined(box, rows.Fields(0).toDouble(), rows.Fields(1).toDouble(), rows.Fields(2).toDouble(), rows.Fields(3).toDouble());
      }
    }
    db.Close();
  }
  return box;
}

// The rows a fill of box up to maxLevel would copy: the places and way points of the main
// database's overview levels, and above them those of the tiles.
double rowsInMap(const QString& mapFolder, const CacheBox& box, int maxLevel) {
  const QDir folder(mapFolder);
  QStringList files{QStringLiteral("OSMData.mdb")};
  if (maxLevel > kOverviewLevels) {
    for (const QString& name : folder.entryList({QStringLiteral("TL1*.mdb")})) {
      if (name != QLatin1String("TL1Relations.mdb") && name != QLatin1String("TL1POI.mdb")) files.append(name);
    }
  }
  double rows = 0;
  for (const QString& name : files) {
    korvian::dao::Database db = korvian::dao::DBEngine::instance().OpenDatabase(folder.filePath(name), false, true);
    const int top = name == files.first() ? std::min(maxLevel, kOverviewLevels) : maxLevel;
    for (int level = 1; level <= top; ++level) {
      for (const char* kind : {"Nodes_", "Level_"}) {
        const QString table = LevelTableName(QString::fromLatin1(kind), level);
        try {
          korvian::dao::Recordset count = db.OpenRecordset(
              QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE Lon BETWEEN %2 AND %3 AND Lat BETWEEN %4 AND %5")
                  .arg(table).arg(box.west, 0, 'f', 0).arg(box.east, 0, 'f', 0).arg(box.south, 0, 'f', 0).arg(box.north, 0, 'f', 0),
              korvian::dao::dbOpenForwardOnly);
          rows += count.Fields(0).toDouble();
        } catch (const korvian::VbError&) {
          // a level table the database does not have holds nothing to fill
        }
      }
    }
    db.Close();
  }
  return rows;
}

// Milliseconds of one fill of box from an empty cache; the rows added in *rows.
double timedFill(OSMData& server, DisplayCache& cache, const CacheBox& box, int maxLevel, double* rows) {
  if (server.OSMCacheOpen() == 1) server.OSMDBCache(false);
  QFile::remove(QDir(server.mapFolder()).filePath(QStringLiteral("OSMCache.tmp")));
  server.Clear();
  server.OSMDBCache(true);
  QElapsedTimer timer;
  timer.start();
  *rows = LoadCache(cache.state(), box, maxLevel, 1, 1000000);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const korvian::bench::ImportedCountry imported = korvian::bench::importCountry(args, kDefaultInput, QStringLiteral("bench_cache"));
  if (!imported.folder) return 1;
  const QTemporaryDir& work = *imported.folder;
  OSMData server;
  server.setAktDir(work.path());
  server.setReadOnly(true);
  DisplayCache cache(server);

  CacheBox country = placesBox(QDir(server.mapFolder()).filePath(QStringLiteral("OSMData.mdb")));
  if (isEmpty(country)) country = dataBox(server.mapFolder());
  if (isEmpty(country)) {
    std::fprintf(stderr, "the import holds neither places nor way points\n");
    return 1;
  }
  const bool defaultInput = args.size() <= 1;
  const double centreLon = defaultInput ? kVaduzLon : (country.west + country.east) / 2;
  const double centreLat = defaultInput ? kVaduzLat : (country.north + country.south) / 2;
  const CacheBox city{centreLon - kHalfCityLon, centreLat + kHalfCityLat, centreLon + kHalfCityLon, centreLat - kHalfCityLat};
  const CacheBox wide{country.west - 5000, country.north + 5000, country.east + 5000, country.south - 5000};

  // Counted before the fills, while no fill holds the databases.
  const double countryInMap = rowsInMap(server.mapFolder(), wide, kOverviewLevels);
  const double cityInMap = rowsInMap(server.mapFolder(), city, 15);
  std::vector<double> countryMs, cityMs;
  double countryRows = 0;
  double cityRows = 0;
  for (int round = 0; round < kRounds; ++round) {
    countryMs.push_back(timedFill(server, cache, wide, kOverviewLevels, &countryRows));
    cityMs.push_back(timedFill(server, cache, city, 15, &cityRows));
  }
  bool failed = false;
  const struct {
    const char* name;
    double added;
    double inMap;
  } fills[] = {{"country", countryRows, countryInMap}, {"city", cityRows, cityInMap}};
  for (const auto& fill : fills) {
    if (fill.added > 0) continue;
    if (fill.inMap > 0) {
      std::fprintf(stderr, "the %s fill added no rows although the map holds %.0f for it: %s\n", fill.name, fill.inMap,
                   qPrintable(server.LastError()));
      failed = true;
    } else {
      std::fprintf(stderr, "the %s fill has no rows to add: the map holds none at its levels\n", fill.name);
    }
  }
  print("country_rows", countryRows, "");
  print("city_rows", cityRows, "");
  print("country_fill_ms", korvian::bench::median(countryMs), "ms");
  print("city_fill_ms", korvian::bench::median(cityMs), "ms");
  return failed ? 1 : 0;
}
