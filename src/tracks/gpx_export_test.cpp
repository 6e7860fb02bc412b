/*
 * Exports small tables with ExportGPX and checks the returned count, the text in LastError and the
 * written file. SetUp saves a table of two tracks, which a new store in the test then exports; the
 * two coordinate tests save a table of their own first. ExportGPX drops the held points and loads
 * the table again, so the files show what was stored.
 */
#include "common/testing/test_files.h"
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <regex>
#include <string>

namespace korvian {
namespace {

using testing::at;
using testing::fix;
using testing::readAll;
using testing::TrackStoreTest;

// The table "Ausflug" (time zone 2): track 1 with two points and a title and remark of its
// own, track 2 with one point and only a remark.
class GpxExportTest : public TrackStoreTest {
 protected:
  // Each SaveTrackPoints call closes one track, so the order of the saves gives the numbers 1 and
  // 2, although the fix of track 2 is the earliest. In zone 2 its 00:30 is exported as 22:30 of
  // the day before.
  void SetUp() override {
    auto store = makeStore();
    store->setZeitZone(2);
    store->SetTrackPoint(fix(at(2014, 5, 1, 14, 30), 8.5f, 47.25f, 88, 270, 152, 9));
    store->SetTrackPoint(fix(at(2014, 5, 1, 14, 31), -122.30589f, 37.520185f, 0, 0, -12, 0));
    store->SaveTrackPoints(true, table_);
    store->SetTrackPoint(fix(at(2014, 5, 1, 0, 30), 8.0f, 47.0f, 5, 1, 400, 4));
    store->SaveTrackPoints(true, table_);
    // The title exercises the escaping: the ampersand and angle brackets become entities, ü stays
    // one Latin-1 byte, and the euro sign, being beyond 0xFF, becomes the character reference
    // 8364.
    store->SetTrackInfo(table_, QStringLiteral("1"), QStringLiteral("Titel"), QStringLiteral("Hin & zurück <über> €"));
    store->SetTrackInfo(table_, QStringLiteral("1"), QStringLiteral("Bemerkung"), QStringLiteral("Morgens"));
    store->SetTrackInfo(table_, QStringLiteral("2"), QStringLiteral("Bemerkung"), QStringLiteral("Abends"));
    ASSERT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  }
  QString exportPath() const { return folder_.filePath(QStringLiteral("export.gpx")); }
  const QString table_ = QStringLiteral("Ausflug");
};

TEST_F(GpxExportTest, WholeTableMatchesTheGoldenFile) {
  auto store = makeStore();
  store->setReadOnly(true);
  EXPECT_EQ(store->ExportGPX(exportPath(), table_, 0), 3);
  EXPECT_EQ(store->LastError(), QStringLiteral("Export 3 TrackPoints"));
  // The test sets no zone on this store; 2 is the zone under which SetUp saved the table. The
  // count is 3 because the export leaves the loaded points held.
  EXPECT_EQ(store->ZeitZone(), 2);
  EXPECT_EQ(store->Count(), 3);
  EXPECT_EQ(readAll(exportPath()), readAll(QStringLiteral(TRACKS_TESTDATA_DIR "/export_golden.gpx")));
}

TEST_F(GpxExportTest, SingleTrackWithoutTitleFallsBackToNumberAndTimes) {
  // With both texts gone the title falls back to the track number and the remark to the track's
  // start and end.
  execute(QStringLiteral("UPDATE [Trackdetail] SET Titel = NULL, Bemerkung = NULL"));
  auto store = makeStore();
  store->setReadOnly(true);
  store->setZeitZone(-5);  // a single track keeps the caller's zone
  EXPECT_EQ(store->ExportGPX(exportPath(), table_, 1), 2);
  const QString text = QString::fromLatin1(readAll(exportPath()));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n      <name>Track 1</name>\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("<desc>") + localDateTimeText(at(2014, 5, 1, 14, 30)) +
                            QStringLiteral(" - ") + localDateTimeText(at(2014, 5, 1, 14, 31)) +
                            QStringLiteral("</desc>")));
  // The export subtracts the zone from the stored time: 14:30 - (-5 h) = 19:30.
  EXPECT_TRUE(text.contains(QStringLiteral("<time>2014-05-01T19:30:00Z</time>")));
}

// The export opens a track before its loop over the points and closes one after it, so a track
// number without points still yields one empty trk element.
TEST_F(GpxExportTest, EmptySelectionWritesOneEmptyTrack) {
  auto store = makeStore();
  store->setReadOnly(true);
  EXPECT_EQ(store->ExportGPX(exportPath(), table_, 7), 0);
  EXPECT_EQ(store->LastError(), QStringLiteral("Export 0 TrackPoints"));
  const QString text = QString::fromLatin1(readAll(exportPath()));
  EXPECT_TRUE(text.contains(QStringLiteral("<trkseg>\r\n      </trkseg>\r\n   </trk>\r\n</gpx>")));
}

// A failed write returns 0 just as an empty selection does; only LastError tells the two apart.
TEST_F(GpxExportTest, UnwritableFileIsReportedAsAFailure) {
  auto store = makeStore();
  store->setReadOnly(true);
  EXPECT_EQ(store->ExportGPX(folder_.filePath(QStringLiteral("missing/folder/export.gpx")), table_, 0), 0);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Export Error: "))) << store->LastError().toStdString();
}

TEST_F(GpxExportTest, CoordinatesNearZeroAreWrittenWithoutExponent) {
  auto store = makeStore();
  store->SetTrackPoint(fix(at(2014, 6, 1, 12), 0.00005f, -0.0000123f));
  store->SaveTrackPoints(true, QStringLiteral("Greenwich"));
  EXPECT_EQ(store->ExportGPX(exportPath(), QStringLiteral("Greenwich"), 0), 1);
  const QString text = QString::fromLatin1(readAll(exportPath()));
  EXPECT_TRUE(text.contains(QStringLiteral("<trkpt lon=\"0.00005\" lat=\"-0.0000123\">"))) << text.toStdString();
}

TEST_F(GpxExportTest, EveryCoordinateReadsBackAsTheStoredSingle) {
  // Beyond 100 degrees a single has eight significant digits; near zero it needs more.
  const float values[] = {179.99998f, -100.00001f, 123.456789f, 100.0000076f, 47.000004f, -8.1234567f,
                          0.000012345678f, 1e-7f, 0.0f};
  auto store = makeStore();
  for (int i = 0; i < int(std::size(values)); ++i) {
    // The values serve as longitudes too, so those beyond 90 degrees are clamped for the latitude:
    // 179.99998 gives 90.
    const float lat = std::clamp(values[i], -90.0f, 90.0f);
    store->SetTrackPoint(fix(at(2014, 6, 1, 12, 0, i), values[i], lat, static_cast<qint16>(i)));
  }
  store->SaveTrackPoints(true, QStringLiteral("Genau"));
  // The matches below are compared with values by position, so a missing point must stop the test
  // here.
  ASSERT_EQ(store->ExportGPX(exportPath(), QStringLiteral("Genau"), 0), int(std::size(values)));

  const std::string text = readAll(exportPath()).toStdString();
  // The pattern itself contains a parenthesis followed by a quote, which would end a raw string
  // without the re delimiter.
  const std::regex trkpt(R"re(<trkpt lon="([^"]*)" lat="([^"]*)">)re");
  // from_chars leaves value alone when it cannot read a number; NaN equals nothing, so such text
  // fails the comparison even where 0 is expected.
  const auto single = [](const std::string& digits) {
    float value = std::numeric_limits<float>::quiet_NaN();
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
  };
  int i = 0;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), trkpt); match != std::sregex_iterator();
       ++match, ++i) {
    ASSERT_LT(i, int(std::size(values)));
    EXPECT_EQ(single((*match)[1]), values[i]) << (*match)[1];
    EXPECT_EQ(single((*match)[2]), std::clamp(values[i], -90.0f, 90.0f)) << (*match)[2];
    EXPECT_EQ((*match)[1].str().find_first_of("eE"), std::string::npos) << (*match)[1];
  }
  // Catches too few matches, which the loop alone would let pass.
  EXPECT_EQ(i, int(std::size(values)));
}

TEST_F(GpxExportTest, CreationTimeIsUniversalTime) {
  // 01:00 at two hours ahead of universal time is 23:00 of the day before. The expected line has
  // no indent, which sets the file's creation time apart from the indented times of the points.
  clock_.set(QDateTime(QDate(2014, 3, 2), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600));
  auto store = makeStore();
  store->setReadOnly(true);
  store->ExportGPX(exportPath(), table_, 0);
  const QString text = QString::fromLatin1(readAll(exportPath()));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n<time>2014-03-01T23:00:00Z</time>\r\n"))) << text.toStdString();
}

}  // namespace
}  // namespace korvian
