/*
 * Runs ImportGPX over files written on the spot, files from the store's own export and shared
 * samples, and checks the returned count, the report in LastError and the rows left in the
 * database. The usual path is that gpxFile writes the text, a store from importer() imports it,
 * and a second store or an SQL query reads the result back, so that a value counts only once it is
 * in the database. The stores of a test share one import database, and the file's name picks the
 * table, so files of the same name meet in one table. Two tests also need the gpsbabel program and
 * are skipped without it.
 */
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "tracks/gpx_table_name.h"
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_functions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace korvian {
namespace {

using testing::at;
using testing::fix;
using testing::TrackStoreTest;

// The file name may carry a whole path and is read as UTF-8. The table is the exact name expected,
// upper and lower case included.
struct TableNameCase {
  const char* fileName;
  const char* table;
};

class GpxTableNameTest : public ::testing::TestWithParam<TableNameCase> {};

TEST_P(GpxTableNameTest, FileNameGivesTheTable) {
  EXPECT_EQ(gpxTableName(QString::fromUtf8(GetParam().fileName)), QString::fromUtf8(GetParam().table));
}

// The folder and the suffix go, and characters are replaced one by one: blank and colon by "_",
// "*" and "|" by "-", angle and square brackets by round ones. A name that equals one of the
// store's own tables, in whatever case, gets "_" at its end. Long names keep 21 characters, here
// "a" to "u". A file called only ".gpx" gives an empty name, which a later test relies on.
INSTANTIATE_TEST_SUITE_P(
    FileNames, GpxTableNameTest,
    ::testing::Values(TableNameCase{"/home/u/Alpen Tour 2014.gpx", "Alpen_Tour_2014"},
                      TableNameCase{"Tracks.gpx", "Tracks_"}, TableNameCase{"WayPoints.gpx", "WayPoints_"},
                      TableNameCase{"tracks.gpx", "tracks_"}, TableNameCase{"Trackdetail.gpx", "Trackdetail_"},
                      TableNameCase{"INFODB.xml", "INFODB_"}, TableNameCase{".gpx", ""},
                      TableNameCase{"abcdefghijklmnopqrstuvwxyz1234.gpx", "abcdefghijklmnopqrstu"},
                      TableNameCase{"c*d<e>f|g[h] i:j.gpx", "c-d(e)f-g(h)_i_j"},
                      TableNameCase{"O'Brien.gpx", "O'Brien"}));

// Imports into the import database as the map window does it.
class GpxImportTest : public TrackStoreTest {
 protected:
  // The zone is the number of hours added to the times in the file. Each call makes a new store
  // object on the same database file, so it sees what earlier imports of the test wrote. The
  // import does not depend on the Tr_K set here: StoreLeftAtItsDefaultsStoresAndReportsEveryPoint
  // runs without it.
  std::unique_ptr<TrackPoint> importer(qint16 zone = 0) const {
    auto store = makeStore();
    store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
    store->Clear();
    store->setReadOnly(true);
    store->setZeitZone(zone);
    store->setTr_K(-1);
    return store;
  }
  // A second call with the same name replaces the file's content but still leads to the same
  // table, which the test of the last track number uses.
  QString gpxFile(const QString& name, const QByteArray& body) const {
    const QString path = folder_.filePath(name);
    testing::writeFile(path, body);
    return path;
  }
  // The creator is not the one of earlierTrailkeepGpx, so the values count as those of any other
  // program: <ele> is the altitude and <speed> is in m/s.
  static QByteArray gpx(const QByteArray& content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"t\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
           content + "\n</gpx>\n";
  }
  // All points lie at one place, so a filter by distance would drop all but the first. An empty
  // name leaves out the <name> element itself instead of writing an empty one, and the extra text
  // goes into each point.
  static QByteArray track(const QByteArray& name, int points, const QByteArray& extra = {}) {
    QByteArray text = "<trk>" + (name.isEmpty() ? QByteArray() : "<name>" + name + "</name>") + "<trkseg>";
    for (int i = 0; i < points; ++i) text += "<trkpt lat=\"47.1\" lon=\"8.2\">" + extra + "</trkpt>";
    return text + "</trkseg></trk>";
  }
  // The stored points of a table of the import database.
  std::unique_ptr<TrackPoint> loaded(const QString& table) const {
    // Track number 0 loads the points of all tracks of the table, as the tests with several tracks
    // rely on.
    auto store = importer();
    EXPECT_TRUE(store->LoadTrackPoints(table, 0, 0)) << store->LastError().toStdString();
    return store;
  }
  // Gives "number:title" for each track in the order the rows were written. It sorts by ID because
  // TrackNr is a text column, where "10" would come before "2".
  QStringList trackNumbers(const QString& table) const {
    QStringList numbers;
    for (const QVariantList& row :
         query(QStringLiteral("SELECT TrackNr, Titel FROM [Trackdetail] WHERE TrackTable = ? ORDER BY ID"), {table}, 
               QStringLiteral("Track_Import.res"))) {
      numbers.append(row[0].toString() + QLatin1Char(':') + row[1].toString());
    }
    return numbers;
  }
};

TEST_F(GpxImportTest, ExportedFileComesBackWithTheSameValues) {
  auto recorder = makeStore();
  recorder->setZeitZone(2);
  recorder->SetTrackPoint(fix(at(2014, 5, 1, 23, 30), 8.25f, 47.5f, 88, 270, 152, 9));
  recorder->SetTrackPoint(fix(at(2014, 5, 2, 0, 30), -3.5f, 40.125f, 120, 10, -12, 11));
  recorder->SaveTrackPoints(true, QStringLiteral("Runde"));
  recorder->SetTrackInfo(QStringLiteral("Runde"), QStringLiteral("1"), QStringLiteral("Titel"), QStringLiteral("Größe & mehr"));
  recorder->SetTrackInfo(QStringLiteral("Runde"), QStringLiteral("1"), QStringLiteral("Bemerkung"), QStringLiteral("Abend"));
  recorder->setReadOnly(true);
  // The export's table is "Runde"; the blank and the 2 in the file name send the import to
  // "Runde_2", so the two names cannot be mixed up.
  const QString file = folder_.filePath(QStringLiteral("Runde 2.gpx"));
  ASSERT_EQ(recorder->ExportGPX(file, QStringLiteral("Runde"), 0), 2);

  // The zone must be the recorder's: the export turns local times into UTC with it, and the import
  // adds the same two hours back. With 23:30 and 00:30 the points also lie on different local
  // dates.
  auto store = importer(2);
  EXPECT_EQ(store->ImportGPX(file), 2);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from Runde 2.gpx :\r2 TrackPoints "));
  // The importing store holds no points afterwards; they are only in the database. TrackAnzahl is
  // then the next free number, 2 after one track, whereas after a load of a table it is the number
  // of its tracks.
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(store->TrackAnzahl(), 2);
  EXPECT_EQ(trackNumbers(QStringLiteral("Runde_2")), QStringList{QStringLiteral("1:Größe & mehr")});

  auto back = loaded(QStringLiteral("Runde_2"));
  ASSERT_EQ(back->Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    const col_TrackPoints& original = *recorder->Item(i);
    const col_TrackPoints& imported = *back->Item(i);
    EXPECT_EQ(imported.X(), original.X());
    EXPECT_EQ(imported.Y(), original.Y());
    EXPECT_EQ(imported.Richtung(), original.Richtung());
    EXPECT_EQ(imported.hoehe(), original.hoehe());
    EXPECT_EQ(imported.kmh(), original.kmh());
    EXPECT_EQ(imported.Sats(), original.Sats());
    EXPECT_EQ(imported.Zeit(), original.Zeit());
  }
  // This store was made with zone 0, so the 2 can only come from the database: the import saves
  // its zone with the table and loading restores it.
  EXPECT_EQ(back->ZeitZone(), 2);
}

// A table "Runde" (time zone 2) with two named points of track 1 and two way points, written as
// GPX by the export.
class GpxRoundTripTest : public GpxImportTest {
 protected:
  // Writes the track and the way points in separate steps, then exports them, so both tests start
  // from the same file. A fatal failure in here keeps the test body from running.
  void SetUp() override {
    recorder = makeStore();
    recorder->setZeitZone(2);
    recorder->SetTrackPoint(fix(at(2014, 5, 1, 23, 30), 8.25f, 47.5f, 88, 270, 152, 9));
    recorder->SetTrackPoint(fix(at(2014, 5, 2, 0, 30), -3.5f, 40.125f, 120, 10, -12, 11));
    // Only the first point gets a remark, so a remark that slips to the neighbouring point shows.
    // Its "&" must be escaped by the export and restored by the import, as must the one in the
    // link below.
    recorder->Item(1)->setBemerkung(QStringLiteral("Start & Ziel"));
    recorder->SaveTrackPoints(true, QStringLiteral("Runde"));
    for (const auto& [name, hoehe] : {std::pair{"Hütte", 1204}, std::pair{"Quelle", -3}}) {
      auto wayPoint = std::make_shared<col_TrackPoints>();
      wayPoint->setX(9.5f);
      wayPoint->setY(46.75f);
      wayPoint->setZeit(at(2014, 5, 1, 12, 0));
      wayPoint->setHoehe(static_cast<qint16>(hoehe));
      wayPoint->setName(QString::fromUtf8(name));
      wayPoint->setBemerkung(QStringLiteral("Einkehr"));
      wayPoint->setSymbol(QStringLiteral("Bar"));
      wayPoint->setLink(QStringLiteral("https://x.example/a?b=1&c=2"));
      // Ties the way points to track 1, the one track saved above.
      wayPoint->setTrackNr(1);
      recorder->Add(wayPoint);
    }
    recorder->SaveWayPoints(QStringLiteral("Runde"), {});
    recorder->setReadOnly(true);
    // The export's answer counts track points alone, here 2, although the file also holds the two
    // way points. The import counts both kinds and so returns 4 for this file.
    ASSERT_EQ(recorder->ExportGPX(file, QStringLiteral("Runde"), 0), 2);
    // The reference is loaded from the database, since the recorder has been given way points
    // besides its track points.
    original = makeStore();
    ASSERT_TRUE(original->LoadTrackPoints(QStringLiteral("Runde"), 0, 0));
  }

  // The imported table holds the recorded points and way points.
  void expectSameAsRecorded(const QString& table) const {
    auto back = loaded(table);
    ASSERT_EQ(back->Count(), 2);
    for (int i = 1; i <= 2; ++i) {
      const col_TrackPoints& recorded = *original->Item(i);
      const col_TrackPoints& imported = *back->Item(i);
      EXPECT_EQ(imported.X(), recorded.X()) << i;
      EXPECT_EQ(imported.Y(), recorded.Y()) << i;
      EXPECT_EQ(imported.Richtung(), recorded.Richtung()) << i;
      EXPECT_EQ(imported.hoehe(), recorded.hoehe()) << i;
      EXPECT_EQ(imported.kmh(), recorded.kmh()) << i;
      EXPECT_EQ(imported.Sats(), recorded.Sats()) << i;
      EXPECT_EQ(imported.Zeit(), recorded.Zeit()) << i;
      EXPECT_EQ(imported.Bemerkung(), recorded.Bemerkung()) << i;
    }
    auto wayPoints = importer();
    ASSERT_TRUE(wayPoints->LoadWayPoints(table, 0, 200));
    ASSERT_EQ(wayPoints->Count(), 2);
    EXPECT_EQ(wayPoints->Item(1)->Name(), QStringLiteral("Hütte"));
    EXPECT_EQ(wayPoints->Item(2)->Name(), QStringLiteral("Quelle"));
    EXPECT_EQ(wayPoints->Item(1)->hoehe(), 1204);
    EXPECT_EQ(wayPoints->Item(2)->hoehe(), -3);
    EXPECT_EQ(wayPoints->Item(1)->X(), 9.5f);
    EXPECT_EQ(wayPoints->Item(1)->Y(), 46.75f);
    EXPECT_EQ(wayPoints->Item(1)->Zeit(), at(2014, 5, 1, 12, 0));
    EXPECT_EQ(wayPoints->Item(1)->Bemerkung(), QStringLiteral("Einkehr"));
    EXPECT_EQ(wayPoints->Item(1)->Symbol(), QStringLiteral("Bar"));
    EXPECT_EQ(wayPoints->Item(1)->Link(), QStringLiteral("https://x.example/a?b=1&c=2"));
  }

  std::unique_ptr<TrackPoint> recorder;
  std::unique_ptr<TrackPoint> original;
  // The folder belongs to the base class and so exists before this initializer runs; SetUp can
  // already use the path.
  const QString file = folder_.filePath(QStringLiteral("Runde 2.gpx"));
};

TEST_F(GpxRoundTripTest, OurExportComesBackWithNamesAndWayPoints) {
  auto store = importer(2);
  EXPECT_EQ(store->ImportGPX(file), 4);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from Runde 2.gpx :\r2 TrackPoints / 2 WayPoints"));
  expectSameAsRecorded(QStringLiteral("Runde_2"));
}

TEST_F(GpxRoundTripTest, GpsbabelReadsOurFileAndWritesItAgainWithTheSameValues) {
  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup installs it)";
  const QString again = folder_.filePath(QStringLiteral("Babel.gpx"));
  // gpsbabel reads the file and writes it anew as GPX, so the second import meets the same values
  // in another program's layout.
  QProcess process;
  process.start(gpsbabel, {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), file, QStringLiteral("-o"),
                           QStringLiteral("gpx"), QStringLiteral("-F"), again});
  ASSERT_TRUE(process.waitForFinished(testing::eventWaitMs()));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QByteArray written = testing::readAll(again);
  // These look at gpsbabel's text itself: an altitude and a course swapped alike by our export and
  // import would cancel out in the round trip but not here.
  EXPECT_TRUE(written.contains("<ele>152")) << "the altitude where other programs look for it";
  EXPECT_TRUE(written.contains("<course>270")) << written.toStdString();
  auto store = importer(2);
  EXPECT_EQ(store->ImportGPX(again), 4) << store->LastError().toStdString();
  // "Babel.gpx" gives a table of its own, so the numbers and counts start afresh.
  expectSameAsRecorded(QStringLiteral("Babel"));
}

TEST_F(GpxImportTest, TimesAreShiftedByTheZoneAndFractionsAndOffsetsIgnored) {
  const QString file = gpxFile(QStringLiteral("zeiten.gpx"), gpx(
      "<trk><trkseg>"
      "<trkpt lat=\"1\" lon=\"2\"><time>2014-05-01T22:30:00Z</time></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"><time>2014-05-01T22:30:00.250+01:00</time></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"><time>\n\t2014-05-01T22:30:00Z </time></trkpt>"
      // Characters count, not bytes: the character between date and time is never looked at.
      "<trkpt lat=\"1\" lon=\"2\"><time>2014-05-01Ü22:30:00</time></trkpt>"
      "<trkpt lat=\"1\" lon=\"2\"><time>2014-05-01T<!-- c -->22:30:00</time></trkpt>"
      "</trkseg></trk>"));
  // Zone 2 turns 22:30 on May 1 into 00:30 on May 2. The second point gives the same time: its
  // "+01:00" is not subtracted first and its fraction is dropped. The blanks around the fourth
  // time and the comment inside the sixth do not disturb the reading either.
  auto store = importer(2);
  EXPECT_EQ(store->ImportGPX(file), 6);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from zeiten.gpx :\r6 TrackPoints "));
  auto back = loaded(QStringLiteral("zeiten"));
  ASSERT_EQ(back->Count(), 6);
  EXPECT_EQ(back->Item(1)->Zeit(), at(2014, 5, 2, 0, 30));
  EXPECT_EQ(back->Item(2)->Zeit(), at(2014, 5, 2, 0, 30));
  EXPECT_EQ(back->Item(3)->Zeit(), clock_.now());  // no time: the moment of the import
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(back->Item(i)->Zeit(), at(2014, 5, 2, 0, 30)) << i;
}

TEST_F(GpxImportTest, TracksThenRoutesBecomeNumberedTracksAndRepeatImportsFollowOn) {
  // The route stands first in the file but is numbered last, since tracks are stored before
  // routes. "Leer" has no point and takes no number, the two segments of "Zwei" make one track,
  // and the unnamed track keeps an empty title. That makes 2 + 2 + 1 track points and 2 route
  // points.
  const QString file = gpxFile(QStringLiteral("tour.gpx"), gpx(
      "<rte><name>Route</name><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"1\" lon=\"3\"/></rte>" + track("Eins", 2) +
      "<trk><name>Leer</name></trk>" +
      "<trk><name>Zwei</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg><trkseg><trkpt lat=\"1\" lon=\"4\"/></trkseg></trk>" +
      track("", 1)));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 7);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from tour.gpx :\r5 TrackPoints / 2 RoutePoints "));
  EXPECT_EQ(trackNumbers(QStringLiteral("tour")), (QStringList{"1:Eins", "2:Zwei", "3:", "4:Route"}));
  store->Clear();
  store->ImportGPX(file);
  // Skips the four rows of the first import. The second one numbers on from the highest number in
  // the table instead of replacing or merging tracks of equal name.
  EXPECT_EQ(trackNumbers(QStringLiteral("tour")).mid(4), (QStringList{"5:Eins", "6:Zwei", "7:", "8:Route"}));
  EXPECT_EQ(loaded(QStringLiteral("tour"))->TrackAnzahl(), 8);
}

// Track numbers are 16-bit: past the last one a table takes no further track, where numbering
// on wrapped to negative numbers and, through 0, into the table's own row and its first tracks.
TEST_F(GpxImportTest, ATableThatTookTheLastTrackNumberRefusesFurtherTracks) {
  const QString file = gpxFile(QStringLiteral("tour.gpx"), gpx(track("Erste", 1)));
  auto store = importer();
  ASSERT_EQ(store->ImportGPX(file), 1);
  const QString import = QStringLiteral("Track_Import.res");
  // Moves the one stored track to 32766, so that exactly one number, 32767, the largest of 16
  // bits, is left. The points and the track row must be changed together, as both carry the
  // number.
  execute(QStringLiteral("UPDATE [tour] SET TrackNr = '32766'"), {}, import);
  execute(QStringLiteral("UPDATE [Trackdetail] SET TrackNr = '32766' WHERE TrackTable = 'tour'"), {}, import);
  // Marks the table's own row: an import that wrote into this row would replace the title, which
  // is compared below.
  execute(QStringLiteral("UPDATE [Tracks] SET Titel = 'Tabelle' WHERE TrackTable = 'tour'"), {}, import);
  gpxFile(QStringLiteral("tour.gpx"), gpx(track("Letzte", 1) + track("Zuviel", 2) + track("Noch eine", 1)));
  // In the first run "Letzte" takes 32767 and the next track is refused. In the second no number
  // is left for any of the three. Both runs must therefore end with the same two tracks and two
  // points, and both must report the overflow.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    store = importer();
    store->ImportGPX(file);
    EXPECT_TRUE(store->LastError().contains(QStringLiteral("6/Overflow"))) << store->LastError().toStdString();
    EXPECT_EQ(trackNumbers(QStringLiteral("tour")), (QStringList{"32766:Erste", "32767:Letzte"}));
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM [tour]"), {}, import).value(0).value(0).toInt(), 2);
    EXPECT_EQ(query(QStringLiteral("SELECT Titel FROM [Tracks] WHERE TrackTable = 'tour'"), {}, import),
              (QList<QVariantList>{{QStringLiteral("Tabelle")}}));
  }
}

TEST_F(GpxImportTest, WayPointsTakeTheLastTrackAndMarkTheTable) {
  // Covers several rules in one way point: a longitude with a decimal comma, the link's <text>
  // taken before its href, the altitude from <ele>, rounded from 1199.6 to 1200, and the
  // <geoidheight> left aside.
  const QString file = gpxFile(QStringLiteral("punkte.gpx"), gpx(
      track("T", 1) + "<wpt lat=\"47.5\" lon=\"8,25\"><name>Hütte</name><desc>Einkehr</desc><sym>Bar</sym>"
      "<link href=\"https://x.example\"><text>Seite</text></link><ele>1199.6</ele><geoidheight>48</geoidheight></wpt>"));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 2);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from punkte.gpx :\r1 TrackPoints / 1 WayPoints"));
  // Row 0 of the list is its heading, so the first table is at 1. Its field 3 is "1" when the
  // table has way points.
  EXPECT_EQ(store->GiveDBTable().value(1).value(3), QStringLiteral("1"));
  auto points = importer();
  ASSERT_TRUE(points->LoadWayPoints(QStringLiteral("punkte"), 1, 200));
  ASSERT_EQ(points->Count(), 1);
  EXPECT_EQ(points->Item(1)->X(), 8.25f);
  EXPECT_EQ(points->Item(1)->Name(), QStringLiteral("Hütte"));
  EXPECT_EQ(points->Item(1)->Bemerkung(), QStringLiteral("Einkehr"));
  EXPECT_EQ(points->Item(1)->Symbol(), QStringLiteral("Bar"));
  EXPECT_EQ(points->Item(1)->Link(), QStringLiteral("Seite"));
  EXPECT_EQ(points->Item(1)->hoehe(), 1200);

  const QString alone = gpxFile(QStringLiteral("nur.gpx"), gpx("<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"));
  store->Clear();
  store->ImportGPX(alone);
  auto orphan = importer();
  // A file without tracks has no number to give its way points, so they are stored under -1 and
  // must be asked for with it.
  ASSERT_TRUE(orphan->LoadWayPoints(QStringLiteral("nur"), -1, 200));
  EXPECT_EQ(orphan->Count(), 1);
}

TEST_F(GpxImportTest, TextsLongerThanAColumnKeepTheirFirst255Characters) {
  // Ten characters but twelve bytes each time, as the two umlauts take two bytes in UTF-8. The
  // limit of 255 counts characters; a cut after 255 bytes would keep fewer.
  const QString longText = QStringLiteral("Überlänge ").repeated(30);  // 300 characters
  const QByteArray text = longText.toUtf8();
  // The same text goes through different elements: a track point's <name> and <symbol> fill
  // Bemerkung and Symbol, while for a way point these columns come from <desc> and <sym>.
  const QString file = gpxFile(QStringLiteral("lang.gpx"), gpx(
      track("T", 1, "<name>" + text + "</name><symbol>" + text + "</symbol>") +
      "<wpt lat=\"1\" lon=\"2\"><name>" + text + "</name><desc>" + text + "</desc><sym>" + text +
      "</sym><link>" + text + "</link></wpt>"));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 2);
  // Cutting a text is no error: the report is the ordinary one and both points count.
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from lang.gpx :\r1 TrackPoints / 1 WayPoints"));
  const QString cut = longText.left(255);
  EXPECT_EQ(query(QStringLiteral("SELECT Bemerkung, Symbol FROM [lang]"), {}, QStringLiteral("Track_Import.res")),
            (QList<QVariantList>{{cut, cut}}));
  auto wayPoints = importer();
  ASSERT_TRUE(wayPoints->LoadWayPoints(QStringLiteral("lang"), 0, 10));
  ASSERT_EQ(wayPoints->Count(), 1);
  const col_TrackPoints& wayPoint = *wayPoints->Item(1);
  EXPECT_EQ((QStringList{wayPoint.Name(), wayPoint.Bemerkung(), wayPoint.Symbol(), wayPoint.Link()}),
            QStringList(4, cut));
}

TEST_F(GpxImportTest, StoreLeftAtItsDefaultsStoresAndReportsEveryPoint) {
  // 300 points at one and the same place are what a recording filter would thin out, so the full
  // count shows that the import does not apply the caller's filter.
  const QString file = gpxFile(QStringLiteral("gleich.gpx"), gpx(track("T", 300)));
  auto store = makeStore(false);  // recording filter on, not read-only
  store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
  // Values left from earlier use must not reach the import: the track still gets number 1, not 7,
  // and the old text gives way to the report.
  store->setTrackAnzahl(7);
  store->setLastError(QStringLiteral("left over"));
  const TrackPointRecord recorded = fix(at(2014, 3, 2, 17, 0));
  store->Add(recorded);
  EXPECT_EQ(store->ImportGPX(file), 300);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from gleich.gpx :\r300 TrackPoints "));
  // The caller's held point stays out of the import and is held again.
  ASSERT_EQ(store->Count(), 1);
  EXPECT_EQ(store->Item(1), recorded);
  EXPECT_FALSE(store->ReadOnly());
  store->setReadOnly(true);  // the held point is not this test's to save
  EXPECT_EQ(store->TrackAnzahl(), 2);
  EXPECT_EQ(trackNumbers(QStringLiteral("gleich")), QStringList{QStringLiteral("1:T")});
  EXPECT_EQ(loaded(QStringLiteral("gleich"))->Count(), 300);
  // The first import into a new database also makes the store's four own tables, before the table
  // of the file.
  EXPECT_EQ(tables(QStringLiteral("Track_Import.res")),
            (QStringList{"Tracks", "InfoDB", "Trackdetail", "WayPoints", "gleich"}));
  // The caller's own filter is left as it was.
  EXPECT_EQ(store->Tr_K(), 5);
}

TEST_F(GpxImportTest, EachTrackRowGetsTheBoxOfItsOwnPoints) {
  const QString file = gpxFile(QStringLiteral("boxen.gpx"), gpx(
      "<trk><trkseg><trkpt lat=\"47\" lon=\"8\"/><trkpt lat=\"48\" lon=\"9\"/></trkseg></trk>"
      "<trk><trkseg><trkpt lat=\"50\" lon=\"20\"/><trkpt lat=\"51\" lon=\"21\"/></trkseg></trk>"
      "<rte><rtept lat=\"-10\" lon=\"-30\"/></rte>"));
  // A box carried on from one track to the next would show here: the second would start at 8
  // instead of 20. The route's single point gives a box without extent, with both corners the
  // same.
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 5);
  // TopLon is the west edge, BotLon the east edge.
  EXPECT_EQ(query(QStringLiteral("SELECT TrackNr, TopLon, TopLat, BotLon, BotLat FROM [Trackdetail] ORDER BY ID"), {},
                  QStringLiteral("Track_Import.res")),
            (QList<QVariantList>{{"1", 8.0, 48.0, 9.0, 47.0}, {"2", 20.0, 51.0, 21.0, 50.0},
                                 {"3", -30.0, -10.0, -30.0, -10.0}}));
}

TEST_F(GpxImportTest, WayPointsAloneGetATableRowThatListsThem) {
  const QString file = gpxFile(QStringLiteral("nur.gpx"), gpx("<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"));
  auto store = importer(1);
  store->setTrackAnzahl(3);
  EXPECT_EQ(store->ImportGPX(file), 1);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from nur.gpx :\r/ 1 WayPoints"));
  EXPECT_EQ(store->TrackAnzahl(), 3);  // no track stored: unchanged
  // The fields are the table, its title, its remark, the mark for way points and the zone, which
  // is 1 as set in this store. Title and remark are empty because the file has no metadata.
  EXPECT_EQ(store->GiveDBTable().value(1), (QStringList{"nur", "", "", "1", "1"}));
  // The row's table exists, so the list's delete button removes it without a failure.
  EXPECT_TRUE(store->DeleteDB(QStringLiteral("nur"), 0)) << store->LastError().toStdString();
  // Only the heading row is left.
  EXPECT_EQ(store->GiveDBTable().size(), 1);
}

TEST_F(GpxImportTest, WayPointsOfAFileWithoutATableNameAreReportedNotStored) {
  const QString file = gpxFile(QStringLiteral(".gpx"), gpx("<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"));
  auto store = importer();
  // The point is counted because it was read, although it could not be stored. The failure shows
  // only in the text, which then takes the place of the usual summary.
  EXPECT_EQ(store->ImportGPX(file), 1);
  EXPECT_EQ(store->LastError().left(24), QStringLiteral("Error while Import: 3315")) << store->LastError().toStdString();
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(store->GiveDBTable().size(), 1);
}

TEST_F(GpxImportTest, MetadataNameAndDescriptionTitleTheTable) {
  const QString file = gpxFile(QStringLiteral("meta.gpx"), gpx(
      "<metadata><name>Rundweg</name><desc>Vom Gerät</desc></metadata>" + track("T", 1, "<ele>512.6</ele>")));
  auto store = importer();
  store->ImportGPX(file);
  // The metadata name does not replace the table name but follows it after " - "; the description
  // becomes the remark as it is.
  const QStringList row = store->GiveDBTable().value(1);
  EXPECT_EQ(row.mid(0, 3), (QStringList{"meta", "meta - Rundweg", "Vom Gerät"}));
  // A device's elevation is the altitude.
  EXPECT_EQ(loaded(QStringLiteral("meta"))->Item(1)->hoehe(), 513);
  // The altitude must not also arrive as the course, which is where an earlier Trailkeep file
  // carries it.
  EXPECT_EQ(loaded(QStringLiteral("meta"))->Item(1)->Richtung(), 0);
}

// A file as earlier versions of the export wrote it.
QByteArray earlierTrailkeepGpx(const QByteArray& content) {
  return "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\r\n<gpx "
         "xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.0\" creator=\"Trailkeep\">\r\n" +
         content + "\r\n</gpx>";
}

TEST_F(GpxImportTest, NumbersReadTheSameInEveryShapeTheFileGivesThem) {
  // Written by an earlier version: the course in <ele>, the altitude in <geoidheight>, km/h.
  struct Case {
    const char* lat;
    const char* lon;
    const char* children;
    float y;
    float x;
    qint16 course;  // from <ele>
    qint16 height;  // from <geoidheight>
    qint16 speed;
    quint8 sats;
  };
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 12.5 gives 12 and 99.5
  // gives 100. Blanks around a number are ignored, a comma works as the point, and text in CDATA
  // or in a child element counts. An empty element, a word and "1.2.3" all read as 0, but "5."
  // reads as 5.
  const Case cases[] = {
      {"47.25", "-8.5", "<ele>512.6</ele><geoidheight>-12</geoidheight><speed>88</speed><sat>9</sat>", 47.25f, -8.5f,
       513, -12, 88, 9},
      {"47,25", "8,125", "<ele>512,4</ele><geoidheight>0,5</geoidheight><speed>1,5</speed><sat>7,0</sat>", 47.25f,
       8.125f, 512, 0, 2, 7},
      {" 47.5 ", "\t8.75\n", "<ele> 99.5 </ele><geoidheight>\n1.5\n</geoidheight><speed> 2,5</speed><sat> 4 </sat>",
       47.5f, 8.75f, 100, 2, 2, 4},
      {"-0", "0.0", "<ele><![CDATA[12.5]]></ele><geoidheight>-0</geoidheight><speed><x>3</x></speed><sat/>", 0.0f,
       0.0f, 12, 0, 3, 0},
      {"1e1", "north", "<ele>1.2.3</ele><geoidheight>-</geoidheight><speed>5.</speed><sat>.5</sat>", 10.0f, 0.0f, 0,
       0, 5, 0},
  };
  QByteArray points;
  for (const Case& c : cases) {
    points += QByteArray("<trkpt lat=\"") + c.lat + "\" lon=\"" + c.lon + "\">" + c.children + "</trkpt>";
  }
  const QString file =
      gpxFile(QStringLiteral("formen.gpx"), earlierTrailkeepGpx("<trk><trkseg>" + points + "</trkseg></trk>"));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), int(std::size(cases)));
  auto back = loaded(QStringLiteral("formen"));
  ASSERT_EQ(back->Count(), int(std::size(cases)));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    const col_TrackPoints& point = *back->Item(i + 1);
    EXPECT_EQ(point.Y(), c.y) << "point " << i + 1;
    EXPECT_EQ(point.X(), c.x) << "point " << i + 1;
    EXPECT_EQ(point.Richtung(), c.course) << "point " << i + 1;
    EXPECT_EQ(point.hoehe(), c.height) << "point " << i + 1;
    EXPECT_EQ(point.kmh(), c.speed) << "point " << i + 1;
    EXPECT_EQ(point.Sats(), c.sats) << "point " << i + 1;
  }
}

TEST_F(GpxImportTest, EveryOtherFileCarriesEachValueInItsOwnElement) {
  struct Case {
    const char* children;
    qint16 height;  // from <ele>, metres
    qint16 course;  // from <course>
    qint16 speed;   // km/h from <speed> in m/s
  };
  // The speed is turned into km/h before rounding: 24.444 m/s times 3.6 is 87.998 and gives 88,
  // and 0.3 gives 1.08 and so 1. A course of 359.9 rounds to 360 and is not taken back to 0. The
  // last point has only a <geoidheight>, which does not count as an altitude, so its height is 0.
  const Case cases[] = {
      {"<ele>206.973</ele><course>12.6</course><speed>24.444</speed>", 207, 13, 88},
      {"<ele>-12,4</ele><geoidheight>48</geoidheight><speed>0.3</speed>", -12, 0, 1},
      {"<speed>1.5</speed><ele> 99.5 </ele><course>359.9</course>", 100, 360, 5},
      {"<geoidheight>500</geoidheight><sat>9</sat>", 0, 0, 0},
  };
  QByteArray points;
  for (const Case& c : cases) points += QByteArray("<trkpt lat=\"47.5\" lon=\"8.5\">") + c.children + "</trkpt>";
  // The way point's altitude likewise; its <url> is the link of a GPX 1.0 file.
  const QByteArray wayPoint =
      "<wpt lat=\"47\" lon=\"8\"><ele>812.5</ele><geoidheight>48</geoidheight><url>https://x.example</url></wpt>";
  const QString file = gpxFile(QStringLiteral("geraet.gpx"), gpx(wayPoint + "<trk><trkseg>" + points + "</trkseg></trk>"));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), int(std::size(cases)) + 1);
  auto back = loaded(QStringLiteral("geraet"));
  ASSERT_EQ(back->Count(), int(std::size(cases)));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    const col_TrackPoints& point = *back->Item(i + 1);
    EXPECT_EQ(point.hoehe(), c.height) << "point " << i + 1;
    EXPECT_EQ(point.Richtung(), c.course) << "point " << i + 1;
    EXPECT_EQ(point.kmh(), c.speed) << "point " << i + 1;
  }
  auto wayPoints = importer();
  ASSERT_TRUE(wayPoints->LoadWayPoints(QStringLiteral("geraet"), 0, 200));
  ASSERT_EQ(wayPoints->Count(), 1);
  // Exactly half again goes to the even number, so 812.5 gives 812, not 813.
  EXPECT_EQ(wayPoints->Item(1)->hoehe(), 812);
  EXPECT_EQ(wayPoints->Item(1)->Link(), QStringLiteral("https://x.example"));
}

// Way points are written many to a statement: every one arrives, in order, however the
// batches fall.
TEST_F(GpxImportTest, EveryWayPointOfALongListIsStoredInOrder) {
  QByteArray wayPoints;
  // Name and description carry the same number, so a value that slips into the next row or column
  // of a batch is seen.
  for (int i = 1; i <= 45; ++i) {
    wayPoints += "<wpt lat=\"47\" lon=\"8\"><name>P" + QByteArray::number(i) + "</name><desc>D" +
                 QByteArray::number(i) + "</desc></wpt>";
  }
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(gpxFile(QStringLiteral("liste.gpx"), gpx(wayPoints))), 45);
  auto back = importer();
  ASSERT_TRUE(back->LoadWayPoints(QStringLiteral("liste"), 0, 200));
  ASSERT_EQ(back->Count(), 45);
  for (int i = 1; i <= 45; ++i) {
    EXPECT_EQ(back->Item(i)->Name(), QStringLiteral("P%1").arg(i));
    EXPECT_EQ(back->Item(i)->Bemerkung(), QStringLiteral("D%1").arg(i));
  }
}

// A long track is written while it is read, not held whole: its rows, its track row and the next
// track come out as from a short one. One point late in the track lacks its altitude, so the
// column for missing values first appears after part of the track is written.
TEST_F(GpxImportTest, ALongTrackIsWrittenWhileReadAndStoredWhole) {
  constexpr int kPoints = 25000;
  // Late enough that part of the track is already written when the first missing value turns up,
  // so rows with and without the additional column must fit together.
  constexpr int kLacking = 22222;
  const QDateTime start = at(2014, 5, 1, 0);
  QByteArray points;
  for (int i = 0; i < kPoints; ++i) {
    // The integer division raises the latitude by a quarter degree every 1000 points, from 47 to
    // 53, while the longitude runs from -100 to 149.75 within each thousand. Quarters of this size
    // are exact in a float and in the six digits that number() writes, so the values can be
    // compared for equality.
    points += "<trkpt lat=\"" + QByteArray::number(47 + (i / 1000) * 0.25) + "\" lon=\"" +
              QByteArray::number((i % 1000) * 0.25 - 100) + "\">" +
              (i == kLacking ? QByteArray() : "<ele>" + QByteArray::number(i % 500) + "</ele>") + "<time>" +
              start.addSecs(i).toString(Qt::ISODate).toLatin1() + "</time></trkpt>";
  }
  const QString file = gpxFile(QStringLiteral("lang.gpx"),
                               gpx("<trk><name>Lang</name><trkseg>" + points + "</trkseg></trk>" + track("Kurz", 3)));
  auto store = importer();
  qint32 mostHeld = 0;
  // Each pump takes a look at how many points the store holds at that moment. A track held whole
  // would come near 25000; staying below half of that shows that it was written in pieces.
  store->setEventPump([&] { mostHeld = std::max(mostHeld, store->Count()); });
  EXPECT_EQ(store->ImportGPX(file), kPoints + 3);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from lang.gpx :\r25003 TrackPoints ")) << store->LastError().toStdString();
  EXPECT_LT(mostHeld, kPoints / 2);
  // Two tracks were stored, so 3 is the next free number: the pieces of the long track did not
  // take numbers of their own.
  EXPECT_EQ(store->TrackAnzahl(), 3);
  EXPECT_EQ(trackNumbers(QStringLiteral("lang")), (QStringList{"1:Lang", "2:Kurz"}));
  const QList<QVariantList> rows = query(QStringLiteral("SELECT Start, Ende, TopLon, TopLat, BotLon, BotLat FROM [Trackdetail] "
                                                        "WHERE TrackNr = '1'"), {}, QStringLiteral("Track_Import.res"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toDateTime(), start);
  EXPECT_EQ(rows[0][1].toDateTime(), start.addSecs(kPoints - 1));
  // West, north, east and south, over the whole track. A box or an end time taken from the last
  // piece alone would miss the first latitude, 47, or the first time.
  EXPECT_EQ(rows[0].mid(2), (QVariantList{-100.0, 53.0, 149.75, 47.0}));

  auto back = loaded(QStringLiteral("lang"));
  ASSERT_EQ(back->Count(), kPoints + 3);
  for (int i = 0; i < kPoints; ++i) {
    const col_TrackPoints& point = *back->Item(i + 1);
    // ASSERT ends the test at the first wrong point; with EXPECT one shift by a row could print
    // thousands of failures.
    ASSERT_EQ(point.Zeit(), start.addSecs(i)) << i;
    ASSERT_EQ(point.X(), static_cast<float>((i % 1000) * 0.25 - 100)) << i;
    ASSERT_EQ(point.Y(), static_cast<float>(47 + (i / 1000) * 0.25)) << i;
    ASSERT_EQ(point.TrackNr(), 1) << i;
    // The lacking altitude is stored as 0, just like a real one of 0 m, which every 500th point
    // has. Only this flag tells the two apart.
    ASSERT_EQ(point.HoeheEmpfangen(), i != kLacking) << i;
    ASSERT_EQ(point.hoehe(), i == kLacking ? 0 : i % 500) << i;
  }
  // The points of the short track follow directly, under the next number.
  EXPECT_EQ(back->Item(kPoints + 1)->TrackNr(), 2);
}

// A long list of way points is written while it is read; every one arrives, in order.
TEST_F(GpxImportTest, ALongListOfWayPointsIsWrittenWhileRead) {
  constexpr int kPoints = 25000;
  QByteArray wayPoints;
  for (int i = 1; i <= kPoints; ++i) {
    wayPoints += "<wpt lat=\"47\" lon=\"8\"><name>P" + QByteArray::number(i) + "</name></wpt>";
  }
  auto store = importer();
  qint32 mostHeld = 0;
  // Way points are held in the same store while they are read, so its count shows whether they are
  // written in pieces.
  store->setEventPump([&] { mostHeld = std::max(mostHeld, store->Count()); });
  EXPECT_EQ(store->ImportGPX(gpxFile(QStringLiteral("viele.gpx"), gpx(wayPoints))), kPoints);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from viele.gpx :\r/ 25000 WayPoints")) << store->LastError().toStdString();
  EXPECT_LT(mostHeld, kPoints / 2);
  auto back = importer();
  ASSERT_TRUE(back->LoadWayPoints(QStringLiteral("viele"), 0, kPoints + 1));
  ASSERT_EQ(back->Count(), kPoints);
  for (int i = 1; i <= kPoints; ++i) ASSERT_EQ(back->Item(i)->Name(), QStringLiteral("P%1").arg(i)) << i;
}

// Altitude and time that a file never gave are not exported as 0 and as the moment of the
// import; points of a table from before the import keep theirs.
TEST_F(GpxImportTest, ValuesNeverReceivedStayOutOfTheExport) {
  const QString table = QStringLiteral("teils");
  {
    // Fills the table straight in the import database, before any import. The file of the same
    // name then adds to a table that already has points, whose altitude of 0 was received and must
    // stay.
    auto recorder = importer();
    recorder->SetTrackPoint(testing::fix(testing::at(2014, 5, 1, 10), 8.0f, 47.0f, 50, 90, 0, 7));
    recorder->SaveTrackPoints(true, table);
    ASSERT_TRUE(recorder->LastError().isEmpty()) << recorder->LastError().toStdString();
  }
  const QString file = gpxFile(QStringLiteral("teils.gpx"), gpx(
      "<wpt lat=\"47\" lon=\"8\"><ele>812</ele><time>2014-05-01T12:00:00Z</time><name>A</name></wpt>"
      "<wpt lat=\"47\" lon=\"8\"><name>B</name></wpt>"
      "<trk><trkseg><trkpt lat=\"47.1\" lon=\"8.1\"><ele>0</ele><time>2014-05-01T12:00:00Z</time></trkpt>"
      "<trkpt lat=\"47.2\" lon=\"8.2\"><ele>300</ele></trkpt>"
      "<trkpt lat=\"47.3\" lon=\"8.3\"><time>2014-05-01T12:00:02Z</time></trkpt>"
      "<trkpt lat=\"47.4\" lon=\"8.4\"/></trkseg></trk>"));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 6);
  ASSERT_TRUE(store->LastError().startsWith(QStringLiteral("Import from "))) << store->LastError().toStdString();
  // Older programs read every row as before: no Null where they need a value.
  const QList<QVariantList> nulls = query(QStringLiteral("SELECT COUNT(*) FROM [teils] WHERE Height IS NULL OR TDate IS NULL"),
                                          {}, QStringLiteral("Track_Import.res"));
  ASSERT_EQ(nulls.size(), 1);
  // A missing altitude or time is stored with a stand-by value, not as Null; the points that lack
  // one are told apart in another way.
  EXPECT_EQ(nulls[0].value(0).toInt(), 0);

  const QString exported = folder_.filePath(QStringLiteral("teils-export.gpx"));
  // One recorded and four imported track points; the two way points are written too but not
  // counted.
  ASSERT_EQ(importer()->ExportGPX(exported, table, 0), 5);
  const QString text = QString::fromLatin1(testing::readAll(exported));
  // Names the points by their longitude and gives those that contain the element, in the order of
  // the file. That works since the longitudes of the imported track points differ.
  const auto points = [&](const char* element) {
    QStringList found;
    // The closing tag must be of the same kind as the opening one, and the shortest match keeps a
    // point from swallowing the next. The dot must match line ends as well, because a point may
    // run over several lines.
    static const QRegularExpression point(QStringLiteral("<(trkpt|wpt) lon=\"([0-9.]+)\"[^>]*>(.*?)</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const auto& match : point.globalMatch(text)) {
      if (match.captured(3).contains(QLatin1String(element))) found << match.captured(2);
    }
    return found;
  };
  // The two entries "8" are way point A and the recorded point; way point B has the same
  // longitude, so a third "8" would mean that its filler was exported. 8.3 has no altitude, 8.2 no
  // time, and 8.4 neither, so it is in neither list.
  EXPECT_EQ(points("<ele>"), (QStringList{"8", "8", "8.1", "8.2"})) << text.toStdString();
  EXPECT_EQ(points("<time>"), (QStringList{"8", "8", "8.1", "8.3"})) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<ele>0</ele>"))) << "a received altitude of 0 stays";
}

TEST_F(GpxImportTest, UnreadableValuesAreReportedButThePointIsStored) {
  const QString file = gpxFile(QStringLiteral("kaputt.gpx"), gpx(track("T", 1, "<sat>300</sat><speed>abc</speed>")));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 1);
  // 300 does not fit the eight bits of the satellite count, which gives the overflow and a stored
  // 0. The word in <speed> is no error; it reads as 0. The error text replaces the summary even
  // though the point is stored and counted.
  EXPECT_EQ(store->LastError(), QStringLiteral("Error while Import: 6/Overflow"));
  auto back = loaded(QStringLiteral("kaputt"));
  ASSERT_EQ(back->Count(), 1);
  EXPECT_EQ(back->Item(1)->Sats(), 0);
  EXPECT_EQ(back->Item(1)->kmh(), 0);
}

TEST_F(GpxImportTest, BrokenAndForeignFilesStoreNothing) {
  // The end tag on the fourth line closes <gpx> while <trk> is still open, which is where the
  // parser's line number in the report comes from.
  const QString broken = gpxFile(QStringLiteral("broken.gpx"), "<?xml version=\"1.0\"?>\n<gpx>\n<trk>\n</gpx>\n");
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(broken), 0);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error:"))) << store->LastError().toStdString();
  EXPECT_TRUE(store->LastError().endsWith(QStringLiteral("\rLine: 4"))) << store->LastError().toStdString();
  EXPECT_EQ(store->ImportGPX(folder_.filePath(QStringLiteral("fehlt.gpx"))), 0);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error:")));

  // A document type is neither validated nor fetched, and entities are not expanded.
  const QString foreign = gpxFile(QStringLiteral("fremd.xml"),
                                  "<?xml version=\"1.0\"?>\n<!DOCTYPE kml SYSTEM \"http://127.0.0.1:9/x.dtd\" "
                                  "[<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<kml><name>&e;</name></kml>\n");
  // Clears the error of the missing file, so that the report below is surely that of this import.
  store->setLastError({});
  EXPECT_EQ(store->ImportGPX(foreign), 0);
  // A well-formed file of another kind is no error: nothing in it is a point, so the summary has
  // no counts.
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from fremd.xml :\r"));
}

TEST_F(GpxImportTest, FileNamedLikeASystemTableNeverWritesIntoIt) {
  const QString file = gpxFile(QStringLiteral("trackdetail.gpx"), gpx(track("T", 2)));
  auto store = importer();
  store->ImportGPX(file);
  // Table names are compared without regard to case, so "trackdetail" would be the store's own
  // table. The single row in the list shows that the points went to the name with "_" added.
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable FROM [Tracks]"), {}, QStringLiteral("Track_Import.res")),
            (QList<QVariantList>{{QStringLiteral("trackdetail_")}}));
  EXPECT_EQ(loaded(QStringLiteral("trackdetail_"))->Count(), 2);
}

// Every GPX file of the shared data: counts, and the first and last point of each kind.
struct SampleCase {
  const char* file;
  const char* table;
  int trackPoints;
  int wayPoints;
  float firstLon, firstLat, lastLon, lastLat;
  const char* firstTime;  // "" when the file gives none
  const char* lastTime;
};

// The fixture already derives from gtest's Test, so the parameter is added by its interface class;
// TestWithParam would bring in Test a second time.
class GpxSampleTest : public GpxImportTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(GpxSampleTest, SharedSampleFileImports) {
  const SampleCase& c = GetParam();
  const QString path = testing::sharedDataPath(QStringLiteral("gpx/") + QString::fromLatin1(c.file));
  if (!QFile::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(path), c.trackPoints + c.wayPoints);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Import from "))) << store->LastError().toStdString();

  auto back = importer();
  const QString table = QString::fromLatin1(c.table);
  // A file with way points alone has nothing for LoadTrackPoints to give, so the points to compare
  // come from the other loader.
  if (c.trackPoints > 0) {
    ASSERT_TRUE(back->LoadTrackPoints(table, 0, 0)) << back->LastError().toStdString();
  } else {
    ASSERT_TRUE(back->LoadWayPoints(table, 0, 10000)) << back->LastError().toStdString();
  }
  ASSERT_EQ(back->Count(), c.trackPoints > 0 ? c.trackPoints : c.wayPoints);
  // An empty text stands for a point without a time, which the import stores with the clock's
  // moment.
  const auto time = [&](const char* text) {
    return *text ? QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       .toTimeSpec(Qt::UTC)
                 : clock_.now();
  };
  const col_TrackPoints& first = *back->Item(1);
  const col_TrackPoints& last = *back->Item(back->Count());
  EXPECT_FLOAT_EQ(first.X(), c.firstLon);
  EXPECT_FLOAT_EQ(first.Y(), c.firstLat);
  EXPECT_FLOAT_EQ(last.X(), c.lastLon);
  EXPECT_FLOAT_EQ(last.Y(), c.lastLat);
  EXPECT_EQ(first.Zeit(), calendarTime(time(c.firstTime)));
  EXPECT_EQ(last.Zeit(), calendarTime(time(c.lastTime)));
  // Only the track points were compared so far; in a file with both kinds the way points are at
  // least counted.
  if (c.trackPoints > 0 && c.wayPoints > 0) {
    auto wayPoints = importer();
    ASSERT_TRUE(wayPoints->LoadWayPoints(table, 0, 10000));
    EXPECT_EQ(wayPoints->Count(), c.wayPoints);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SharedData, GpxSampleTest,
    ::testing::Values(
        SampleCase{"fit-sample.gpx", "fit-sample", 533, 7, -1.449245140f, 53.744833376f, -1.449051183f, 53.744836310f,
                   "2011-05-02 08:30:54", "2011-05-02 09:17:44"},
        SampleCase{"tpo-sample1.gpx", "tpo-sample1", 1558, 0, -122.305890493f, 37.520185178f, -122.089028389f,
                   41.431196221f, "", ""},
        SampleCase{"tracks.gpx", "tracks_", 64, 0, -91.610350000f, 30.062183333f, -91.599666667f, 30.047133333f,
                   "2002-05-25 17:06:21", "2002-05-25 19:05:57"},
        SampleCase{"transform-wpt.gpx", "transform-wpt", 0, 46, -71.107628f, 42.43095f, -71.107628f, 42.43095f,
                   "2001-06-02 00:18:15", "2001-06-02 00:18:15"},
        SampleCase{"umsonstdraussen.gpx", "umsonstdraussen", 0, 78, 11.753660012f, 48.399400022f, 7.538499981f,
                   52.180170016f, "", ""}),
    [](const ::testing::TestParamInfo<SampleCase>& info) {
      // gtest allows only letters, digits and underscores in these names, so the suffix and the
      // hyphens go: "fit-sample.gpx" becomes "fitsample".
      QString name = QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0);
      return name.remove(QLatin1Char('-')).toStdString();
    });

TEST_F(GpxImportTest, GpsbabelReadsTheSameCoordinatesAndTimesFromOurExport) {
  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup installs it)";
  auto store = makeStore();
  store->setZeitZone(1);
  // One minute before the new year and in zone 1, the points fall into the old year in UTC even
  // where the local date is already the new one, so day, month and year are all put to the test.
  record(*store, at(2014, 12, 31, 23, 59), 90);
  store->SaveTrackPoints(true, QStringLiteral("Silvester"));
  store->setReadOnly(true);
  const QString file = folder_.filePath(QStringLiteral("silvester.gpx"));
  ASSERT_EQ(store->ExportGPX(file, QStringLiteral("Silvester"), 0), 90);

  QProcess process;
  // With "-" as the output file the table comes on standard output; "-t" makes gpsbabel process
  // tracks.
  process.start(gpsbabel, {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), file,
                           QStringLiteral("-o"), QStringLiteral("unicsv"), QStringLiteral("-F"), QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(testing::eventWaitMs()));
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 91);
  const QStringList header = lines[0].trimmed().split(QLatin1Char(','));
  // Columns are found by their heading, since the set that unicsv writes depends on the data.
  const auto column = [&](const char* name) { return header.indexOf(QLatin1String(name)); };
  for (int i = 1; i <= 90; ++i) {
    const QStringList fields = lines[i].trimmed().split(QLatin1Char(','));
    const col_TrackPoints& ours = *store->Item(i);
    // The tolerance allows for the decimal digits lost on the way through two text files.
    EXPECT_NEAR(fields[column("Longitude")].toDouble(), ours.X(), 1e-5) << i;
    EXPECT_NEAR(fields[column("Latitude")].toDouble(), ours.Y(), 1e-5) << i;
    const QDateTime utc = QDateTime::fromString(fields[column("Date")] + QLatin1Char(' ') + fields[column("Time")],
                                                QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The file holds UTC and the store local time of zone 1, so an hour is taken off: 23:59 must
    // come out as 22:59.
    EXPECT_EQ(calendarTime(utc), addHours(ours.Zeit(), -1)) << i;
  }
}

// Apostrophes are common in place and trip names: the file's tracks, their remarks and its own
// name and description are stored as written (a title longer than its column keeps its first
// 255 characters), and the result says that every point was stored.
TEST_F(GpxImportTest, TitlesAndRemarksWithApostrophesAreStoredAsWritten) {
  const QString longTitle = QStringLiteral("Tour d'Italie ").repeated(22);  // 308 characters
  const QString file = gpxFile(
      QStringLiteral("Alpen.gpx"),
      gpx("<metadata><name>Sommer '25</name><desc>Pässe & Täler, it's all there</desc></metadata>"
          "<trk><name>Col de l'Iseran</name><desc>it's raining</desc><trkseg>"
          "<trkpt lat=\"45.41\" lon=\"7.03\"/><trkpt lat=\"45.42\" lon=\"7.04\"/></trkseg></trk>"
          "<trk><name>L'Alpe d'Huez</name><desc>\"21\" Kehren</desc><trkseg>"
          "<trkpt lat=\"45.09\" lon=\"6.07\"/></trkseg></trk>" +
          track(longTitle.toUtf8(), 2)));
  auto store = importer();
  EXPECT_EQ(store->ImportGPX(file), 5);
  EXPECT_EQ(store->LastError(), QStringLiteral("Import from Alpen.gpx :\r5 TrackPoints "));
  QStringList tracks;
  // Val sorts the numbers by value, as TrackNr is text.
  for (const QVariantList& row : query(QStringLiteral("SELECT TrackNr, Titel, Bemerkung FROM [Trackdetail] ORDER BY "
                                                      "Val(TrackNr)"),
                                       {}, QStringLiteral("Track_Import.res"))) {
    tracks << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString();
  }
  // The third track has no <desc>, so its line ends with the separator. Its title keeps 18 whole
  // repeats, 252 characters, and three more.
  EXPECT_EQ(tracks, (QStringList{QStringLiteral("1|Col de l'Iseran|it's raining"),
                                 QStringLiteral("2|L'Alpe d'Huez|\"21\" Kehren"),
                                 QStringLiteral("3|") + longTitle.left(255) + QLatin1Char('|')}));
  // The table's row takes the file's metadata, not the title of a track.
  EXPECT_EQ(query(QStringLiteral("SELECT Titel, Bemerkung FROM [Tracks] WHERE TrackTable = 'Alpen'"), {},
                  QStringLiteral("Track_Import.res")),
            (QList<QVariantList>{{QStringLiteral("Alpen - Sommer '25"), QStringLiteral("Pässe & Täler, it's all there")}}));
}

// A logbook of short tracks: each is stored as the track the import writes first into its table,
// alone: the same points, numbers, start and end, box, title, remark and save date, also for a
// title with a quote, a remark longer than its column (cut to it), a track without
// texts, a track lacking values the tracks before had, a track too long for one statement, and
// the same file again after them.
TEST_F(GpxImportTest, ShortTracksOfALogbookAreStoredAsEachAloneWouldBe) {
  const QByteArray timed = "<ele>412</ele><time>2014-05-01T10:00:00Z</time>";
  // The points add up to 2 + 1 + 1 + 2 + 3 + 85 + 1 = 95, the count expected for each import of
  // the whole file. The order matters: the timed tracks come first, so the one without values
  // follows tracks that had them.
  const QList<QByteArray> tracks{
      "<trk><name>Fahrt 1</name><desc>zur Arbeit</desc><trkseg><trkpt lat=\"47.1\" lon=\"8.2\">" + timed +
          "</trkpt><trkpt lat=\"47.3\" lon=\"8.1\">" + timed + "</trkpt></trkseg></trk>",
      "<trk><name>Bei O'Brien</name><trkseg><trkpt lat=\"47.2\" lon=\"8.4\">" + timed + "</trkpt></trkseg></trk>",
      "<trk><name>lang</name><desc>" + QByteArray(300, 'x') + "</desc><trkseg><trkpt lat=\"46.9\" lon=\"8.0\">" +
          timed + "</trkpt></trkseg></trk>",
      "<trk><trkseg><trkpt lat=\"47.0\" lon=\"8.3\">" + timed + "</trkpt><trkpt lat=\"47.2\" lon=\"8.5\">" + timed +
          "</trkpt></trkseg></trk>",
      track("ohne Zeit", 3),
      track("lang genug", 85, timed),
      "<trk><name>zuletzt</name><trkseg><trkpt lat=\"47.5\" lon=\"9.5\"/></trkseg></trk>",
  };
  QByteArray whole;
  for (const QByteArray& one : tracks) whole += one;
  // The file at once, twice; and each of its tracks as a file of its own, twice.
  const QString logbook = gpxFile(QStringLiteral("Fahrten.gpx"), gpx(whole));
  for (int i = 0; i < 2; ++i) {
    auto store = importer(2);
    EXPECT_EQ(store->ImportGPX(logbook), 95);
    EXPECT_EQ(store->LastError(), QStringLiteral("Import from Fahrten.gpx :\r95 TrackPoints "));
  }
  ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("each")));
  // The same file name in another folder gives the same table name, "Fahrten", so the rows of both
  // databases can be compared without adjusting any name.
  const QString alone = folder_.filePath(QStringLiteral("each/Fahrten.gpx"));
  for (int i = 0; i < 2; ++i) {
    for (const QByteArray& one : tracks) {
      ASSERT_TRUE(testing::writeFile(alone, gpx(one)));
      // The settings must match those of importer(2); only the database differs. A new store for
      // each file leaves the database as the only way in which one track could influence the next.
      auto store = makeStore();
      store->setDBFile(trackingPath(QStringLiteral("Track_Alone.res")));
      store->Clear();
      store->setReadOnly(true);
      store->setZeitZone(2);
      store->setTr_K(-1);
      store->ImportGPX(alone);
    }
  }
  // Joins the track rows, the point rows and the table's row into one list, so a single comparison
  // covers them all. The saving dates can be equal because the stores take their time from the
  // test's clock.
  const auto content = [&](const QString& database) {
    QList<QVariantList> rows = query(
        QStringLiteral("SELECT TrackNr, Start, Ende, Fahrtzeit, Distanz, Titel, Bemerkung, DatumSave, TopLat, TopLon, "
                       "BotLat, BotLon FROM [Trackdetail] WHERE TrackTable = ? ORDER BY Val(TrackNr)"),
        {QStringLiteral("Fahrten")}, database);
    // The Missing column is there to be read because the tracks without altitude and time have
    // made the import add it.
    rows += query(QStringLiteral("SELECT TDate, Latitude, Longitude, TrackNr, Speed, Height, Sats, Richtung, Bemerkung, "
                                 "Symbol, Missing FROM [Fahrten] ORDER BY ID"),
                  {}, database);
    rows += query(QStringLiteral("SELECT TrackTable, Titel, Bemerkung, TimeZone, WayPoints FROM [Tracks]"), {}, database);
    return rows;
  };
  const QList<QVariantList> stored = content(QStringLiteral("Track_Import.res"));
  EXPECT_EQ(stored, content(QStringLiteral("Track_Alone.res")));
  // Guards the access to row 13 below and keeps two equally empty results from passing.
  ASSERT_GE(stored.size(), 14);
  // The track rows come first in the list, sorted by number; field 5 is the title and field 6 the
  // remark in the order of the SELECT.
  EXPECT_EQ(stored[0].value(5).toString(), QStringLiteral("Fahrt 1"));
  EXPECT_EQ(stored[1].value(5).toString(), QStringLiteral("Bei O'Brien"));
  EXPECT_EQ(stored[2].value(6).toString(), QString(255, QLatin1Char('x')));
  // Seven tracks imported twice: the last row is "zuletzt" of the second round, so the numbers ran
  // on without a gap.
  EXPECT_EQ(stored[13].value(0).toString(), QStringLiteral("14"));
}

}  // namespace
}  // namespace korvian
