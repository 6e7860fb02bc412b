/*
 * Checks the track store in memory: the defaults of a point record, access to held points by
 * position and key, the choice of fixes to record, and the reading and writing of numbers and
 * times as text. The filter tests pass fixes to SetTrackPoint and tell from Count() whether the
 * second one was kept. Their stores are made read-only first, so that neither a batch save nor the
 * release of the store writes points.
 */
#include "tracks/track_point.h"

#include "common/vb/vb_error.h"
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_functions.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian {
namespace {

using testing::at;
using testing::fix;

TEST(TrackPointRecordTest, FreshRecordHoldsZeroValuesAndKeepsAnyValueUnchanged) {
  col_TrackPoints record;
  EXPECT_EQ(record.X(), 0.0f);
  EXPECT_EQ(record.Sats(), 0);
  // The zero of a VB date is 30 December 1899, not a null QDateTime.
  EXPECT_EQ(record.Zeit(), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
  EXPECT_TRUE(record.Bemerkung().isEmpty() && record.Name().isEmpty() && record.Link().isEmpty() &&
              record.Symbol().isEmpty());

  // A longitude of -200.5 or a course of 725 must come back as given: the record neither clamps
  // nor wraps.
  record.setX(-200.5f);
  record.setKmh(-12);
  record.setHoehe(-400);
  record.setRichtung(725);
  record.setSats(255);
  QString name = QStringLiteral("Gipfel");
  record.setName(name);
  // Changing the caller's string afterwards must not reach the record.
  name += QStringLiteral(" changed");
  EXPECT_EQ(record.X(), -200.5f);
  EXPECT_EQ(record.kmh(), -12);
  EXPECT_EQ(record.hoehe(), -400);
  EXPECT_EQ(record.Richtung(), 725);
  EXPECT_EQ(record.Sats(), 255);
  EXPECT_EQ(record.Name(), QStringLiteral("Gipfel"));
}

TEST(TrackPointListTest, PositionsAndKeysAddressHeldRecordsAndBadOnesRaise) {
  TrackPoint store;
  const auto first = fix(at(2014, 3, 2, 10));
  const auto second = fix(at(2014, 3, 2, 11));
  EXPECT_EQ(store.Add(first), first);
  store.Add(second, QStringLiteral("zwei"));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Item(1), first);
  EXPECT_EQ(store.Item(QStringLiteral("zwei")), second);

  // Compares the error number alone; an exception of another type leaves the lambda and fails the
  // test by itself.
  const auto raises = [](const std::function<void()>& call, int number) {
    try {
      call();
      ADD_FAILURE() << "no error " << number;
    } catch (const VbError& error) {
      EXPECT_EQ(error.number(), number);
    }
  };
  // Positions start at 1, so with two records held both 0 and 3 are out of range.
  raises([&] { store.Item(0); }, 9);
  raises([&] { store.Item(3); }, 9);
  raises([&] { store.Item(QStringLiteral("drei")); }, 5);
  raises([&] { store.Add(fix(at(2014, 3, 2, 12)), QStringLiteral("zwei")); }, 457);
  EXPECT_EQ(store.Count(), 2);

  store.Remove(1);
  // Positions close up after a removal: the second record moves to 1 and can still be found by its
  // key.
  EXPECT_EQ(store.Item(1), second);
  store.Remove(QStringLiteral("zwei"));
  EXPECT_EQ(store.Count(), 0);
}

// One recording-filter case: thresholds and the fix that follows a recorded one.
struct FilterCase {
  const char* name;
  qint16 trH, trK, trR;
  qint16 kmh, course, height;  // of the second fix; the first has 50 km/h, course 90, 400 m
  bool recorded;
};

class RecordingFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RecordingFilterTest, SecondFixIsRecordedOnlyBeyondAThreshold) {
  const FilterCase& c = GetParam();
  TrackPoint store;
  store.setReadOnly(true);
  store.setTr_H(c.trH);
  store.setTr_K(c.trK);
  store.setTr_R(c.trR);
  store.SetTrackPoint(fix(at(2014, 3, 2, 10), 8.0f, 47.0f, 50, 90, 400));
  // Five hours and a degree in each direction lie between the two fixes, yet neither difference is
  // a reason to record.
  store.SetTrackPoint(fix(at(2014, 3, 2, 15), 9.0f, 48.0f, c.kmh, c.course, c.height));
  EXPECT_EQ(store.Count(), c.recorded ? 2 : 1);
}

// A change has to exceed its threshold: with 5, going from 50 to 56 km/h records and from 50 to 55
// does not. Zero turns a test off, as does -3 for the height, but -1 for the speed records the fix
// without any change. The case names become part of the test names, so they must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, RecordingFilterTest,
    ::testing::Values(FilterCase{"OnlyPositionAndTimeChange", 5, 5, 5, 50, 90, 400, false},
                      FilterCase{"SpeedBeyond", 5, 5, 5, 56, 90, 400, true},
                      FilterCase{"SpeedEqualToThreshold", 5, 5, 5, 55, 90, 400, false},
                      FilterCase{"CourseWithoutWrapAround", 5, 5, 5, 50, 96, 400, true},
                      FilterCase{"AltitudeBeyond", 5, 5, 5, 50, 90, 394, true},
                      FilterCase{"AllTestsOff", 0, 0, 0, 0, 300, 9000, false},
                      FilterCase{"NegativeThresholdIsOff", -3, 5, 5, 50, 90, 900, false},
                      FilterCase{"EveryFixWithSpeedMinusOne", 5, -1, 5, 50, 90, 400, true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(RecordingFilterTest, CourseFrom359To1CountsAsAChangeOf358) {
  TrackPoint store;
  store.setReadOnly(true);
  store.SetTrackPoint(fix(at(2014, 3, 2, 10), 8.0f, 47.0f, 50, 359));
  // The plain difference counts, 359 - 1 = 358, although the turn is only 2 degrees around the
  // compass.
  store.SetTrackPoint(fix(at(2014, 3, 2, 10, 0, 1), 8.0f, 47.0f, 50, 1));
  EXPECT_EQ(store.Count(), 2);
}

TEST(RecordingFilterTest, BoxFollowsRecordedPointsAndClearEmptiesIt) {
  TrackPoint store;
  store.setReadOnly(true);
  store.setTr_K(-1);
  store.SetTrackPoint(fix(at(2014, 3, 2, 10), 8.5f, 47.25f));
  EXPECT_EQ(store.KLeftLon(), 8.5f);
  EXPECT_EQ(store.KRightLon(), 8.5f);
  EXPECT_EQ(store.KTopLat(), 47.25f);
  EXPECT_EQ(store.KBotLat(), 47.25f);
  store.SetTrackPoint(fix(at(2014, 3, 2, 10, 0, 1), 7.0f, 48.0f));
  EXPECT_EQ(store.KLeftLon(), 7.0f);
  EXPECT_EQ(store.KRightLon(), 8.5f);
  EXPECT_EQ(store.KTopLat(), 48.0f);
  EXPECT_EQ(store.KBotLat(), 47.25f);

  // Gives Clear() a track number and an error text to reset. With number 0 the next save looks up
  // the table's last track.
  store.setTrackAnzahl(3);
  store.setLastError(QStringLiteral("alt"));
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.TrackAnzahl(), 0);
  EXPECT_TRUE(store.LastError().isEmpty());
  // The empty box is inside out, so that the first recorded point can replace each edge.
  EXPECT_EQ(store.KLeftLon(), 180.0f);
  EXPECT_EQ(store.KTopLat(), -90.0f);
  EXPECT_EQ(store.KRightLon(), -180.0f);
  EXPECT_EQ(store.KBotLat(), 90.0f);
}

TEST(RecordingFilterTest, ReadOnlyStoreGrowsWithoutBatchSaves) {
  TrackPoint store;
  store.setReadOnly(true);
  store.setTr_K(-1);
  // Goes well past the 150 points at which a writable store saves a batch.
  for (int i = 0; i < 400; ++i) store.SetTrackPoint(fix(at(2014, 3, 2, 10).addSecs(i)));
  EXPECT_EQ(store.Count(), 400);
}

TEST(TrackFunctionsTest, ValLocaleReadsPointAndCommaAndGivesZeroForNoNumber) {
  EXPECT_EQ(ValLocale(QStringLiteral("1,5")), 1.5);
  EXPECT_EQ(ValLocale(QStringLiteral("1.5")), 1.5);
  EXPECT_EQ(ValLocale(QStringLiteral(" -8,25 ")), -8.25);
  EXPECT_EQ(ValLocale(QString()), 0);
  EXPECT_EQ(ValLocale(QVariant()), 0);
  EXPECT_EQ(ValLocale(QStringLiteral("Norden")), 0);
  // A GPX file cannot smuggle an infinite or undefined number in.
  EXPECT_EQ(ValLocale(QStringLiteral("inf")), 0);
  EXPECT_EQ(ValLocale(QStringLiteral("-Infinity")), 0);
  EXPECT_EQ(ValLocale(QStringLiteral("nan")), 0);
}

TEST(TrackFunctionsTest, GpxTimeWritesTheValueUnchangedAndHoursCrossMidnight) {
  EXPECT_EQ(GPXZeit(at(2014, 3, 2, 17, 5, 9)), QStringLiteral("2014-03-02T17:05:09Z"));
  // A local time with 750 ms gives the same text: the clock digits are written without conversion
  // and the fraction is cut, not rounded.
  EXPECT_EQ(GPXZeit(QDateTime(QDate(2014, 3, 2), QTime(17, 5, 9, 750))), QStringLiteral("2014-03-02T17:05:09Z"));
  EXPECT_EQ(addHours(at(2014, 12, 31, 22), 5), at(2015, 1, 1, 3));
  EXPECT_EQ(addHours(at(2014, 5, 1, 0, 30), -2), at(2014, 4, 30, 22, 30));
}

}  // namespace
}  // namespace korvian
