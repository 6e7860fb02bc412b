/*
 * Tests the display cache against the map databases of one imported country: what a fill stores,
 * what a trim keeps, how street rows get their names, and how stop requests, timer ticks and
 * errors mix with running work. The country is imported once for the suite, while SetUp deletes
 * the cache file and builds a new server and DisplayCache for each test. Expected rows are read
 * straight from the source databases and compared, as sets of text keys, with what the cache file
 * holds. A last group of checks drives the timers' handlers by hand, and one test builds its own
 * folder with a cities database that lacks its table.
 */
#include "mapserver/cache/display_cache.h"

#include "common/geo/tile_name.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "mapserver/cache/cache_fill.h"
#include "mapserver/cache/cache_streets.h"
#include "mapserver/cache/cache_trim.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/testing/sqlite_reader_process.h"
#include "mapserver/routing/route_planner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <set>

namespace korvian::mapserver {
namespace {

const char kLiechtenstein[] = "osm/liechtenstein-2013-08-03.osm.bz2";
// Central Vaduz, and the whole country.
const CacheBox kVaduz{951000, 4715500, 953500, 4713000};
// The edges run west, north, east, south, so the second number is the larger latitude.
const CacheBox kCountry{945000, 4728000, 965000, 4704000};

using Keys = std::set<QString>;

// All four edges belong to the box. The expected sets are built with this test, so a cache that
// left out points lying exactly on an edge would fail the comparisons.
bool inside(const CacheBox& box, qint64 lon, qint64 lat) {
  return lon >= box.west && lon <= box.east && lat <= box.north && lat >= box.south;
}

dao::Database openReadOnly(const QString& file) {
  return dao::DBEngine::instance().Workspaces(0).OpenDatabase(file, false, true);
}

// Liechtenstein imported once for the whole program; each test starts with an empty cache.
class LiechtensteinCacheTest : public ::testing::Test {
 protected:
  // The application object comes first because timers and signals need it, and the planner factory
  // is installed before any test builds its server.
  static void SetUpTestSuite() {
    korvian::testing::coreApplication();
    OSMData::setRoutePlannerFactory(&routing::RoutePlanner::make);
    import_.import(korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtenstein)));
  }
  static void TearDownTestSuite() { import_.release(); }

  void SetUp() override {
    // A missing data file is told apart from an import that failed; either way the test body must
    // not run, as every helper takes its paths from the import's folder.
    if (!import_.folder()) KORVIAN_MISSING_SHARED_DATA() << kLiechtenstein;
    ASSERT_TRUE(import_.error().isEmpty()) << import_.error().toStdString();
    // The file goes before the new server exists, so the held boxes and the tables both start
    // empty.
    QFile::remove(mapFile(QStringLiteral("OSMCache.tmp")));
    server_ = std::make_unique<OSMData>();
    server_->setAktDir(import_.folder()->path());
    server_->setReadOnly(true);
    cache_ = std::make_unique<DisplayCache>(*server_);
    // The server passes SetZielBild, StartCache and StartLoadStreets on to this object, which is
    // why the tests can call them on server_.
    server_->setDisplayCache(cache_.get());
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that ended early, when server_ is still null. The server's
    // pointer is withdrawn first, and the cache goes before the server it refers to.
    if (server_) server_->setDisplayCache(nullptr);
    cache_.reset();
    server_.reset();
  }

  static QString mapFile(const QString& name) { return import_.folder()->filePath(QStringLiteral("Maps/OSM/") + name); }
  // The map databases a fill reads for a level, in its order: the main database, then the tiles.
  static QStringList sources(int level, const CacheBox& box) {
    // The order of this list matters: the stop and reader tests take the first n databases as the
    // state after n steps. Levels 1 to 6 begin with the main database, levels from 7 on have tiles
    // alone, and tiles without a file are left out.
    QStringList files;
    if (level <= 6) files << mapFile(QStringLiteral("OSMData.mdb"));
    const QStringList tiles = GiveTileList(static_cast<std::int32_t>(box.west), static_cast<std::int32_t>(box.north),
                                           static_cast<std::int32_t>(box.east), static_cast<std::int32_t>(box.south));
    for (const QString& tile : tiles.mid(1)) {
      if (QFileInfo::exists(mapFile(tile + QStringLiteral(".mdb")))) files << mapFile(tile + QStringLiteral(".mdb"));
    }
    return files;
  }
  // Way points of a source level table inside box, by their cache key (TypID|WayID|PointNr).
  static Keys sourceWayPoints(const QString& file, int level, const CacheBox& box) {
    Keys keys;
    dao::Database db = openReadOnly(file);
    dao::Recordset rows = db.OpenRecordset(LevelTableName(QStringLiteral("Level_"), level), dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      if (!inside(box, rows.Fields(QStringLiteral("Lon")).toLongLong(), rows.Fields(QStringLiteral("Lat")).toLongLong())) continue;
      // The source packs type and point number into one field, while the cache keeps them apart. A
      // TypNr of 1230045 becomes TypID 1230000 and PointNr 45, so both sides yield the same key.
      const qint64 typNr = rows.Fields(QStringLiteral("TypNr")).toLongLong();
      keys.insert(QStringLiteral("%1|%2|%3").arg(typNr / 10000 * 10000).arg(rows.Fields(QStringLiteral("WayID")).toLongLong()).arg(typNr % 10000));
    }
    return keys;
  }
  Keys cacheWayPoints(int level) const {
    Keys keys;
    dao::Database db = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
    dao::Recordset rows = db.OpenRecordset(LevelTableName(QStringLiteral("Level_"), level), dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      keys.insert(QStringLiteral("%1|%2|%3").arg(rows.Fields(QStringLiteral("TypID")).toLongLong()).arg(rows.Fields(QStringLiteral("WayID")).toLongLong()).arg(rows.Fields(QStringLiteral("PointNr")).toLongLong()));
    }
    return keys;
  }
  // The values of one column of a table of a database (rows inside box only, when given).
  static Keys column(const QString& file, const QString& table, const QString& field, const CacheBox* box = nullptr) {
    // Values are compared by their text, and a set hides repeats: two rows with the same value
    // count once. Pass a box only for tables that have Lon and Lat.
    Keys keys;
    dao::Database db = openReadOnly(file);
    dao::Recordset rows = db.OpenRecordset(table, dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      if (box && !inside(*box, rows.Fields(QStringLiteral("Lon")).toLongLong(), rows.Fields(QStringLiteral("Lat")).toLongLong())) continue;
      keys.insert(rows.Fields(field).toString());
    }
    return keys;
  }
  Keys cached(const QString& table, const QString& field, const CacheBox* box = nullptr) const {
    return column(mapFile(QStringLiteral("OSMCache.tmp")), table, field, box);
  }
  qint64 rowsOutside(const QString& table, const CacheBox& box) const {
    dao::Database db = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
    dao::Recordset rows = db.OpenRecordset(table, dao::dbOpenForwardOnly);
    // Counts rows, not distinct keys, so each stray row shows even when its ID also occurs inside
    // the box.
    qint64 outside = 0;
    for (; !rows.Eof(); rows.MoveNext()) {
      outside += inside(box, rows.Fields(QStringLiteral("Lon")).toLongLong(), rows.Fields(QStringLiteral("Lat")).toLongLong()) ? 0 : 1;
    }
    return outside;
  }
  // Every row of every cache table, as text.
  std::map<QString, Keys> cacheDump() const {
    // A table without rows gets no entry, and neither row order nor identical repeated rows show.
    // Two equal dumps therefore mean the same distinct rows in every table.
    std::map<QString, Keys> dump;
    QStringList tables{QStringLiteral("Nodes"), QStringLiteral("Ways"), QStringLiteral("POIData")};
    for (int level = 1; level <= kLevelCount; ++level) tables << LevelTableName(QStringLiteral("Level_"), level);
    dao::Database db = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
    for (const QString& table : tables) {
      dao::Recordset rows = db.OpenRecordset(table, dao::dbOpenForwardOnly);
      for (; !rows.Eof(); rows.MoveNext()) {
        QStringList fields;
        for (int f = 0; f < rows.FieldCount(); ++f) fields << rows.Fields(f).toString();
        dump[table].insert(fields.join(u'|'));
      }
    }
    return dump;
  }
  // Closes and deletes the cache; the held boxes become empty.
  void emptyCache() {
    // The database is closed before its file is removed, and Clear then forgets the held boxes.
    // Were they kept, the next fill would take the box as covered and leave the new file empty.
    if (server_->OSMCacheOpen() == 1) server_->OSMDBCache(false);
    QFile::remove(mapFile(QStringLiteral("OSMCache.tmp")));
    server_->Clear();
  }
  // Calls the fill directly, without timer, stage or margin, so the box given is exactly the box
  // filled. The highest level comes before the lowest.
  double fill(const CacheBox& box, int maxLevel = 15, int minLevel = 1) {
    return LoadCache(cache_->state(), box, maxLevel, minLevel, 1000000);
  }

  static inline testing::SuiteImport import_;
  std::unique_ptr<OSMData> server_;
  std::unique_ptr<DisplayCache> cache_;
};


// Builds the expected content level by level from the source databases, fills once, and compares
// every level table. The two refills then return 0 for different reasons: the first finds the box
// held, the second reads all sources again and finds each row present.
TEST_F(LiechtensteinCacheTest, FillingVaduzStoresTheSourceRowsOfTheBoxPerLevelAndARefillAddsNothing) {
  std::map<int, Keys> expected;
  Keys nodes;
  for (int level = 1; level <= kLevelCount; ++level) {
    for (const QString& file : sources(level, kVaduz)) {
      // A level's points may come from several databases; merging them into one set counts a point
      // found in two of them once.
      expected[level].merge(sourceWayPoints(file, level, kVaduz));
      // The sources keep nodes in one table per level, the cache in a single Nodes table, so the
      // node keys of all levels go into one set.
      nodes.merge(column(file, LevelTableName(QStringLiteral("Nodes_"), level), QStringLiteral("NodeID"), &kVaduz));
    }
  }
  const double added = fill(kVaduz);
  EXPECT_GT(added, 0);
  EXPECT_TRUE(server_->LastError().isEmpty()) << server_->LastError().toStdString();
  EXPECT_EQ(cache_->state().LastCacheLevel, 15);
  qint64 points = 0;
  for (int level = 1; level <= kLevelCount; ++level) {
    EXPECT_EQ(cacheWayPoints(level), expected[level]) << "Level_" << level;
    points += static_cast<qint64>(expected[level].size());
  }
  // Guards the comparisons above, which would also hold if both sides were empty.
  EXPECT_GT(points, 1000) << "central Vaduz has streets";
  EXPECT_EQ(cached(QStringLiteral("Nodes"), QStringLiteral("NodeID")), nodes);
  EXPECT_FALSE(nodes.empty());
  const QString tile = mapFile(QStringLiteral("TL100947.mdb"));
  EXPECT_EQ(cached(QStringLiteral("POIData"), QStringLiteral("NodeID")),
            column(tile, QStringLiteral("POIData"), QStringLiteral("NodeID"), &kVaduz));
  // Counts the cached nodes inside the box; as many as were expected in all means that none lies
  // outside.
  EXPECT_EQ(cached(QStringLiteral("Nodes"), QStringLiteral("NodeID"), &kVaduz).size(), nodes.size()) << "nothing outside";

  const std::map<QString, Keys> before = cacheDump();
  EXPECT_EQ(fill(kVaduz), 0) << "the held boxes cover the box";
  server_->Clear();  // forget the held boxes: every level is read again, every row is held
  EXPECT_EQ(fill(kVaduz), 0);
  EXPECT_EQ(cacheDump(), before);
}

// Follows each cached way back to its street: the number unpacked from StreetTyp must exist in the
// tile's Streets table, with the same name and postcode.
TEST_F(LiechtensteinCacheTest, NamedWaysGetOneStreetRowWithTheirTilesNameAndPostcode) {
  fill(kVaduz);
  EXPECT_TRUE(server_->LastError().isEmpty()) << server_->LastError().toStdString();
  const Keys ways = cached(QStringLiteral("Ways"), QStringLiteral("WayID"));
  EXPECT_GT(ways.size(), 20u);
  dao::Database tile = openReadOnly(mapFile(QStringLiteral("TL100947.mdb")));
  dao::Database cacheDb = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
  dao::Recordset rows = cacheDb.OpenRecordset(QStringLiteral("Ways"), dao::dbOpenForwardOnly);
  int named = 0;
  for (; !rows.Eof(); rows.MoveNext()) {
    const StreetParts parts = SplitStreetID(rows.Fields(QStringLiteral("StreetTyp")).toLongLong());
    // Street 0 means the way has no street, so there is no name to look up.
    if (parts.street == 0) continue;
    dao::Recordset street = tile.OpenRecordset(QStringLiteral("SELECT * FROM Streets WHERE StreetID=?"), dao::dbOpenForwardOnly, 0, {parts.street});
    ASSERT_FALSE(street.Eof());
    EXPECT_EQ(rows.Fields(QStringLiteral("Name")).toString(), street.Fields(QStringLiteral("Name")).toString());
    EXPECT_EQ(rows.Fields(QStringLiteral("PLZ")).toString(), street.Fields(QStringLiteral("PLZ")).toString());
    named += rows.Fields(QStringLiteral("Name")).toString().isEmpty() ? 0 : 1;
  }
  // Without this count the loop would pass on a cache whose rows have no street or only empty
  // names.
  EXPECT_GT(named, 20);
}

// Fills two overlapping boxes, trims to the second, and checks that the overlap is untouched and
// nothing outside the trim box is left. The same is done again with north and south exchanged and
// must give the same tables.
TEST_F(LiechtensteinCacheTest, TrimKeepsTheOverlapWhicheverWayTheBoxIsGiven) {
  const CacheBox moved{952000, 4716000, 954500, 4713500};
  // The part common to both boxes: the larger west edge 952000, the smaller north 4715500, the
  // smaller east 953500 and the larger south 4713500.
  const CacheBox overlap{952000, 4715500, 953500, 4713500};
  fill(kVaduz);
  fill(moved);
  const Keys overlapBefore = cached(QStringLiteral("Level_12"), QStringLiteral("WayID"), &overlap);
  const Keys nodesBefore = cached(QStringLiteral("Nodes"), QStringLiteral("NodeID"), &overlap);
  // An empty overlap would make the comparisons after the trim pass without proving anything.
  ASSERT_FALSE(overlapBefore.empty());
  EXPECT_GT(CacheTrim(cache_->state(), moved), 0);
  EXPECT_EQ(cached(QStringLiteral("Level_12"), QStringLiteral("WayID"), &overlap), overlapBefore);
  EXPECT_EQ(cached(QStringLiteral("Nodes"), QStringLiteral("NodeID"), &overlap), nodesBefore);
  for (const char* table : {"Nodes", "Ways", "POIData", "Level_05", "Level_12", "Level_15"}) {
    EXPECT_EQ(rowsOutside(QString::fromLatin1(table), moved), 0) << table << ": only rows of the trim box stay";
  }
  // Entries 1 to 4 of a level's held box are west, north, east and south. If they stayed wide
  // after a trim, a later fill would take the removed rows as still held.
  EXPECT_EQ(server_->CacheLevelBox[12][1], moved.west) << "the held box narrows to the trim box";
  EXPECT_EQ(server_->CacheLevelBox[12][4], moved.south);
  const std::map<QString, Keys> trimmed = cacheDump();

  // Both trims must start from the same content, so the cache is emptied and filled again in the
  // same order.
  emptyCache();
  fill(kVaduz);
  fill(moved);
  CacheTrim(cache_->state(), {moved.west, moved.south, moved.east, moved.north});  // north and south swapped
  EXPECT_EQ(cacheDump(), trimmed);
  EXPECT_EQ(server_->CacheLevelBox[12][2], moved.north);
}

// Goes the whole way through the street timer: the load runs on its tick, so the test has to wait
// for the event. The rows are then checked against the tile's NavData and Streets tables.
TEST_F(LiechtensteinCacheTest, StartLoadStreetsLoadsTheStreetRowsOfTheViewAndRaisesTen) {
  QSignalSpy events(server_.get(), &OSMDataApi::WorkEnde);
  server_->SetZielBild(kVaduz.west, kVaduz.north, kVaduz.east, kVaduz.south, 12);
  server_->StartLoadStreets();
  ASSERT_TRUE(events.wait(korvian::testing::eventWaitMs()));
  ASSERT_EQ(events.count(), 1);
  EXPECT_EQ(events.at(0).at(0).toInt(), 10);
  EXPECT_FALSE(cache_->CacheBusy());

  // The street load reaches 2000 units beyond the view on each side: the west edge 951000 becomes
  // 949000 and the north edge 4715500 becomes 4717500.
  const CacheBox widened{kVaduz.west - 2000, kVaduz.north + 2000, kVaduz.east + 2000, kVaduz.south - 2000};
  Keys expected;
  dao::Database tile = openReadOnly(mapFile(QStringLiteral("TL100947.mdb")));
  dao::Recordset nav = tile.OpenRecordset(QStringLiteral("NavData"), dao::dbOpenForwardOnly);
  for (; !nav.Eof(); nav.MoveNext()) {
    const StreetParts parts = SplitStreetID(nav.Fields(QStringLiteral("StreetID")).toLongLong());
    // A way without a street still gets a row when its flags are set, so both parts decide whether
    // it is expected.
    if ((parts.street > 0 || parts.flags > 0) &&
        inside(widened, nav.Fields(QStringLiteral("Lon")).toLongLong(), nav.Fields(QStringLiteral("Lat")).toLongLong())) {
      expected.insert(nav.Fields(QStringLiteral("WayID")).toString());
    }
  }
  EXPECT_GT(expected.size(), 20u);
  EXPECT_EQ(cached(QStringLiteral("Ways"), QStringLiteral("WayID")), expected);
  // Name and postcode are kept as pairs because a street name can occur under more than one
  // postcode; checking them apart would accept a wrong combination.
  std::set<std::pair<QString, QString>> streets;
  dao::Recordset names = tile.OpenRecordset(QStringLiteral("Streets"), dao::dbOpenForwardOnly);
  for (; !names.Eof(); names.MoveNext()) {
    streets.insert({names.Fields(QStringLiteral("Name")).toString(), names.Fields(QStringLiteral("PLZ")).toString()});
  }
  dao::Database cacheDb = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
  dao::Recordset rows = cacheDb.OpenRecordset(QStringLiteral("SELECT * FROM [WAYS] ORDER BY Name,PLZ"), dao::dbOpenForwardOnly);
  int named = 0;
  for (; !rows.Eof(); rows.MoveNext()) {
    const QString name = rows.Fields(QStringLiteral("Name")).toString();
    if (name.isEmpty()) continue;
    ++named;
    EXPECT_TRUE(streets.count({name, rows.Fields(QStringLiteral("PLZ")).toString()})) << name.toStdString();
  }
  EXPECT_GT(named, 20);
}

// Puts a cache tick in the middle of a street load. The tick must not start a step: it asks the
// load to stop, sets the retry interval and arms its timer again.
TEST_F(LiechtensteinCacheTest, ACacheTickDuringAStreetLoadWaitsAndStopsIt) {
  server_->SetZielBild(kCountry.west + 5000, kCountry.north - 10000, kCountry.east - 5000, kCountry.south + 10000, 12);
  bool busyMeanwhile = false;
  // A zero delay fires as soon as events are processed, which here is inside streetJob. A load
  // that never yielded would leave busyMeanwhile false and fail the test.
  QTimer::singleShot(0, [&] {
    busyMeanwhile = cache_->CacheBusy();
    cache_->cacheStep();  // the cache timer's tick arriving at one of the load's yields
  });
  cache_->streetJob();
  EXPECT_TRUE(busyMeanwhile) << "the street load keeps CacheBusy while it runs";
  EXPECT_FALSE(cache_->CacheBusy());
  // streetJob does not reset the request as runStep does, so it can still be seen after the load
  // returns.
  EXPECT_TRUE(server_->StopCache()) << "the waiting tick asked the load to stop";
  EXPECT_TRUE(server_->Timer1().timer().isActive());
  EXPECT_EQ(server_->Timer1().timer().interval(), 500);
}

// The first view is 40001 units wide at level 12, the second is the small Vaduz box at level 7;
// each is refused for one reason alone, width or level.
TEST_F(LiechtensteinCacheTest, WideViewsAndLowLevelsLoadNoStreetRows) {
  struct Case {
    CacheBox view;
    int level;
  } const cases[] = {{{950000, 4716000, 990001, 4712000}, 12}, {kVaduz, 7}};
  for (const Case& c : cases) {
    // View and level are written straight into the context, so no timer is armed and the load runs
    // within this test.
    cache_->state().ziel = c.view;
    cache_->state().ZielLevel = c.level;
    LoadCacheStreets(cache_->state(), c.view);
    EXPECT_TRUE(cached(QStringLiteral("Ways"), QStringLiteral("WayID")).empty()) << c.level;
  }
}

// The source way points of every level per database, in the fill's order.
std::map<int, std::vector<Keys>> sourcesByLevel(const CacheBox& box, const std::function<QStringList(int, const CacheBox&)>& files,
                                                const std::function<Keys(const QString&, int, const CacheBox&)>& read) {
  // Keeps one set per database instead of a union, because a stopped fill may have read only the
  // first of them. A level without any database gets no entry, and the tests' at(level) would then
  // throw.
  std::map<int, std::vector<Keys>> levels;
  for (int level = 1; level <= kLevelCount; ++level) {
    for (const QString& file : files(level, box)) levels[level].push_back(read(file, level, box));
  }
  return levels;
}

// Whether keys is the union of the first n sets of parts, for some n.
bool isWholeSteps(const Keys& keys, const std::vector<Keys>& parts) {
  // With the parts {a, b} and {c}, the sets {}, {a, b} and {a, b, c} pass, while {a} is half a
  // step and {c} skips one; both fail. The empty set stands for a stop before the first step.
  Keys prefix;
  if (keys == prefix) return true;
  for (const Keys& part : parts) {
    prefix.insert(part.begin(), part.end());
    if (keys == prefix) return true;
  }
  return false;
}

// Stops the fill at four different moments and checks every level table for half-written steps. A
// level may be empty, partly filled by whole databases or complete, but must not hold a part of
// one database's points.
TEST_F(LiechtensteinCacheTest, AStopRequestDuringAFillLeavesOnlyWholeSteps) {
  const std::map<int, std::vector<Keys>> parts = sourcesByLevel(kCountry, &sources, &sourceWayPoints);
  for (const int passes : {2, 9, 30, 120}) {
    // Each round needs an empty cache, since levels held from the round before would not be filled
    // again.
    emptyCache();
    int seen = 0;
    // With interval 0 the timer fires each time the fill lets events through, so passes counts
    // yields. A number larger than the fill's yields lets it run to its end, which the checks
    // accept too.
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      // a route request arriving during the fill (Vaduz to Schaan) sets StopCache
      if (++seen == passes) server_->StartNav(952150, 950850, 4713950, 4716500, 0);
    });
    stopper.start();
    fill(kCountry);
    stopper.stop();
    // Drops the route job that the request armed, so that it does not run during the next round.
    server_->TimerNav().cancel();
    EXPECT_FALSE(server_->StopCache()) << "the fill clears the request";
    for (int level = 1; level <= kLevelCount; ++level) {
      EXPECT_TRUE(isWholeSteps(cacheWayPoints(level), parts.at(level))) << "stop after " << passes << ", Level_" << level;
    }
  }
}

// Lets a second process count the rows of each level while the fill runs. Every count it prints
// must match a state between two steps, which shows that a step's rows become visible together.
TEST_F(LiechtensteinCacheTest, AReaderInAnotherProcessSeesWholeStepsDuringAFill) {
  const std::map<int, std::vector<Keys>> parts = sourcesByLevel(kCountry, &sources, &sourceWayPoints);
  server_->OSMDBCache(true);  // the file exists before the reader starts
  testing::SqliteReaderProcess reader(import_.folder()->filePath(QStringLiteral("stop-reader")));
  ASSERT_TRUE(reader.start(mapFile(QStringLiteral("OSMCache.tmp")),
                           QStringLiteral("    for level in range(1, 16):\n"
                                          "        n = db.execute('SELECT COUNT(*) FROM Level_%02d' % level).fetchone()[0]\n"
                                          "        print(level, n)\n")));
  EXPECT_GT(fill(kCountry), 0);
  ASSERT_TRUE(reader.stop());
  // The counts a level may show: 0 and the size after each database. Two databases that add 40 and
  // 25 new points allow 0, 40 and 65; a reading of 52 would be a step seen half done.
  std::map<int, std::set<qint64>> allowed;
  for (const auto& [level, sets] : parts) {
    Keys prefix;
    allowed[level].insert(0);
    for (const Keys& part : sets) {
      prefix.insert(part.begin(), part.end());
      allowed[level].insert(static_cast<qint64>(prefix.size()));
    }
  }
  const QList<QByteArray> lines = reader.printedLines();
  int observations = 0;
  std::set<std::pair<int, qint64>> distinct;
  for (const QByteArray& line : lines) {
    // Each reading is a line of level and count; a line of another shape is no reading.
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 2) continue;
    const int level = fields[0].toInt();
    const qint64 count = fields[1].toLongLong();
    ++observations;
    distinct.insert({level, count});
    EXPECT_TRUE(allowed[level].count(count)) << "Level_" << level << " seen with " << count << " rows";
  }
  EXPECT_GT(observations, 15) << reader.errors().toStdString();
  // Fifteen levels seen with one count each give 15 pairs, so more than 15 means that at least one
  // level was seen with two different counts.
  EXPECT_GT(distinct.size(), 15u) << "the reader saw the fill under way";
}

// Where a tile has no file, the fill takes the cities inside the box from the cities database.
// Levels 7 to 15 keep the main database out of it, and each expected city must be among the cached
// nodes.
TEST_F(LiechtensteinCacheTest, ABoxOverAMissingTileCopiesTheCitiesOnce) {
  const CacheBox border{899000, 4720000, 955000, 4710000};  // TL100847 and TL100846 are missing
  EXPECT_GT(fill(border, 15, 7), 0);
  const Keys cities = column(mapFile(QStringLiteral("OSMCities.mdb")), QStringLiteral("Cities"), QStringLiteral("NodeID"), &border);
  ASSERT_FALSE(cities.empty());
  const Keys nodes = cached(QStringLiteral("Nodes"), QStringLiteral("NodeID"));
  for (const QString& city : cities) EXPECT_TRUE(nodes.count(city)) << city.toStdString();
  // With the held boxes forgotten the missing tiles are met again, so a return of 0 shows that the
  // cities are recognised as present and not added twice.
  server_->Clear();
  EXPECT_EQ(fill(border, 15, 7), 0) << "every city is held";
}

// A waiting way as CacheWays takes it: its tile in Name, the way in ID, the street in TypID.
col_IDPoint waitingWay(const QString& tile, double wayId, std::int32_t street) {
  col_IDPoint way;
  way.Name = tile;
  way.ID = wayId;
  way.TypID = street;
  way.X = 952000;
  way.Y = 4714000;
  return way;
}

// The first batch mixes two empty entries with one usable way: one row is named and the collection
// ends empty. The second batch has a way of a missing tile in its middle and shows where the work
// breaks off.
TEST_F(LiechtensteinCacheTest, CacheWaysNamesTheWaitingWaysAndDropsWhatItCannotUse) {
  dao::Database tile = openReadOnly(mapFile(QStringLiteral("TL100947.mdb")));
  dao::Recordset first = tile.OpenRecordset(QStringLiteral("SELECT * FROM Streets WHERE Name<>''"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(first.Eof());
  const auto street = static_cast<std::int32_t>(first.Fields(QStringLiteral("StreetID")).toInt());
  const QString name = first.Fields(QStringLiteral("Name")).toString();
  first.Close();

  server_->ObjectCollection.AddWay(col_WayID{});
  server_->ObjectCollection.AddNode(col_IDPoint{});
  server_->ObjectCollection.AddNode(waitingWay(QStringLiteral("TL100947"), 900000001, street));
  EXPECT_EQ(CacheWays(cache_->state()), 1);
  EXPECT_EQ(server_->ObjectCollection.Count(), 0);
  dao::Database cacheDb = openReadOnly(mapFile(QStringLiteral("OSMCache.tmp")));
  dao::Recordset row = cacheDb.OpenRecordset(QStringLiteral("SELECT * FROM Ways WHERE WayID=900000001"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Fields(QStringLiteral("Name")).toString(), name);
  // The street number sits above the last four digits and below a fixed leading part: street 12
  // gives 1000120000.
  EXPECT_EQ(row.Fields(QStringLiteral("StreetTyp")).toLongLong(), 1000000000LL + street * 10000LL);

  server_->ObjectCollection.AddNode(waitingWay(QStringLiteral("TL100947"), 900000002, street));
  server_->ObjectCollection.AddNode(waitingWay(QStringLiteral("TL100000"), 900000003, street));  // no such tile
  server_->ObjectCollection.AddNode(waitingWay(QStringLiteral("TL100947"), 900000004, street));
  // Returns 0 although a usable way came before the failing one. Both have left the collection by
  // then, and only the third entry is still waiting.
  EXPECT_EQ(CacheWays(cache_->state()), 0);
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Error Load CacheWays: "))) << server_->LastError().toStdString();
  EXPECT_EQ(server_->ObjectCollection.Count(), 1) << "the entry after the failing one waits for the next step";
}

// An import's failure stays in LastError through the cache steps its end arms (their opening of
// databases empties LastError), until its client has read it.
TEST_F(LiechtensteinCacheTest, CacheStepsKeepAnImportsErrorForItsClient) {
  // Any text would do as long as no cache step reports the same one, since a step takes its own
  // last error back as its own to clear.
  const QString importError = QStringLiteral("Error while Import: Import Error: syntax error");
  server_->setLastError(importError);
  server_->SetZielBild(kVaduz.west, kVaduz.north, kVaduz.east, kVaduz.south, 12);
  for (int step = 0; step < 3; ++step) {
    // StartCache(1) runs its step within the call and leaves the interval at 500, so the cacheStep
    // that follows runs at stage 5. Three rounds show that the text also survives being put back
    // repeatedly.
    server_->StartCache(1);  // a step at stage 10
    cache_->cacheStep();      // the next stage's
    cache_->streetJob();
    EXPECT_EQ(server_->LastError(), importError) << "after step " << step;
  }
}

// Needs no imported country: the folder has no tiles and a cities database that opens but lacks
// the Cities table. The fill must report the error and return 0 instead of throwing.
TEST(CacheFillTest, ACitiesDatabaseWithoutCitiesEndsTheCityCopy) {
  korvian::testing::coreApplication();
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("Maps/OSM"));
  QDir(folder.path()).mkpath(QStringLiteral("Data/Debug"));
  dao::Database cities = dao::DBEngine::instance().CreateDatabase(folder.filePath(QStringLiteral("Maps/OSM/OSMCities.mdb")));
  cities.Execute(QStringLiteral("CREATE TABLE Other (NodeID DOUBLE)"));
  cities.Close();
  OSMData server;
  server.setAktDir(folder.path());
  // Declared after the server so that it is destroyed first. It is not registered with the server,
  // because LoadCache works on the context alone.
  DisplayCache cache(server);
  EXPECT_EQ(LoadCache(cache.state(), {950000, 4716000, 952000, 4713000}, 12, 7, 1000000), 0);
  EXPECT_TRUE(server.LastError().startsWith(QStringLiteral("Error by Load Cache / "))) << server.LastError().toStdString();
  // The level is recorded even though the copy failed.
  EXPECT_EQ(cache.state().LastCacheLevel, 12);
}

// StartCache(1) runs the step before it returns, so the events can be read without waiting. The
// view is 2500 units wide, which at stage 10 gives a margin of 250.
TEST_F(LiechtensteinCacheTest, AStepAtStageTenFillsTheWidenedViewAndTellsTheMapWindow) {
  QSignalSpy events(server_.get(), &OSMDataApi::WorkEnde);
  server_->SetZielBild(kVaduz.west, kVaduz.north, kVaduz.east, kVaduz.south, 12);
  server_->StartCache(1);
  EXPECT_EQ(cache_->state().CacheStage, 10);
  ASSERT_GE(events.count(), 1);
  // Rows filled at stage 10 count as a change of the view, so the last event is 1 and not 11.
  EXPECT_EQ(events.last().at(0).toInt(), 1);
  EXPECT_TRUE(cached(QStringLiteral("Level_07"), QStringLiteral("WayID")).size() > 0);
  EXPECT_TRUE(cached(QStringLiteral("Level_13"), QStringLiteral("WayID")).empty()) << "stage 10 loads levels 7 to 12";
  // The step has already replaced the 2 ms it was started with by the interval that selects stage
  // 5.
  EXPECT_EQ(server_->Timer1().timer().interval(), 500);
}

}  // namespace
}  // namespace korvian::mapserver
