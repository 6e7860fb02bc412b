/*
 * Exercises listing, loading, summarising, deleting and compacting on a track database that is
 * filled before each test. The filling goes through a store local to SetUp, and the tests make
 * their own, so what they see has come from the database and not from points still held. Results
 * are checked through the store's methods and, where rows matter, by direct queries. Tests that
 * load points set their store read-only, because a writable one would save the held points again
 * when it is released.
 */
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_functions.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian {
namespace {

using testing::at;
using testing::TrackStoreTest;

// Two recorded days: 2014-03-01 with one track of 4 points, 2014-03-02 (time zone 2) with
// track 1 of 10 points and track 2 of 5 points.
class TrackFixtureTest : public TrackStoreTest {
 protected:
  // The order matters: each SaveTrackPoints(true) closes its track, so the second recording of
  // 2014-03-02 becomes track 2 of the same table. The time zone is set only after the first day is
  // saved.
  void SetUp() override {
    auto store = makeStore();
    record(*store, at(2014, 3, 1, 9), 4);
    store->SaveTrackPoints(true);
    // Puts the current track number back to 0, "not yet known", before another day's table is
    // begun.
    store->Clear();
    store->setZeitZone(2);
    record(*store, at(2014, 3, 2, 10), 10, 8.0f);
    store->SaveTrackPoints(true);
    // Starts a whole degree further east than track 1, so that the box test can tell the two
    // tracks apart.
    record(*store, at(2014, 3, 2, 14), 5, 9.0f);
    store->SaveTrackPoints(true);
  }
  const QString day_ = QStringLiteral("2014-03-02");
};

TEST_F(TrackFixtureTest, DayListIsNewestFirstOrSortedByAColumn) {
  auto store = makeStore();
  QList<QStringList> days = store->GiveDBTable();
  // The count row plus one row for each of the two days.
  ASSERT_EQ(days.size(), 3);
  EXPECT_EQ(days[0], (QStringList{"2", "", "", "", ""}));
  EXPECT_EQ(days[1], (QStringList{"2014-03-02", "", "", "", "2"}));
  EXPECT_EQ(days[2][0], QStringLiteral("2014-03-01"));

  // The titles run in the same order as the dates, so sorting by Titel must turn the default
  // newest-first order round.
  store->SetTrackInfo(QStringLiteral("2014-03-01"), QString(), QStringLiteral("Titel"), QStringLiteral("A"));
  store->SetTrackInfo(day_, QString(), QStringLiteral("Titel"), QStringLiteral("B"));
  days = store->GiveDBTable(QStringLiteral("Titel"));
  EXPECT_EQ(days[1][0], QStringLiteral("2014-03-01"));
  EXPECT_EQ(days[1][1], QStringLiteral("A"));

  // This text is no column of Tracks and must be refused before any SQL is built from it; the last
  // check shows that both days are still listed.
  EXPECT_TRUE(store->GiveDBTable(QStringLiteral("TrackTable; DROP TABLE Tracks")).isEmpty());
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error by Read Database / ")));
  EXPECT_EQ(store->GiveDBTable().size(), 3);
}

TEST_F(TrackFixtureTest, LoadingADayHoldsAllTracksInStoredOrder) {
  auto store = makeStore();
  store->setReadOnly(true);
  ASSERT_TRUE(store->LoadTrackPoints(day_, 0, 0)) << store->LastError().toStdString();
  EXPECT_EQ(store->Count(), 15);
  EXPECT_EQ(store->TrackAnzahl(), 2);
  EXPECT_EQ(store->ZeitZone(), 2);
  // Track 1 fills positions 1 to 10, so position 11 is the first point of track 2.
  EXPECT_EQ(store->Item(11)->TrackNr(), 2);
  EXPECT_EQ(store->Item(11)->Zeit(), at(2014, 3, 2, 14));
  // The box spans both tracks: the left edge is the start of track 1, the right edge the fifth
  // point of track 2 (9.004), and the top the tenth point of track 1 (47.009).
  EXPECT_EQ(store->KLeftLon(), 8.0f);
  EXPECT_FLOAT_EQ(store->KRightLon(), 9.004f);
  EXPECT_FLOAT_EQ(store->KTopLat(), 47.009f);
  EXPECT_EQ(store->KBotLat(), 47.0f);

  const QStringList second = store->TrackInfo(day_, QStringLiteral("A2"));
  ASSERT_EQ(second.size(), 13);
  EXPECT_EQ(second[0], QStringLiteral("2"));
  EXPECT_EQ(second[1], localDateTimeText(at(2014, 3, 2, 14)));
  // Five points one second apart, from 14:00:00 to 14:00:04.
  EXPECT_EQ(second[2], localDateTimeText(at(2014, 3, 2, 14, 0, 4)));
  // Texts 4 and 5 are Fahrtzeit and Distanz, which these recordings leave empty, and 12 lies past
  // the last column read. Text 8, TopLat, was filled by the save.
  EXPECT_TRUE(second[4].isEmpty() && second[5].isEmpty() && second[12].isEmpty());
  EXPECT_FALSE(second[8].isEmpty());
}

TEST_F(TrackFixtureTest, LoadingStopsAtTheLimit) {
  auto store = makeStore();
  store->setReadOnly(true);
  // Twelve points are the 10 of track 1 and 2 of track 2, so the second track is counted and found
  // as "A2" although it is only partly loaded.
  ASSERT_TRUE(store->LoadTrackPoints(day_, 0, 12));
  EXPECT_EQ(store->Count(), 12);
  EXPECT_EQ(store->TrackAnzahl(), 2);
  EXPECT_EQ(store->TrackInfo(day_, QStringLiteral("A2"))[0], QStringLiteral("2"));
}

TEST_F(TrackFixtureTest, LoadingAMissingTrackOrTableFails) {
  auto store = makeStore();
  store->setReadOnly(true);
  // The table exists but holds no track 7: a result without rows counts as a failure.
  EXPECT_FALSE(store->LoadTrackPoints(day_, 7, 0));
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error by Load TrackPoints 2014-03-02 / ")));
  EXPECT_EQ(store->Count(), 0);
  EXPECT_FALSE(store->LoadTrackPoints(QStringLiteral("2013-01-01"), 1, 0));
  // A name with a closing bracket must not load, and the list afterwards must still show both
  // days.
  EXPECT_FALSE(store->LoadTrackPoints(QStringLiteral("x] ; DROP TABLE [Tracks"), 1, 0));
  EXPECT_EQ(store->GiveDBTable().size(), 3);
}

TEST_F(TrackFixtureTest, PointTableWithoutSummaryRowLoadsOnlyByTrack) {
  // Takes away the Tracks row only. The points remain, but a load of all tracks needs that row for
  // the time zone, while a load of track 1 does not.
  execute(QStringLiteral("DELETE * FROM [Tracks] WHERE TrackTable = ?"), {day_});
  auto store = makeStore();
  store->setReadOnly(true);
  EXPECT_FALSE(store->LoadTrackPoints(day_, 0, 0));
  EXPECT_TRUE(store->LoadTrackPoints(day_, 1, 0));
  EXPECT_EQ(store->Count(), 10);
}

TEST_F(TrackFixtureTest, TrackInfoMakesAMissingSummaryRowFromTheLastLoad) {
  // Only 2014-03-02 has a track 2, so the number alone picks the row. With it gone, TrackInfo has
  // to build the summary from the loaded points, whose remark is set next.
  execute(QStringLiteral("DELETE * FROM [Trackdetail] WHERE TrackNr = '2'"));
  execute(QStringLiteral("UPDATE [2014-03-02] SET Bemerkung = 'Pause' WHERE TrackNr = '2'"));
  auto store = makeStore();
  store->setReadOnly(true);
  ASSERT_TRUE(store->LoadTrackPoints(day_, 0, 0));
  const QStringList info = store->TrackInfo(day_, QStringLiteral("A2"));
  EXPECT_EQ(info.mid(0, 4), (QStringList{"2", localDateTimeText(at(2014, 3, 2, 14)),
                                         localDateTimeText(at(2014, 3, 2, 14, 0, 4)), "Pause"}));
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  // The stored title carries the added space that the returned text lacks, and DatumSave holds the
  // date alone.
  EXPECT_EQ(query(QStringLiteral("SELECT Titel, DatumSave FROM [Trackdetail] WHERE TrackNr = '2'")).value(0),
            (QVariantList{QStringLiteral("Pause "), QDateTime(QDate(2014, 3, 2), QTime(0, 0))}));

  // A plain number without a row finds row 0 of the load: nothing to make a row from.
  const QStringList missing = store->TrackInfo(day_, QStringLiteral("9"));
  EXPECT_EQ(missing[0], QStringLiteral("0"));
  EXPECT_TRUE(missing[1].isEmpty());
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("TrackInfo Error: ")));
}

TEST_F(TrackFixtureTest, TrackInfoGivesTheStartWhenTheEndIsNull) {
  execute(QStringLiteral("UPDATE [Trackdetail] SET Ende = NULL WHERE TrackNr = '1' AND TrackTable = ?"), {day_});
  auto store = makeStore();
  // Called to open the database, since TrackInfo does not call ensureOpen itself.
  store->GiveDBTable();
  const QStringList info = store->TrackInfo(day_, QStringLiteral("1"));
  EXPECT_EQ(info[2], info[1]);
  EXPECT_EQ(info[1], localDateTimeText(at(2014, 3, 2, 10)));
}

TEST_F(TrackFixtureTest, DeletingOneTrackKeepsTheOthers) {
  auto store = makeStore();
  EXPECT_TRUE(store->DeleteDB(day_, 2));
  // Of 15 rows the 5 of track 2 go. That is not the whole table, so the table and both Tracks rows
  // stay.
  EXPECT_EQ(query(QStringLiteral("SELECT TrackNr FROM [2014-03-02]")).size(), 10);
  EXPECT_EQ(query(QStringLiteral("SELECT TrackNr FROM [Trackdetail] WHERE TrackTable = ?"), {day_}),
            (QList<QVariantList>{{QStringLiteral("1")}}));
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [Tracks]")).size(), 2);
}

TEST_F(TrackFixtureTest, DeletingTheLastTrackRemovesTheWholeTableButNotItsWayPoints) {
  execute(QStringLiteral("INSERT INTO [WayPoints] (TrackTable,TrackNr,Name) VALUES ('2014-03-01','1','Start')"));
  auto store = makeStore();
  // Track 1 is the only one here: all 4 rows are deleted, which makes DeleteDB remove the table
  // and its summary rows as well.
  EXPECT_TRUE(store->DeleteDB(QStringLiteral("2014-03-01"), 1));
  EXPECT_FALSE(tables().contains(QStringLiteral("2014-03-01")));
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable FROM [Tracks]")), (QList<QVariantList>{{day_}}));
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [WayPoints]")).size(), 1);
}

TEST_F(TrackFixtureTest, DeletingNeverTakesSimilarNamesAlong) {
  auto store = makeStore();
  record(*store, at(2014, 4, 1, 10), 3);
  store->SaveTrackPoints(true, QStringLiteral("Tour-1"));
  record(*store, at(2014, 4, 1, 11), 3);
  // In an SQL LIKE pattern "_" matches any single character, so "Tour_1" would also hit "Tour-1";
  // the deletion has to compare whole names.
  store->SaveTrackPoints(true, QStringLiteral("Tour_1"));
  EXPECT_TRUE(store->DeleteDB(QStringLiteral("Tour_1"), 0));
  EXPECT_TRUE(tables().contains(QStringLiteral("Tour-1")));
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [Tracks] WHERE TrackTable = 'Tour-1'")).size(), 1);
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [Trackdetail] WHERE TrackTable = 'Tour-1'")).size(), 1);
}

TEST_F(TrackFixtureTest, CompactionKeepsEverythingAndLeavesABackup) {
  auto store = makeStore();
  store->GiveDBTable();
  // A backup from before, only 10 bytes long: a size above 100 afterwards shows that it was
  // replaced.
  QFile leftover(trackingPath(QStringLiteral("Track_DB.sav")));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("old backup");
  leftover.close();

  store->DBCompact();
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_GT(QFileInfo(trackingPath(QStringLiteral("Track_DB.sav"))).size(), 100);
  // DBCompact leaves the database closed, so this call also shows that it opens again.
  EXPECT_EQ(store->GiveDBTable().size(), 3);
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [2014-03-02]")).size(), 15);
}

TEST_F(TrackFixtureTest, CompactionWhileAnotherStoreHasTheFileOpenChangesNothing) {
  auto mapWindow = makeStore();
  mapWindow->setReadOnly(true);
  // Opens the file for the second store and keeps it open; DBCompact closes only the database of
  // the store it is called on.
  mapWindow->GiveDBTable();
  auto store = makeStore();
  store->DBCompact();
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Compact Error: "))) << store->LastError().toStdString();
  EXPECT_EQ(mapWindow->GiveDBTable().size(), 3);
}

TEST_F(TrackFixtureTest, CompactingTheImportDatabaseKeepsItsOwnBackup) {
  auto store = makeStore();
  store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
  // Creates the file first, since DBCompact returns without a report when there is none.
  store->TrackDatabase(true);
  store->DBCompact();
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_TRUE(QFile::exists(trackingPath(QStringLiteral("Track_Import.sav"))));
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.sav"))));
}

}  // namespace
}  // namespace korvian
