/*
 * Drives a Garmin_IMG over sample maps in temporary folders and checks it from two sides: the
 * GarminEvents in their order, and the rows it leaves in the cache and the per-map database, read
 * through separate connections. ReaderUnderTest makes the timer-driven calls blocking by running
 * the event loop until an ending event is recorded. The reader's jobs run on timers, so between
 * two waits they stand still, and a test can change the clock, the files or the rows there. The
 * eviction tests also replace the clock and shorten the delay.
 */
#include "garmin/server/garmin_img.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/shared_data.h"
#include "garmin/server/cache_database.h"
#include "garmin/img/testing/img_test_data.h"
#include "garmin/server/map_database.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvian::garmin {
namespace {

using Event = std::pair<int, QString>;
// Given to the reader and repeated in the connect strings the tests build, since they open the
// databases the reader has protected with it.
const QString kPassword = QStringLiteral("Probe7");

QString sharedMap(const char* name) { return korvian::testing::sharedDataPath(QStringLiteral("img/") + QLatin1String(name)); }

// A Garmin_IMG object with its events recorded.
class ReaderUnderTest {
 public:
  // The reader keeps a reference to the clock, so a test that passes its own must declare it
  // before this object.
  explicit ReaderUnderTest(const QString& aktDir, const Clock& clock = systemClock()) : reader(kPassword, clock) {
    korvian::testing::coreApplication();
    reader.setAktDir(aktDir);
    QObject::connect(&reader, &GarminImgApi::GarminEvent,
                     [this](quint8 code, const QString& text) { events.emplace_back(code, text); });
  }
  // True means that the job has ended, not that the map is ready: an open that ends in event 5
  // returns true as well, so tests go on to check FileReady, MapDBState or the events. The list is
  // emptied before the call because a missing file is reported inside it.
  bool open(const QString& file) {
    events.clear();
    reader.OpenGarminFile(file);
    return korvian::testing::waitUntil([&] { return settled(); });
  }
  // Views in 1/100000 degree; waits for the event that ends the run.
  int view(double east, double north, double west, double south, int level) {
    // Without this, an ending event of the previous view would satisfy the wait at once.
    events.clear();
    reader.SetZielBild(east, north, west, south, static_cast<qint16>(level));
    korvian::testing::waitUntil([&] { return hasEvent(1) || hasEvent(4) || hasEvent(11); },
                               korvian::testing::ceilingMs(60000));
    // The earliest of the three codes in order of arrival is the result. Event 5 is not among
    // them, so a run that reports nothing but an error waits until the ceiling and gives -1.
    for (const Event& e : events) {
      if (e.first == 1 || e.first == 4 || e.first == 11) return e.first;
    }
    return -1;
  }
  bool hasEvent(int code) const {
    return std::any_of(events.begin(), events.end(), [code](const Event& e) { return e.first == code; });
  }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const Event& e : events) out.push_back(e.first);
    return out;
  }

  Garmin_IMG reader;
  std::vector<Event> events;

 private:
  // The open job has ended: its last event was the empty status text or an error.
  bool settled() const {
    // The text decides because progress is a 6 too: "Read map.img .." keeps the wait going, the 6
    // with an empty text ends it. The empty check comes first, as back() needs an element.
    return !events.empty() && ((events.back().first == 6 && events.back().second.isEmpty()) || events.back().first == 5);
  }
};

// GoogleTest builds a new fixture for each test, so each starts in an empty folder without a cache
// or a per-map database, and the folder is deleted with the fixture.
class GarminImgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVIAN_NEED_SHARED_DATA(QStringLiteral("img/liechtenstein-cp1252.img"));
  }
  // Opened shared and read-only, next to the connection the reader under test may still hold on
  // the same file.
  dao::Database openCache() {
    return dao::DBEngine::instance().OpenDatabase(cacheDatabasePath(dir_.path()), false, true,
                                                  QStringLiteral(";PWD=") + kPassword);
  }
  // Gives one string per row with the fields joined by semicolons. A COUNT(*) over an empty table
  // is still one row, so the tests compare it with a list holding "0", not with an empty list.
  QStringList rows(const QString& sql) {
    dao::Database cache = openCache();
    QStringList out;
    // The recordset lives only in the loop, so it is gone before the database below it is closed.
    for (dao::Recordset rs = cache.OpenRecordset(sql, dao::dbOpenForwardOnly); !rs.Eof(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.FieldCount(); ++i) fields.append(rs.Fields(i).toString());
      out.append(fields.join(u';'));
    }
    cache.Close();
    return out;
  }

  QTemporaryDir dir_;
};

// Vaduz, in 1/100000 degree: east, north, west, south.
constexpr double kVaduz[] = {953000, 4715000, 951000, 4713000};

TEST_F(GarminImgTest, EachRealMapOpensWithTheEventsInOrder) {
  for (const char* name : {"liechtenstein-cp1252.img", "liechtenstein-label6.img", "monaco-cp1252.img"}) {
    // A folder of its own for each map, so each open has to create its per-map database (state 1)
    // and no map finds the cache of the one before.
    QTemporaryDir aktDir;
    ReaderUnderTest test(aktDir.path());
    ASSERT_TRUE(test.open(sharedMap(name))) << name;
    const QString file = QString::fromLatin1(name);
    const std::vector<Event> expected{{6, QStringLiteral("Read ") + file + QStringLiteral(" ..")},
                                      {6, QStringLiteral("Read ") + file + QStringLiteral(" ...")},
                                      {6, QString()}};
    EXPECT_EQ(test.events, expected) << name;
    EXPECT_EQ(test.reader.FileReady(), 1) << name;
    EXPECT_EQ(test.reader.MapDBState(), 1) << name;
    // The bounds start inverted, at 180 for the left and -180 for the right edge, so this holds
    // only after real bounds have been read.
    EXPECT_LT(test.reader.LeftLon(), test.reader.RightLon());
    // A small box in the middle of the map at the most detailed level.
    const double lon = (test.reader.LeftLon() + test.reader.RightLon()) / 2 * 100000;
    const double lat = (test.reader.BotLat() + test.reader.TopLat()) / 2 * 100000;
    // 500 units to each side make a box of 1000 units, or 0.01 degree, across.
    EXPECT_EQ(test.view(lon + 500, lat + 500, lon - 500, lat - 500, 0), 1) << name;
    // Its levels, then the redraw; a run that passes 2.5 s on a loaded machine redraws in between
    // before the levels as well.
    const std::vector<int> codes = test.codes();
    // If no 2 arrived, this is the end of the list; the tail compared below is then empty and the
    // test fails, as it should.
    const auto levels = std::find(codes.begin(), codes.end(), 2);
    EXPECT_TRUE(std::all_of(codes.begin(), levels, [](int code) { return code == 1; })) << name;
    EXPECT_EQ(std::vector<int>(levels, codes.end()), (std::vector<int>{2, 1})) << name;
  }
}

TEST_F(GarminImgTest, AMissingFileIsReportedAtOnce) {
  ReaderUnderTest test(dir_.path());
  // Called directly and without a wait: no event loop runs before the check, so the event must
  // have been raised inside the call itself.
  test.reader.OpenGarminFile(dir_.filePath(QStringLiteral("none.img")));
  ASSERT_EQ(test.events.size(), 1U);
  EXPECT_EQ(test.events[0], Event(5, QStringLiteral("GarminMap: Error / File not found")));
  EXPECT_TRUE(test.reader.FileError());
}

TEST_F(GarminImgTest, TheVaduzViewIsCachedOnceAndTheLevelsAnswerTheSameEveryTime) {
  ReaderUnderTest test(dir_.path());
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  const QList<bool> levels = test.reader.IMG_Levels();
  EXPECT_EQ(levels.size(), 16);
  // Reading the property must not change it: both answers come from the same open.
  EXPECT_EQ(test.reader.IMG_Levels(), levels);
  EXPECT_TRUE(levels[0]);
  EXPECT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  const QStringList streets = rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00"));
  EXPECT_NE(streets, QStringList{QStringLiteral("0")});
  EXPECT_NE(rows(QStringLiteral("SELECT COUNT(*) FROM POIData_00")), QStringList{QStringLiteral("0")});
  EXPECT_NE(rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")), QStringList{QStringLiteral("0")});
  // The same request again decodes nothing.
  EXPECT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 11);
  // An unchanged count shows that the repeated request did not store the streets a second time.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), streets);
  // A box beside the map meets no tile.
  EXPECT_EQ(test.view(100000, 100000, 0, 0, 0), 4);
}

TEST_F(GarminImgTest, ASecondOpenKeepsTheCacheWhileAnotherObjectHoldsIt) {
  ReaderUnderTest first(dir_.path());
  ASSERT_TRUE(first.open(sharedMap("liechtenstein-cp1252.img")));
  ASSERT_EQ(first.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  // The path alone would not do, as a cache deleted and created again has the same one; the inode
  // number identifies the file behind it. A failed stat gives 0, which is ruled out below.
  const auto fileId = [&] {
    struct stat info {};
    return ::stat(QFile::encodeName(cacheDatabasePath(dir_.path())).constData(), &info) == 0 ? info.st_ino : 0;
  };
  const auto cacheFile = fileId();
  ASSERT_NE(cacheFile, 0U);
  {
    // The second reader lives only in this block. Its end gives up its hold on the cache, which is
    // what leaves the first reader alone for the reopen below.
    ReaderUnderTest second(dir_.path());
    ASSERT_TRUE(second.open(sharedMap("liechtenstein-cp1252.img")));
    ASSERT_TRUE(second.open(sharedMap("liechtenstein-cp1252.img")));  // would delete the cache
    EXPECT_EQ(fileId(), cacheFile);
  }
  // Alone, a reopen starts the cache afresh.
  ASSERT_TRUE(first.open(sharedMap("liechtenstein-cp1252.img")));
  // The view at the start had stored subdivisions, so a zero here can only come from a new or
  // emptied cache.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")), QStringList{QStringLiteral("0")});
}

// Overwrites the subfile headers of the map file in place and gives it back its modification
// time: the same file as far as its per-map database can tell, but no subfile header of it
// can be read any more.
void spoilSubfileHeaders(const QString& path) {
  // Read before the file is written, since writing changes it.
  const QDateTime modified = QFileInfo(path).lastModified();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  ASSERT_GE(testing::overwriteSubfileTypeTexts(bytes), 5);
  // readAll() has left the position at the end; without the seek the changed bytes would be
  // appended and the file would double in size.
  ASSERT_TRUE(file.seek(0));
  // The length stays the same too, which matters because the per-map database records the file's
  // size.
  ASSERT_EQ(file.write(bytes), bytes.size());
  // Has to come after the write, which would otherwise set a new time.
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST_F(GarminImgTest, AKnownMapReadsNoSubfileHeaderAndCachesTheRowsOfAFreshRead) {
  // Sorted, so that the two runs can be compared row by row whatever the order in which they
  // stored the objects.
  const QString select = QStringLiteral("SELECT WayID, TypID, PointNr, Name, Lon, Lat FROM Streets_00 ORDER BY TypID, WayID, PointNr");
  const QString map = dir_.filePath(QStringLiteral("map.img"));
  // Works on a copy because the file is spoiled later and the shared sample must stay as it is.
  ASSERT_TRUE(QFile::copy(sharedMap("liechtenstein-cp1252.img"), map));
  QStringList fresh;
  std::vector<Event> freshOpen;
  {
    ReaderUnderTest test(dir_.path());
    ASSERT_TRUE(test.open(map));
    freshOpen = test.events;
    EXPECT_EQ(test.reader.MapDBState(), 1);
    ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
    fresh = rows(select);
  }
  // With the cache gone, the second reader has to decode the view again. If the rows of the first
  // run were still there, the comparison would prove nothing. The first reader has been destroyed
  // by now and no longer uses the file.
  ASSERT_TRUE(QFile::remove(cacheDatabasePath(dir_.path())));
  spoilSubfileHeaders(map);
  ReaderUnderTest again(dir_.path());
  ASSERT_TRUE(again.open(map));
  EXPECT_EQ(again.reader.MapDBState(), 2);
  EXPECT_EQ(again.events, freshOpen) << "no subfile header was read, so none failed";
  ASSERT_EQ(again.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  EXPECT_FALSE(again.hasEvent(5));
  EXPECT_EQ(rows(select), fresh);
  // Two empty lists would be equal as well, so the match above counts only with rows in it.
  EXPECT_FALSE(fresh.isEmpty());
}

// The state goes 1, 2, 1 over three readers: the first creates the database, the second finds the
// file unchanged and uses it, the third meets another map under the old name and builds it again.
TEST_F(GarminImgTest, ADifferentFileUnderTheSameNameRebuildsTheMapDatabase) {
  const QString map = dir_.filePath(QStringLiteral("map.img"));
  ASSERT_TRUE(QFile::copy(sharedMap("liechtenstein-cp1252.img"), map));
  {
    ReaderUnderTest test(dir_.path());
    ASSERT_TRUE(test.open(map));
    EXPECT_EQ(test.reader.MapDBState(), 1);
  }
  {
    ReaderUnderTest test(dir_.path());
    ASSERT_TRUE(test.open(map));
    EXPECT_EQ(test.reader.MapDBState(), 2);
  }
  // QFile::copy() does not overwrite, so the old file must be removed first.
  ASSERT_TRUE(QFile::remove(map));
  ASSERT_TRUE(QFile::copy(sharedMap("liechtenstein-label6.img"), map));
  ReaderUnderTest test(dir_.path());
  ASSERT_TRUE(test.open(map));
  EXPECT_EQ(test.reader.MapDBState(), 1) << "the old rows described the file before";
  dao::Database db = dao::DBEngine::instance().OpenDatabase(mapDatabasePath(dir_.path(), QStringLiteral("map.img")),
                                                            false, true, QStringLiteral(";PWD=") + kPassword);
  dao::Recordset info = db.OpenRecordset(QStringLiteral("SELECT FileSize FROM Info"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(info.Eof());
  // The size on record is that of the new file, so the Info row was written again and not just
  // kept.
  EXPECT_EQ(info.Fields(0).toLongLong(), QFileInfo(map).size());
  db.Close();
}

TEST_F(GarminImgTest, APerMapDatabaseOfRandomBytesIsReplaced) {
  const QString mapDb = mapDatabasePath(dir_.path(), QStringLiteral("liechtenstein-cp1252.img"));
  QFile junk(mapDb);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  QByteArray bytes(8192, '\0');
  for (char& b : bytes) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
  junk.write(bytes);
  // Closed before the reader starts, so that the buffered bytes are in the file it finds.
  junk.close();
  ReaderUnderTest test(dir_.path());
  // Not through open(), which returns at the first event 5: this failure reports the same error
  // twice, and the test wants to see both.
  test.reader.OpenGarminFile(sharedMap("liechtenstein-cp1252.img"));
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return test.events.size() >= 2; }));
  ASSERT_EQ(test.events.size(), 2U);
  EXPECT_EQ(test.events[0].first, 5);
  EXPECT_EQ(test.events[0], test.events[1]);
  EXPECT_TRUE(test.events[0].second.startsWith(QStringLiteral("GarminMap: Error / ")));
  EXPECT_EQ(test.reader.FileReady(), 0);
  // The open itself failed and left no map ready, yet the junk has given way to a database that is
  // accepted as a known one, so a later open can use it.
  EXPECT_TRUE(openKnownMapDatabase(mapDb, QStringLiteral(";PWD=") + kPassword).has_value());
}

TEST_F(GarminImgTest, AReleaseDuringAViewRunEndsAfterTheRun) {
  ReaderUnderTest test(dir_.path());
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  bool done = false;
  bool releasedDuringTheRun = false;
  // Arrives while the run lets events run between objects.
  QTimer duringTheRun;
  // The run is itself a timer job, so this timer can fire within it only when the run lets events
  // through. Ticks before the run starts see JobRunning() false and do nothing.
  QObject::connect(&duringTheRun, &QTimer::timeout, [&] {
    if (!test.reader.JobRunning()) return;
    // Stopped before the release, so that a further tick during the same run cannot release the
    // reader twice.
    duringTheRun.stop();
    releasedDuringTheRun = true;
    test.reader.release([&] {
      EXPECT_FALSE(test.reader.JobRunning()) << "released before its run returned";
      done = true;
    });
  });
  duringTheRun.start(1);
  test.events.clear();
  // The whole map at the most detailed level keeps the run busy long enough for the timer to catch
  // it. The bounds are in degrees, hence the factor 100000.
  test.reader.SetZielBild(test.reader.RightLon() * 100000, test.reader.TopLat() * 100000,
                          test.reader.LeftLon() * 100000, test.reader.BotLat() * 100000, 0);
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return done; }, korvian::testing::ceilingMs(60000)));
  EXPECT_TRUE(releasedDuringTheRun);
  // The run was left early, so it must not ask for a redraw.
  EXPECT_FALSE(test.hasEvent(1));
  // Every subdivision in the cache is whole: its points are all there.
  const QStringList subs = rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache"));
  const QStringList nodes = rows(QStringLiteral("SELECT COUNT(*) FROM Nodes_00"));
  // This fails in one case only: points in Nodes_00 while SubLevelCache has no subdivision at all.
  EXPECT_TRUE(subs != QStringList{QStringLiteral("0")} || nodes == QStringList{QStringLiteral("0")});
}

TEST_F(GarminImgTest, AnEvictionOfManyRowsAnnouncesAndCompactsTheCache) {
  // Ages are measured on this clock, which moves only when the test advances it. It is declared
  // before the reader, so it outlives the reference the reader keeps.
  ManualClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC));
  ReaderUnderTest test(dir_.path(), clock);
  // 20 ms in place of the usual 60 s. This is real time on a QTimer; the manual clock has no
  // effect on it.
  test.reader.setEvictionDelayMs(20);
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  const double east = test.reader.RightLon() * 100000, north = test.reader.TopLat() * 100000;
  const double west = test.reader.LeftLon() * 100000, south = test.reader.BotLat() * 100000;
  ASSERT_EQ(test.view(east, north, west, south, 0), 1);
  const QStringList cached = rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00"));
  ASSERT_GT(cached.value(0).toInt(), 1000);
  // Nothing new: the eviction follows; its first tick only notes the time.
  ASSERT_EQ(test.view(east, north, west, south, 0), 11);
  // Three hours, 10,800,000 ms, pass for the cached tile before the first tick is waited for.
  clock.advanceMs(3 * 3600 * 1000);
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return !test.reader.EvictionPending(); }));
  // Despite the three hours nothing is gone after the first tick.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), cached);
  // Two minutes later a view beside the map arms the next tick, which clears the tile.
  ASSERT_EQ(test.view(0, 0, -100, -100, 0), 4);
  // The clock moves and the events are cleared before the event loop runs again, so the tick
  // waited for below sees the later time and its event 8 is not lost.
  clock.advanceMs(2 * 60 * 1000);
  test.events.clear();
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return test.hasEvent(8); }));
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")), QStringList{QStringLiteral("0")});
  // The cache is open again and the map is cached anew on request.
  EXPECT_EQ(test.view(east, north, west, south, 0), 1);
  // The same number of rows as in the first run shows that the evicted map was decoded again in
  // full.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), cached);
}

// Metres between two positions given in 1/100000 degree (short distances).
double metresApart(double lon1, double lat1, double lon2, double lat2) {
  // The length of a degree on a sphere of 6371 km radius: 2 * pi * 6371000 / 360 is about 111195
  // m.
  constexpr double kMetresPerDegree = 111195.0;
  const double dLat = (lat1 - lat2) / 100000.0 * kMetresPerDegree;
  // Degrees of longitude shrink with the cosine of the latitude. At Vaduz, 47.14 degrees north,
  // the cosine is about 0.68, so 100 units are some 76 m to the east but 111 m to the north.
  const double dLon = (lon1 - lon2) / 100000.0 * kMetresPerDegree * std::cos(lat1 / 100000.0 * M_PI / 180.0);
  return std::hypot(dLat, dLon);
}

TEST_F(GarminImgTest, ThePlaceIndexResolvesTheCitiesAndFinishes) {
  ReaderUnderTest test(dir_.path());
  // The index job needs the event loop, which does not run again before the wait for event 9, so
  // the rows added below are in place when it starts.
  test.reader.setIndexStartDelayMs(300);
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  const QString mapDb = mapDatabasePath(dir_.path(), QStringLiteral("liechtenstein-cp1252.img"));
  const QString connect = QStringLiteral(";PWD=") + kPassword;
  {
    // Rows no step can resolve: a point the subdivision lacks, a tile the map lacks.
    dao::Database db = dao::DBEngine::instance().OpenDatabase(mapDb, false, false, connect);
    dao::Recordset tre = db.OpenRecordset(QStringLiteral("SELECT Name FROM SubFiles WHERE Typ = 'TRE'"), dao::dbOpenForwardOnly);
    ASSERT_FALSE(tre.Eof());
    const QString tile = tre.Fields(0).toString();
    tre.Close();
    const QString fixture = QStringLiteral("INSERT INTO Cities (Name, SubFile, SubID, PointID) VALUES ('--', ?, ?, ?)");
    // The tile of this row exists, so the lookup gets as far as the point and fails there; the
    // next row already fails at the tile.
    db.Execute(fixture, {tile, 1, 250});
    db.Execute(fixture, {QStringLiteral("NOTILE  "), 1, 1});
    db.Close();
  }
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return test.hasEvent(9); }, korvian::testing::ceilingMs(60000)));
  const auto done = std::find(test.events.begin(), test.events.end(),
                              Event(6, QStringLiteral("Build liechtenstein-cp1252.img search index..Done!")));
  ASSERT_NE(done, test.events.end());
  // Order at the end of the job: the "Done!" text, the announcement of a compaction, and 9 with an
  // empty text as the last event.
  EXPECT_EQ(std::next(done)->first, 8);
  EXPECT_EQ(test.events.back(), Event(9, QString()));

  dao::Database db = dao::DBEngine::instance().OpenDatabase(mapDb, false, true, connect);
  const struct {
    const char* name;
    double lon, lat;  // the OSM place node
  } kPlaces[] = {{"Vaduz", 952279.62, 4713928.62}, {"Schaan", 951031.2, 4716633.97}, {"Balzers", 950000, 4706666.67}};
  int stateOfVaduz = 0;
  for (const auto& place : kPlaces) {
    dao::Recordset city = db.OpenRecordset(QStringLiteral("SELECT Lon, Lat, StateID FROM Cities WHERE Name = ?"),
                                           dao::dbOpenForwardOnly, 0, {QString::fromLatin1(place.name)});
    ASSERT_FALSE(city.Eof()) << place.name;
    // The index must place each city within 25 m of its OpenStreetMap node, an independent source
    // for the position.
    EXPECT_LT(metresApart(city.Fields(0).toDouble(), city.Fields(1).toDouble(), place.lon, place.lat), 25.0) << place.name;
    if (std::string(place.name) == "Vaduz") stateOfVaduz = city.Fields(2).toInt();
  }
  dao::TableDef cities = db.TableDefs(QStringLiteral("Cities"));
  // These columns only say where a city's point is found in the map. Once the positions are stored
  // they are dropped, so their absence shows that the job was completed.
  for (const char* column : {"SubFile", "SubID", "PointID"}) EXPECT_FALSE(cities.Fields().Contains(QString::fromLatin1(column)));
  EXPECT_FALSE(cities.Indexes().Contains(QStringLiteral("Sort")));
  EXPECT_GT(db.TableDefs(QStringLiteral("States")).RecordCount(), 0);
  // The map window's queries: by state and level, by name pattern.
  EXPECT_GT(stateOfVaduz, 0);
  dao::Recordset byState = db.OpenRecordset(
      QStringLiteral("SELECT Name FROM Cities WHERE StateID = ? AND Level <= 2048 ORDER BY Level"), dao::dbOpenForwardOnly,
      0, {stateOfVaduz});
  EXPECT_FALSE(byState.Eof());
  dao::Recordset byName =
      db.OpenRecordset(QStringLiteral("SELECT Name FROM Cities WHERE Name LIKE 'vad*'"), dao::dbOpenForwardOnly);
  // The pattern uses the DAO wildcard * and lower case, so this also checks that LIKE ignores
  // case.
  ASSERT_FALSE(byName.Eof());
  EXPECT_EQ(byName.Fields(0).toString(), QStringLiteral("Vaduz"));
  // Both rows that could not be resolved have been removed; they neither stay without a position
  // nor stop the job.
  dao::Recordset left = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Cities WHERE Name = '--'"), dao::dbOpenForwardOnly);
  EXPECT_EQ(left.Fields(0).toInt(), 0);
  dao::Recordset states = db.OpenRecordset(QStringLiteral("States"));
  // In DAO, Seek works on a table-type recordset and needs the current index to be set first.
  states.setIndex(QStringLiteral("StateID"));
  states.Seek(QStringLiteral("="), {stateOfVaduz});
  EXPECT_FALSE(states.NoMatch());
  db.Close();
}


TEST_F(GarminImgTest, ASearchCachesTwoLevelsCoarserFirstAndThenTheMostDetailedLevel) {
  ReaderUnderTest test(dir_.path());
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  // The search adds 2 to the requested level 0, so the test makes sense only on a map with data at
  // level 2.
  ASSERT_TRUE(test.reader.IMG_Levels().value(2)) << "the map lacks level 2";
  const QString levels = QStringLiteral("SELECT DISTINCT Level FROM SubLevelCache ORDER BY Level");
  test.reader.Search(1);
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  EXPECT_EQ(rows(levels), QStringList{QStringLiteral("2")});
  // The next request, whatever its level, caches level 0; then requests are served as asked.
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 1), 1);
  EXPECT_EQ(rows(levels), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
  // The same request as before. This time it is served at level 1, which shows that the search
  // covers two runs and then ends by itself.
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 1), 1);
  EXPECT_EQ(rows(levels), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(GarminImgTest, TheFirstReadsViewResolvesTheCitiesOfItsTileBeforeTheIndexJob) {
  ReaderUnderTest test(dir_.path());
  test.reader.setIndexStartDelayMs(300);
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  // Only a database created by this very open still has unresolved cities, which is what the view
  // below is meant to settle.
  ASSERT_EQ(test.reader.MapDBState(), 1);
  // Asked for straight after the open, to get in ahead of the index job and its 300 ms delay.
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  EXPECT_FALSE(test.hasEvent(5));
  // The job finds the map's one tile resolved: it processes no tile and still finishes.
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return test.hasEvent(9); }, korvian::testing::ceilingMs(60000)));
  // A percentage appears in the status text when the job works through a tile, so finding none
  // means that the view had already done the work.
  const auto progress = std::find_if(test.events.begin(), test.events.end(), [](const Event& e) {
    return e.first == 6 && e.second.contains(QStringLiteral("%"));
  });
  EXPECT_EQ(progress, test.events.end()) << "a tile was left to the job";
  dao::Database db = dao::DBEngine::instance().OpenDatabase(mapDatabasePath(dir_.path(), QStringLiteral("liechtenstein-cp1252.img")),
                                                            false, true, QStringLiteral(";PWD=") + kPassword);
  dao::Recordset status = db.OpenRecordset(QStringLiteral("SELECT Status FROM InfoDB WHERE Function = 'CitiIndex'"),
                                           dao::dbOpenForwardOnly);
  ASSERT_FALSE(status.Eof());
  EXPECT_EQ(status.Fields(0).toString(), QStringLiteral("0"));
  dao::Recordset vaduz = db.OpenRecordset(QStringLiteral("SELECT Lon, Lat FROM Cities WHERE Name = 'Vaduz'"),
                                          dao::dbOpenForwardOnly);
  ASSERT_FALSE(vaduz.Eof());
  EXPECT_LT(metresApart(vaduz.Fields(0).toDouble(), vaduz.Fields(1).toDouble(), 952279.62, 4713928.62), 25.0);
  db.Close();
}

TEST_F(GarminImgTest, AnEvictionThatFindsTheCacheDamagedCreatesItAnew) {
  ManualClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC));
  ReaderUnderTest test(dir_.path(), clock);
  test.reader.setEvictionDelayMs(20);
  ASSERT_TRUE(test.open(sharedMap("liechtenstein-cp1252.img")));
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  // The repeated view brings nothing new, and that is what arms the eviction timer.
  ASSERT_EQ(test.view(kVaduz[0], kVaduz[1], kVaduz[2], kVaduz[3], 0), 11);
  clock.advanceMs(3 * 3600 * 1000);
  // The first tick notes the time.
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return !test.reader.EvictionPending(); }));
  // The file is overwritten beneath the open connection.
  const QString path = cacheDatabasePath(dir_.path());
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Exactly as long as the file and written in place: the path still leads to the same file, so
    // the reader's open connection meets the junk, not a deleted file.
    const QByteArray junk(static_cast<qsizetype>(file.size()), '\x5a');
    ASSERT_EQ(file.write(junk), junk.size());
  }
  ASSERT_EQ(test.view(0, 0, -100, -100, 0), 4);  // arms the next tick
  clock.advanceMs(2 * 60 * 1000);
  // Polled while the eviction is at work. Until the cache has been replaced, opening or querying
  // it throws, which counts as not yet and must not end the test.
  const auto freshCache = [&] {
    try {
      return rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")) == QStringList{QStringLiteral("0")};
    } catch (const VbError&) {
      return false;  // still the damaged file
    }
  };
  ASSERT_TRUE(korvian::testing::waitUntil(freshCache));
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Streets_00")), QStringList{QStringLiteral("0")});
  // The object serves from the new file.
  EXPECT_EQ(test.view(kVaduz[0] + 100, kVaduz[1], kVaduz[2], kVaduz[3], 0), 1);
  // The view before this reported new objects; the count confirms that they went into the file now
  // found under the path, not into the lost one.
  EXPECT_NE(rows(QStringLiteral("SELECT COUNT(*) FROM SubLevelCache")), QStringList{QStringLiteral("0")});
}

}  // namespace
}  // namespace korvian::garmin
