// Routes on the imported Liechtenstein extract (imported once for the program).
#include "common/geo/distance.h"
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/core/testing/sqlite_reader_process.h"
#include "mapserver/routing/testing/route_runner.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace korvian::mapserver::routing {
namespace {

const char kLiechtenstein[] = "osm/liechtenstein-2013-08-03.osm.bz2";

// Positions are whole numbers of 1/100000 degree: 952150, 4713950 is 9.5215 east, 47.1395 north.
struct Place {
  const char* name;
  qint32 lon;
  qint32 lat;
};
const Place kVaduz{"Vaduz", 952150, 4713950};
const Place kSchaan{"Schaan", 950850, 4716500};
const Place kBalzers{"Balzers", 950000, 4706600};
const Place kRuggell{"Ruggell", 952550, 4723850};
const Place kTriesenberg{"Triesenberg", 954250, 4711800};
const Place kEschen{"Eschen", 952300, 4721200};

// The suite shares one import, as importing costs far more than routing, and each test gets its
// own server on that folder. The tests therefore also share the cache file: Nav holds the route
// written last, so a test has to run its own route before it reads the table.
class LiechtensteinRouteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    korvian::testing::coreApplication();
    import_.import(korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtenstein)));
  }
  static void TearDownTestSuite() { import_.release(); }

  // A missing folder means the extract is not there, which is reported apart from an import that
  // ran and failed. The new server keeps a system mode or a half-finished request of one test from
  // reaching the next.
  void SetUp() override {
    if (!import_.folder()) KORVIAN_MISSING_SHARED_DATA() << kLiechtenstein;
    ASSERT_TRUE(import_.error().isEmpty()) << import_.error().toStdString();
    server_ = testing::NewRouteServer(import_.folder()->path());
  }

  // RunRoute takes longitude and latitude point by point, unlike StartNav, which takes both
  // longitudes first. The course is fixed at 0; duringTick lets a test step in while the route is
  // being worked on.
  testing::RouteEvents route(const Place& from, const Place& to, const std::function<void(int)>& duringTick = {}) {
    return testing::RunRoute(*server_, from.lon, from.lat, to.lon, to.lat, 0, duringTick);
  }

  // The entries of status and numbers belong together row by row. Rows without an instruction add
  // nothing to instructions, so its indexes do not match the other two lists.
  struct NavTable {
    QList<int> status;
    QList<int> numbers;
    QStringList instructions;
    double km = 0;
  };
  // Reads the table from the cache file through a database of its own, not through the server, so
  // it sees what has really been written. It may be called from an event handler in the middle of
  // a search.
  static NavTable readNav() {
    NavTable table;
    dao::Database cache =
        dao::DBEngine::instance().Workspaces(0).OpenDatabase(import_.folder()->filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
    dao::Recordset rows = cache.OpenRecordset(QStringLiteral("SELECT * FROM Nav ORDER BY Number"), dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) {
      table.numbers.append(rows.Fields(QStringLiteral("Number")).toInt());
      table.status.append(rows.Fields(QStringLiteral("Status")).toInt());
      // The row distances add up to the length of the route, which is compared with the total that
      // EndID reports.
      table.km += rows.Fields(QStringLiteral("PDist")).toDouble();
      if (!rows.Fields(QStringLiteral("Anweisung")).IsNull()) table.instructions.append(rows.Fields(QStringLiteral("Anweisung")).toString());
    }
    rows.Close();
    cache.Close();
    return table;
  }

  // The ways of the route in Nav.
  static std::set<int> routeWays() {
    // A way can have many rows in the route; the set keeps its number once.
    std::set<int> ways;
    dao::Database cache =
        dao::DBEngine::instance().Workspaces(0).OpenDatabase(import_.folder()->filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
    dao::Recordset rows = cache.OpenRecordset(QStringLiteral("SELECT WayID FROM Nav WHERE Status=1"), dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) ways.insert(rows.Fields(0).toInt());
    rows.Close();
    cache.Close();
    return ways;
  }

  static inline mapserver::testing::SuiteImport import_;
  std::unique_ptr<OSMData> server_;
};


// Entfernung takes degrees, latitude first, and gives kilometres.
double AirKm(const Place& a, const Place& b) {
  return SystemAPI::Entfernung(a.lat / 100000.0, a.lon / 100000.0, b.lat / 100000.0, b.lon / 100000.0);
}

// The spoken templates of the language file that the route table's instructions name.
QStringList SpokenTemplates() {
  // The file is read from the source tree. If it cannot be read the list is empty, and the lookups
  // of the instructions fail.
  QSettings language(QStringLiteral(KORVIAN_SOURCE_DIR "/data/Data/Language/Standard.lng"), QSettings::IniFormat);
  language.beginGroup(QStringLiteral("Speak_Messages_1"));
  // The keys are returned, not the texts: an instruction in Nav names its template by key.
  return language.childKeys();
}

TEST_F(LiechtensteinRouteTest, RoutesBetweenPlacesAreFoundAndWritten) {
  const QStringList templates = SpokenTemplates();
  const std::pair<Place, Place> pairs[] = {
      {kVaduz, kSchaan}, {kBalzers, kRuggell}, {kTriesenberg, kEschen}, {kRuggell, kVaduz}, {kSchaan, kTriesenberg}};
  for (const auto& [from, to] : pairs) {
    const std::string what = std::string(from.name) + " - " + to.name;
    const testing::RouteEvents events = route(from, to);
    ASSERT_FALSE(events.events.isEmpty()) << what;
    EXPECT_EQ(events.events.front().first, 6) << what;
    ASSERT_EQ(events.last(), 3) << what << ": " << events.events.back().second.toStdString();
    // found() sets this text before it writes the route, and finish() sends it again with the
    // final code.
    EXPECT_EQ(events.events.back().second, QStringLiteral("#1 100%")) << what;

    const RouteResult result = server_->EndID();
    const double air = AirKm(from, to);
    EXPECT_GT(result.EntfSeitStart, air) << what;
    // A road route cannot be shorter than the straight line, and here it must stay under twice
    // that. Vaduz to Schaan is about 3.0 km by air, so the route has to lie between 3 and 6 km.
    EXPECT_LT(result.EntfSeitStart, 2 * air) << what;
    // The cost is in hours, so this keeps the mean speed below 130 km/h: a route of 6.5 km must
    // take more than 0.05 hours.
    EXPECT_GT(result.KostenGesamt, result.EntfSeitStart / 130) << what;
    EXPECT_TRUE(result.Strasse.contains(QStringLiteral(" / "))) << what;

    const NavTable nav = readNav();
    ASSERT_GE(nav.numbers.size(), 3) << what;
    for (int i = 0; i < nav.numbers.size(); ++i) {
      // The rows are read in order of Number, so a gap or a duplicate shows up as a mismatch with
      // the index.
      EXPECT_EQ(nav.numbers[i], i + 1) << what;
      EXPECT_TRUE(nav.status[i] == 1 || nav.status[i] == 2) << what;
    }
    // The tolerance is 10 m; the total was narrowed to float, the sum of the rows is a double.
    EXPECT_NEAR(nav.km, result.EntfSeitStart, 0.01) << what;
    ASSERT_FALSE(nav.instructions.isEmpty()) << what;
    EXPECT_EQ(nav.instructions.back(), QStringLiteral("58||")) << what;
    EXPECT_GE(nav.instructions.size(), 2) << what << ": turns between places";
    for (const QString& instruction : nav.instructions) {
      // Empty parts are kept by split, so "58||" still gives three fields: "58" and two empty
      // ones. The second field is a further template only when it is filled.
      const QStringList fields = instruction.split(QLatin1Char('|'));
      ASSERT_EQ(fields.size(), 3) << instruction.toStdString();
      EXPECT_TRUE(templates.contains(fields[0])) << instruction.toStdString();
      if (!fields[1].isEmpty()) {
        EXPECT_TRUE(templates.contains(fields[1])) << instruction.toStdString();
      }
    }
  }
}

TEST_F(LiechtensteinRouteTest, PointFarFromRoadsFailsAndTheNextRequestIsServed) {
  const Place mountain{"Rätikon", 963000, 4707000};
  // The text of the failure depends on the import language, so it is set before the German wording
  // is compared.
  server_->setImportLang(QStringLiteral("de"));
  const testing::RouteEvents failed = route(kVaduz, mountain);
  // The events are 6 from StartNav, 1 with the reason from snap(), and 5 from finish(). Between
  // the last two the planner pauses for 300 rounds of 5 ms, about 1.5 seconds.
  ASSERT_EQ(failed.events.size(), 3);
  EXPECT_EQ(failed.events[1].first, 1);
  EXPECT_EQ(failed.events[1].second, QStringLiteral("Koordinaten konnten nicht ermittelt werden."));
  EXPECT_EQ(failed.events[2].first, 5);
  EXPECT_EQ(server_->EndID().KostenGesamt, 0);

  // StartNav takes a call as a cancel while the start still has a node id above 0. The failed snap
  // has dropped the start, so this call counts as a new request.
  const testing::RouteEvents next = route(kVaduz, kSchaan);
  EXPECT_EQ(next.events.front().first, 6) << "a request after a failure is no cancel";
  EXPECT_EQ(next.last(), 3);

  // The destination is the same as before, so the planner keeps its road point instead of looking
  // for it again; finish() has set the start's node id back to 0.
  const testing::RouteEvents again = route(kVaduz, kSchaan);
  EXPECT_EQ(again.last(), 3) << "a request after a found route is new too";
  EXPECT_TRUE(server_->StatusTxt() == QStringLiteral("#1 100%"));
}

TEST_F(LiechtensteinRouteTest, CancelDuringTheSearchNeverReportsFound) {
  server_->setSystemMode(1);  // 1 ms a node: the search outlasts the slice of its first tick
  bool cancelled = false;
  const testing::RouteEvents events = route(kBalzers, kRuggell, [&](int) {
    // The arrow appears in the status only after both ends are snapped, so the cancel meets a
    // running search and not the snap before it.
    if (!cancelled && server_->StatusTxt().contains(QStringLiteral("--->"))) {
      cancelled = true;
      // A StartNav during a search only cancels it: the planner clears the start's node id and
      // returns, without using the new positions and without raising code 6. The next search step
      // notices this and ends the job with code 5.
      server_->StartNav(kVaduz.lon, kSchaan.lon, kVaduz.lat, kSchaan.lat, 0);
      EXPECT_EQ(server_->StatusTxt(), QStringLiteral("#1 XX"));
    }
  });
  // Without this check a search that ended before the cancel could go unnoticed.
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(events.has(3));
  EXPECT_EQ(events.last(), 5);
  EXPECT_EQ(events.events.back().second, QStringLiteral("#1 - Cancel"));
  server_->setSystemMode(0);
  EXPECT_EQ(route(kVaduz, kSchaan).last(), 3) << "the next request is served";
}

TEST_F(LiechtensteinRouteTest, NodesOfTheRouteAreOnIt) {
  ASSERT_EQ(route(kVaduz, kSchaan).last(), 3);
  dao::Database cache = dao::DBEngine::instance().Workspaces(0).OpenDatabase(
      import_.folder()->filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
  dao::Recordset rows = cache.OpenRecordset(QStringLiteral("SELECT NodeID FROM Nav WHERE Status=2"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(rows.Eof());
  // Read as a double because NavReRoute takes the node id as one.
  const double onRoute = rows.Fields(0).toDouble();
  rows.Close();
  cache.Close();
  EXPECT_TRUE(server_->NavReRoute(onRoute, 0));
  // Node 1 is not in the route, so the lookup finds no match.
  EXPECT_FALSE(server_->NavReRoute(1, 0));
  EXPECT_FALSE(server_->NavReRoute(onRoute, 1)) << "the editing modes do nothing";
  EXPECT_FALSE(server_->NavReRoute(onRoute, 2));
}

// A search hands out no interim route in its first quarter second; one that lasts longer hands
// out its partial routes as it goes. The test runs the route timer's ticks until the interim
// route arrives: a slow machine only makes the search last longer.
TEST_F(LiechtensteinRouteTest, LongerSearchesHandOutInterimRoutes) {
  // This has to agree with kInterimAfterMs in the route planner; a change to one needs the same
  // change to the other.
  constexpr qint64 kNoInterimRouteMs = 250;
  // The roads are read once: the request's time is then nearly all the search's.
  ASSERT_EQ(route(kBalzers, kRuggell).last(), 3);
  struct Interim {
    int rows;
    double km;
    QString text;
    qint64 ms;  // after the request
  };
  std::vector<Interim> interim;
  int end = 0;
  QElapsedTimer sinceRequest;
  const QObject listener;  // ends the connection before what it fills
  // The connection is direct, as both objects live in this thread, so the handler runs inside the
  // tick that raised the event. Nav and EndID must be read there: the next route replaces them.
  QObject::connect(server_.get(), &OSMData::WorkEnde, &listener, [&](quint8 code, const QString& text) {
    if (code == 4) {
      interim.push_back({static_cast<int>(readNav().numbers.size()), server_->EndID().EntfSeitStart, text, sinceRequest.elapsed()});
    }
    if (code == 3 || code == 5) end = code;
  });
  // One deadline covers both waits below, not each of them anew.
  const QDeadlineTimer ceiling = korvian::testing::ceilingDeadline(40000);
  // The loop also stops when the job is gone or the time is up, so each caller must check
  // afterwards that what it waited for has come.
  const auto tickUntil = [&](const std::function<bool()>& arrived) {
    while (!arrived() && server_->TimerNav().hasJob() && !ceiling.hasExpired()) server_->TimerNav().tick();
  };
  // 1 ms a node: the search of some hundred nodes outlasts the quarter second on any machine,
  // and passes the first interim threshold well within it.
  server_->setSystemMode(1);
  // Started before the request, this clock is ahead of the planner's, which starts with the
  // search. An interim route that keeps the planner's limit therefore always passes the check
  // below.
  sinceRequest.start();
  server_->StartNav(kBalzers.lon, kRuggell.lon, kBalzers.lat, kRuggell.lat, 0);
  tickUntil([&] { return !interim.empty(); });
  ASSERT_FALSE(interim.empty()) << (end != 0 ? "a search over 20 km ended without an interim route" : "the search hangs");
  EXPECT_GE(interim.front().ms, kNoInterimRouteMs) << "an interim route within the first quarter second";
  // The ticks go on to the final code, collecting any further interim routes on the way.
  tickUntil([&] { return end != 0; });
  ASSERT_EQ(end, 3) << "the search hangs or fails";
  for (const Interim& route : interim) {
    EXPECT_TRUE(route.text.startsWith(QStringLiteral("#1 ")) && route.text.contains(QStringLiteral("% - "))) << route.text.toStdString();
    EXPECT_GE(route.rows, 3) << "the partial route stands in Nav";
    EXPECT_GT(route.km, 0);
  }

  // A search of few nodes hands out the whole route only, also when it lasts longer than a
  // quarter second (20 ms a node).
  server_->setSystemMode(20);
  QElapsedTimer shortSearch;
  shortSearch.start();
  const testing::RouteEvents events = route(kVaduz, kSchaan);
  // Proves that the time limit was passed. At 20 ms a node that takes about 13 nodes, while
  // progress() also asks for more than 50 expansions; it is this second condition that holds
  // interim routes back here.
  ASSERT_GE(shortSearch.elapsed(), kNoInterimRouteMs);
  EXPECT_EQ(events.last(), 3);
  EXPECT_FALSE(events.has(4)) << "a search of few nodes hands out the whole route only";
}

TEST_F(LiechtensteinRouteTest, AReaderInAnotherProcessSeesTheOldRouteOrTheNew) {
  ASSERT_EQ(route(kBalzers, kRuggell).last(), 3);
  const int longRows = static_cast<int>(readNav().numbers.size());
  ASSERT_EQ(route(kVaduz, kSchaan).last(), 3);
  const int shortRows = static_cast<int>(readNav().numbers.size());
  // The reader tells the routes apart by their row counts alone, so the two must differ.
  ASSERT_NE(longRows, shortRows);

  mapserver::testing::SqliteReaderProcess reader(import_.folder()->filePath(QStringLiteral("stop-reader")));
  // The line of Python is indented because it becomes part of a block in the reader's script. It
  // prints one row count each time it runs.
  ASSERT_TRUE(reader.start(import_.folder()->filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")),
                           QStringLiteral("    print(db.execute('SELECT COUNT(*) FROM Nav').fetchone()[0])\n")));
  server_->setSystemMode(1);  // each route stands long enough for a reader on a loaded machine
  // Interim routes are written whole too.
  std::set<int> written{longRows, shortRows};
  // The handler holds references to locals of this test, while server_ lives on until the fixture
  // goes; that is why it is disconnected below.
  const QMetaObject::Connection interim = QObject::connect(server_.get(), &OSMData::WorkEnde, [&](quint8 code, const QString&) {
    if (code == 4) written.insert(static_cast<int>(readNav().numbers.size()));
  });
  // Alternating the routes gives the reader several replacements of the table to run into.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(route(kBalzers, kRuggell).last(), 3);
    ASSERT_EQ(route(kVaduz, kSchaan).last(), 3);
  }
  QObject::disconnect(interim);
  // The output is judged only after the reader has stopped, when the set of written row counts is
  // complete.
  ASSERT_TRUE(reader.stop());
  std::set<int> seen;
  for (const QByteArray& line : reader.printedLines()) {
    if (line.isEmpty()) continue;
    const int rows = line.toInt();
    seen.insert(rows);
    // Zero rows, or a count that no whole route had, would mean the table was seen halfway through
    // a replacement.
    EXPECT_TRUE(written.count(rows)) << "Nav seen with " << rows << " rows";
  }
  // Guards against a reader that printed nothing, or saw just one route, and so tested no change.
  EXPECT_TRUE(seen.count(longRows) && seen.count(shortRows)) << "the reader saw both routes";
}

// The route table's rows: number, position, node, way, type, street, name, instruction.
QStringList NavRowsOf(const QString& aktDir) {
  QStringList rows;
  dao::Database cache =
      dao::DBEngine::instance().Workspaces(0).OpenDatabase(QDir(aktDir).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
  dao::Recordset nav = cache.OpenRecordset(
      QStringLiteral("SELECT Number, Lon, Lat, NodeID, WayID, TypID, StreetID, Strasse, Anweisung, Winkel FROM Nav ORDER BY Number"),
      dao::dbOpenForwardOnly);
  for (; !nav.Eof(); nav.MoveNext()) {
    QStringList fields;
    for (int f = 0; f < nav.FieldCount(); ++f) fields << nav.Fields(f).toString();
    // An instruction contains the same separator, so these lines serve for comparing whole rows
    // and cannot be split back into fields.
    rows << fields.join(u'|');
  }
  nav.Close();
  cache.Close();
  return rows;
}

// The rows of the requested start and destination hold no way, type or street of their own,
// also after a route from elsewhere: the route table of a request is the one a fresh object
// writes for it, its instructions too.
TEST_F(LiechtensteinRouteTest, ARouteAfterAnotherIsWrittenAsOnAFreshObject) {
  ASSERT_EQ(route(kBalzers, kRuggell).last(), 3);
  ASSERT_EQ(route(kVaduz, kSchaan).last(), 3);
  // Taken before the fresh server runs, because that one writes its route to the same cache file.
  const QStringList after = NavRowsOf(import_.folder()->path());

  server_ = testing::NewRouteServer(import_.folder()->path());
  ASSERT_EQ(route(kVaduz, kSchaan).last(), 3);
  const QStringList fresh = NavRowsOf(import_.folder()->path());
  ASSERT_GE(fresh.size(), 3);
  // Row 1 is the requested position itself: after number, longitude and latitude come zeros for
  // node, way, type and street and an empty name, so it begins 1|952150|4713950|0|0|0|0||.
  EXPECT_TRUE(fresh.front().startsWith(QStringLiteral("1|%1|%2|0|0|0|0||").arg(kVaduz.lon).arg(kVaduz.lat))) << fresh.front().toStdString();
  EXPECT_EQ(after.join(u'\n').toStdString(), fresh.join(u'\n').toStdString());
}

// Every road of the extract that only its motorcar or motor_vehicle tag closes to cars, driven
// from one end to the other in both directions: the route goes round it.
TEST_F(LiechtensteinRouteTest, RoadsClosedToCarsByTheirCarTagsAreNotDriven) {
  // The two places are the ends of the closed road, and wayId is matched against the WayID column
  // of Nav.
  struct ClosedRoad {
    int wayId;
    const char* tags;
    Place first;
    Place last;
  };
  const ClosedRoad roads[] = {
      {59, "motorcar=no", {"Burgweg", 949855, 4706331}, {"Burgweg", 949938, 4706412}},
      {838, "motorcar=no", {"Im Haberfeld", 951409, 4714172}, {"Im Haberfeld", 951277, 4714468}},
      {852, "access=designated motor_vehicle=no", {"Schwarze Strasse", 952694, 4720695}, {"Schwarze Strasse", 952621, 4720329}},
      {1861, "access=designated motor_vehicle=no", {"Eschner Strasse", 952041, 4718109}, {"Eschner Strasse", 952619, 4720313}},
      {5739, "motor_vehicle=no", {"Unterm Stein", 949115, 4705872}, {"Unterm Stein", 949367, 4706077}},
  };
  for (const ClosedRoad& road : roads) {
    for (const auto& [from, to] : {std::pair{road.first, road.last}, std::pair{road.last, road.first}}) {
      // The route has to be found first: a failed request could leave an older route in Nav, and
      // the check for the way would then say nothing about this one.
      ASSERT_EQ(route(from, to).last(), 3) << road.wayId << " " << road.tags;
      EXPECT_EQ(routeWays().count(road.wayId), 0u) << road.wayId << " " << road.tags;
    }
  }
}

}  // namespace
}  // namespace korvian::mapserver::routing
