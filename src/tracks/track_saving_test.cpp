/*
 * Runs the saving of tracks against a real database file. A test takes a store from the fixture,
 * fills it with record(), saves through SaveTrackPoints or by releasing the store, and reads the
 * rows back with plain SQL. Between saves the store carries the number of the running track and
 * the points not yet written, so the order of recording, saving and clearing decides which table
 * and track a point ends up in. Further tests cover the title and remark texts, the tables that
 * must not be taken for point tables, and rows the database refuses.
 */
#include "tracks/testing/track_store_fixture.h"
#include "tracks/track_functions.h"

#include "common/testing/local_zone.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::at;
using testing::fix;
using testing::TrackStoreTest;

// A Qt message handler is a plain function pointer and cannot capture, so the collected texts live
// in this static list. It outlasts a single test and has to be cleared before use.
QStringList& criticalMessages() {
  static QStringList messages;
  return messages;
}

class TrackSavingTest : public TrackStoreTest {
 protected:
  // Lists the distinct track numbers in the order in which their first rows were written. TrackNr
  // is a text column, hence strings.
  QStringList trackNumbers(const QString& table) const {
    QStringList numbers;
    for (const QVariantList& row : query(QStringLiteral("SELECT TrackNr FROM [%1] ORDER BY ID").arg(table))) {
      if (!numbers.contains(row[0].toString())) numbers.append(row[0].toString());
    }
    return numbers;
  }
  qsizetype rowCount(const QString& table) const {
    return query(QStringLiteral("SELECT ID FROM [%1]").arg(table)).size();
  }
  // Makes "2014-03-02" a point table whose every row needs a value the store never writes.
  void makeRefusingDayTable() const {
    auto database = SharedTrackDatabase::open(trackingPath(QStringLiteral("Track_DB.res")), trackDatabasePassword());
    // The name is the day of the points recorded by the callers, so a save finds this table in
    // place and does not build its own.
    dao::TableDef day = database->db().CreateTableDef(QStringLiteral("2014-03-02"));
    dao::Field id = day.CreateField(QStringLiteral("ID"), dao::dbLong);
    id.setAttributes(dao::dbAutoIncrField);
    day.Fields().Append(id);
    day.Fields().Append(day.CreateField(QStringLiteral("TrackNr"), dao::dbText));
    dao::Field required = day.CreateField(QStringLiteral("Pflicht"), dao::dbText);
    // The store's statements do not name this column, so a new row lacks its required value and is
    // refused on Update().
    required.setRequired(true);
    day.Fields().Append(required);
    database->db().TableDefs().Append(day);
  }
  // Gives start, end, save day, then north, west, south and east edge, at indexes 0 to 6. Without
  // a matching row the list is empty, which is why callers check for a size of 7.
  QVariantList trackRow(const QString& table, const QString& number) const {
    return query(QStringLiteral("SELECT Start, Ende, DatumSave, TopLat, TopLon, BotLat, BotLon FROM [Trackdetail] "
                                "WHERE TrackTable = ? AND TrackNr = ?"),
                 {table, number})
        .value(0);
  }
};

TEST_F(TrackSavingTest, FirstSaveOfTheDayCreatesTableSummaryAndTrackOne) {
  auto store = makeStore();
  store->setZeitZone(2);
  record(*store, at(2014, 3, 2, 10), 10);
  store->SaveTrackPoints(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(store->Count(), 0);
  // The full save wrote track 1 and moved on: the value is now the number for the next track.
  EXPECT_EQ(store->TrackAnzahl(), 2);
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable, TimeZone FROM [Tracks]")),
            (QList<QVariantList>{{QStringLiteral("2014-03-02"), 2}}));
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 10);
  EXPECT_EQ(trackNumbers(QStringLiteral("2014-03-02")), QStringList{QStringLiteral("1")});

  const QVariantList track = trackRow(QStringLiteral("2014-03-02"), QStringLiteral("1"));
  ASSERT_EQ(track.size(), 7);
  EXPECT_EQ(calendarTime(track[0].toDateTime()), at(2014, 3, 2, 10));
  // Ten points one second apart end at 10:00:09; the north edge below follows in the same way,
  // 47.0 plus nine steps of 0.001.
  EXPECT_EQ(calendarTime(track[1].toDateTime()), at(2014, 3, 2, 10, 0, 9));
  EXPECT_EQ(track[2].toDateTime().date(), QDate(2014, 3, 2));  // the clock's day
  EXPECT_FLOAT_EQ(track[3].toFloat(), 47.009f);                // north edge
  EXPECT_FLOAT_EQ(track[4].toFloat(), 8.0f);                   // west edge
  EXPECT_FLOAT_EQ(track[5].toFloat(), 47.0f);
  EXPECT_FLOAT_EQ(track[6].toFloat(), 8.009f);

  // Index 3 is the fourth point, recorded at 10:00:03. Its time and coordinates are compared one
  // by one, as they need calendarTime() and a float tolerance; the rest is compared as a list.
  const auto point = query(QStringLiteral("SELECT TDate, Latitude, Longitude, TrackNr, Speed, Height, Sats, Richtung, "
                                          "Bemerkung FROM [2014-03-02] ORDER BY ID"))
                         .value(3);
  EXPECT_EQ(calendarTime(point[0].toDateTime()), at(2014, 3, 2, 10, 0, 3));
  EXPECT_FLOAT_EQ(point[1].toFloat(), 47.003f);
  EXPECT_EQ(point.mid(3), (QVariantList{QStringLiteral("1"), 3, 400, 7, 90, QString()}));
}

TEST_F(TrackSavingTest, SaveAfterClearContinuesAfterTheTablesLastTrack) {
  auto store = makeStore();
  for (int track = 0; track < 3; ++track) {
    record(*store, at(2014, 3, 2, 10 + track), 3);
    store->SaveTrackPoints(true);
  }
  // Clear() sets the track number to 0, so the next save reads the table's last row, finds 3 there
  // and goes on with 4. Starting again at 1 would mix the new points into the first track.
  store->Clear();
  record(*store, at(2014, 3, 2, 15), 2);
  store->SaveTrackPoints(true);
  EXPECT_EQ(trackNumbers(QStringLiteral("2014-03-02")), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [Trackdetail]")).size(), 4);
}

TEST_F(TrackSavingTest, PointsInTheHourADaylightSavingClockSkipsKeepTheirTime) {
  // Clocks in Berlin jumped from 02:00 to 03:00 on this day, so 02:30 does not exist as a local
  // time there. A detour through local time while saving or loading would move the points. The
  // zone is declared before the store and therefore outlives it.
  const korvian::testing::ScopedLocalZone berlin("Europe/Berlin");
  auto store = makeStore();
  record(*store, at(2014, 3, 30, 2, 30), 3);
  store->SaveTrackPoints(true);
  ASSERT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  store->Clear();
  ASSERT_TRUE(store->LoadTrackPoints(QStringLiteral("2014-03-30"), 0, 0)) << store->LastError().toStdString();
  ASSERT_EQ(store->Count(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(store->Item(i)->Zeit(), at(2014, 3, 30, 2, 30, i - 1)) << i;
}

TEST_F(TrackSavingTest, BatchSavesKeepTheNewestHundredAndTheTrackOpen) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 10), 149);
  EXPECT_EQ(store->Count(), 149);
  record(*store, at(2014, 3, 2, 11), 1);  // the 150th point triggers the batch
  // Of 150 held points the oldest 150 - 100 = 50 are written. The first one still held is
  // therefore the 51st, at 10:00:50.
  EXPECT_EQ(store->Count(), 100);
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 50);
  EXPECT_EQ(store->TrackAnzahl(), 1);
  EXPECT_EQ(store->Item(1)->Zeit(), at(2014, 3, 2, 10, 0, 50));
  const QVariantList track = trackRow(QStringLiteral("2014-03-02"), QStringLiteral("1"));
  EXPECT_EQ(calendarTime(track[1].toDateTime()), at(2014, 3, 2, 11));  // first end: newest held point
  EXPECT_TRUE(track[3].isNull());                                       // no box before a full save
}

TEST_F(TrackSavingTest, BatchOfHundredOrFewerWritesAllButLeavesTheTrackOpen) {
  auto store = makeStore();
  // Read-only stops the saves the store starts by itself; the explicit call below still writes.
  store->setReadOnly(true);
  record(*store, at(2014, 3, 2, 10), 80);
  // With 100 points or fewer a batch save holds nothing back. It still does not close the track:
  // the number stays 1 and the box columns stay null.
  store->SaveTrackPoints(false);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 80);
  EXPECT_EQ(store->TrackAnzahl(), 1);
  EXPECT_TRUE(trackRow(QStringLiteral("2014-03-02"), QStringLiteral("1"))[3].isNull());
}

// The table is chosen once per save, from the day of the oldest held point. The first batch writes
// 50 points and leaves 23:59:50 as the oldest, so the second batch puts its 50 into 2014-03-02
// too, 40 of them from after midnight. The final save starts with a point of 3 March and writes
// the remaining 210 - 100 = 110 there.
TEST_F(TrackSavingTest, TrackAcrossMidnightGoesOnInTheTableOfItsOldestUnsavedPoint) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 23, 59), 150);  // batch: 50 points into 2014-03-02
  record(*store, at(2014, 3, 3, 0, 5), 60);     // batch again when 150 are held
  store->SaveTrackPoints(true);
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 100);
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-03")), 110);
  // The track was never closed in between, so its number 1 is carried into the new table instead
  // of being looked up.
  EXPECT_EQ(trackNumbers(QStringLiteral("2014-03-03")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable FROM [Tracks] ORDER BY TrackTable")),
            (QList<QVariantList>{{QStringLiteral("2014-03-02")}, {QStringLiteral("2014-03-03")}}));
  EXPECT_EQ(trackRow(QStringLiteral("2014-03-03"), QStringLiteral("1")).size(), 7);
}

TEST_F(TrackSavingTest, PointTableWithoutAColumnStillTakesTheOtherColumns) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 10), 3);
  store->SaveTrackPoints(true);
  execute(QStringLiteral("ALTER TABLE [2014-03-02] DROP COLUMN Symbol"));
  // The INSERT for several rows names Symbol and now fails as a whole. The points are then written
  // row by row, where the missing column costs only its own value.
  record(*store, at(2014, 3, 2, 11), 4);
  store->SaveTrackPoints(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();  // 3265 is forgiven
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(trackNumbers(QStringLiteral("2014-03-02")), (QStringList{"1", "2"}));
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 7);
}

TEST_F(TrackSavingTest, ReleasedStoreWritesItsPointsUnlessReadOnly) {
  {
    auto store = makeStore();
    // The store is released at the end of this block with 7 points unsaved, and the release writes
    // them.
    record(*store, at(2014, 3, 2, 10), 7);
  }
  {
    auto viewer = makeStore();
    viewer->setReadOnly(true);
    record(*viewer, at(2014, 3, 4, 10), 7);
  }
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 7);
  // A save by the read-only viewer would have added a second row for 2014-03-04.
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [Tracks]")).size(), 1);
}

TEST_F(TrackSavingTest, SetTrackInfoChangesTheChosenRow) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 10), 3);
  store->SaveTrackPoints(true);
  record(*store, at(2014, 3, 2, 11), 3);
  store->SaveTrackPoints(true);

  // The search text selects the table: empty means the day's row in Tracks, a number means a track
  // in Trackdetail. With the type TrackPoint the number is a row ID in the point table, so the 2
  // in the third call is the second point of track 1, not track 2.
  store->SetTrackInfo(QStringLiteral("2014-03-02"), QString(), QStringLiteral("Titel"), QStringLiteral("Sonntag"));
  store->SetTrackInfo(QStringLiteral("2014-03-02"), QStringLiteral("2"), QStringLiteral("Bemerkung"),
                      QStringLiteral("Heimweg"));
  store->SetTrackInfo(QStringLiteral("2014-03-02"), QStringLiteral("2"), QStringLiteral("TrackPoint"),
                      QStringLiteral("Tankstelle"));
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(query(QStringLiteral("SELECT Titel FROM [Tracks]")).value(0).value(0), QStringLiteral("Sonntag"));
  EXPECT_EQ(query(QStringLiteral("SELECT TrackNr, Bemerkung FROM [Trackdetail] ORDER BY TrackNr")),
            (QList<QVariantList>{{QStringLiteral("1"), QVariant()}, {QStringLiteral("2"), QStringLiteral("Heimweg")}}));
  EXPECT_EQ(query(QStringLiteral("SELECT Bemerkung FROM [2014-03-02] WHERE ID = 2")).value(0).value(0),
            QStringLiteral("Tankstelle"));

  // A column name from outside never reaches the database.
  store->SetTrackInfo(QStringLiteral("2014-03-02"), QString(), QStringLiteral("Titel=Titel, TrackTable"),
                      QStringLiteral("weg"));
  // The name is looked up among the table's columns before a statement is built, and an unknown
  // one raises 3061 there.
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Change Text: 3061/"))) << store->LastError().toStdString();
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable, Titel FROM [Tracks]")),
            (QList<QVariantList>{{QStringLiteral("2014-03-02"), QStringLiteral("Sonntag")}}));
}

// Titles and remarks are stored as written, apostrophes and quotes included, into the chosen row
// only; a text longer than its column (255 characters) keeps its first 255, and a character of
// two UTF-16 units at the cut is left out whole.
TEST_F(TrackSavingTest, SetTrackInfoStoresTextsAsWrittenCutToTheColumn) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 10), 3);
  store->SaveTrackPoints(true);
  record(*store, at(2014, 3, 2, 11), 3);
  store->SaveTrackPoints(true);
  // Lies outside the 16-bit range of Unicode, so it takes two units in a QString.
  const QString emoji = QStringLiteral("\U0001F697");
  struct Case {
    QString text;
    QString stored;
  };
  // The limit counts UTF-16 units. 254 letters and the emoji make 256, and a cut at 255 would
  // split the pair, so 254 remain; 253 letters and the emoji make exactly 255 and stay whole. The
  // repeated French text has 6 * 50 = 300 units and is cut to 255. Two apostrophes must stay two,
  // not be read as one escaped quote.
  const Case cases[] = {
      {QStringLiteral("Col de l'Iseran"), QStringLiteral("Col de l'Iseran")},
      {QStringLiteral("it's raining"), QStringLiteral("it's raining")},
      {QStringLiteral("x' --"), QStringLiteral("x' --")},
      {QStringLiteral("''"), QStringLiteral("''")},
      {QStringLiteral("say \"hi\"; [then] go"), QStringLiteral("say \"hi\"; [then] go")},
      {QString(255, QLatin1Char('a')), QString(255, QLatin1Char('a'))},
      {QString(256, QLatin1Char('b')), QString(255, QLatin1Char('b'))},
      {QStringLiteral("l'\u00e9t\u00e9 ").repeated(50), QStringLiteral("l'\u00e9t\u00e9 ").repeated(50).left(255)},
      {QString(254, QLatin1Char('c')) + emoji, QString(254, QLatin1Char('c'))},
      {QString(253, QLatin1Char('d')) + emoji, QString(253, QLatin1Char('d')) + emoji},
      {QString(), QString()},
  };
  // Goes through toString(), so a null and an empty text compare as equal in the last case.
  const auto value = [&](const QString& sql) { return query(sql).value(0).value(0).toString(); };
  // The rows the three calls must leave alone: the other track, and the points other than ID 2.
  const auto otherRows = [&] {
    return query(QStringLiteral("SELECT TrackNr, Titel, Bemerkung FROM [Trackdetail] WHERE TrackNr <> '2'")) +
           query(QStringLiteral("SELECT ID, Bemerkung FROM [2014-03-02] WHERE ID <> 2 ORDER BY ID"));
  };
  const QList<QVariantList> before = otherRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(20).toStdString() + " (" + std::to_string(c.text.size()) + ")");
    store->SetTrackInfo(QStringLiteral("2014-03-02"), QString(), QStringLiteral("Titel"), c.text);
    store->SetTrackInfo(QStringLiteral("2014-03-02"), QStringLiteral("2"), QStringLiteral("Bemerkung"), c.text);
    store->SetTrackInfo(QStringLiteral("2014-03-02"), QStringLiteral("2"), QStringLiteral("TrackPoint"), c.text);
    EXPECT_EQ(store->LastError().toStdString(), "");
    EXPECT_EQ(value(QStringLiteral("SELECT Titel FROM [Tracks]")), c.stored);
    EXPECT_EQ(value(QStringLiteral("SELECT Bemerkung FROM [Trackdetail] WHERE TrackNr = '2'")), c.stored);
    EXPECT_EQ(value(QStringLiteral("SELECT Bemerkung FROM [2014-03-02] WHERE ID = 2")), c.stored);
    EXPECT_EQ(otherRows(), before) << "another row changed";
    // SetTrackInfo sets the error on failure but does not clear it on success, so an old text
    // would fail the cases that follow.
    store->setLastError({});
  }
}

// Nothing has opened the database yet, and unlike SaveTrackPoints this call does not open it. It
// reports error 91 instead of writing.
TEST_F(TrackSavingTest, SetTrackInfoOnAClosedStoreReports) {
  auto store = makeStore();
  store->SetTrackInfo(QStringLiteral("2014-03-02"), QString(), QStringLiteral("Titel"), QStringLiteral("x"));
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Change Text: 91/")));
}

TEST_F(TrackSavingTest, DatabaseOwnTablesAreNeverTakenAsPointTables) {
  auto store = makeStore();
  record(*store, at(2014, 3, 2, 10), 3);
  store->SaveTrackPoints(true);
  record(*store, at(2014, 3, 2, 11), 2);
  store->SaveWayPoints(QStringLiteral("2014-03-02"));
  // These two points stay held through the whole loop, as each refused save has to leave them in
  // place.
  record(*store, at(2014, 3, 2, 12), 2);
  const auto snapshot = [&] {
    QList<qsizetype> rows;
    for (const char* table : {"Tracks", "Trackdetail", "InfoDB", "WayPoints"}) {
      rows.append(query(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table))).size());
    }
    return rows;
  };
  const QList<qsizetype> before = snapshot();

  // The lower-case spelling is included because SQLite matches table names without regard to case;
  // sqlite_sequence is its own table for automatic IDs.
  for (const char* name : {"Tracks", "Trackdetail", "InfoDB", "WayPoints", "waypoints", "sqlite_sequence"}) {
    SCOPED_TRACE(name);
    const QString table = QLatin1String(name);
    store->setLastError({});
    store->SaveTrackPoints(true, table);
    EXPECT_EQ(store->Count(), 2);  // held for a save that can take them
    // The name is refused before a table is made or opened, so the text is set by the early return
    // and has no leading asterisk.
    EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("SaveTrack Error: 3125/"))) << store->LastError().toStdString();

    store->SetTrackInfo(table, QStringLiteral("1"), QStringLiteral("TrackPoint"), QStringLiteral("x"));
    EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Change Text: 3125/"))) << store->LastError().toStdString();
    EXPECT_FALSE(store->DeleteDB(table, 1));
    EXPECT_FALSE(store->DeleteDB(table, 0));
    EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Error by Delete Database / "))) << store->LastError().toStdString();
  }
  EXPECT_EQ(snapshot(), before);
  // The refused saves have not created a table either.
  EXPECT_EQ(tables(), (QStringList{"Tracks", "InfoDB", "Trackdetail", "WayPoints", "2014-03-02"}));
}

TEST_F(TrackSavingTest, PointsWhoseRowsTheTableRefusesStayHeldForTheNextSave) {
  auto store = makeStore();
  store->TrackDatabase(true);
  makeRefusingDayTable();

  record(*store, at(2014, 3, 2, 10), 4);
  store->SaveTrackPoints(true);
  // The asterisk marks an error from the writing stage, which is appended to the error text and
  // does not replace it.
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("*SaveTrack Error: 3058/"))) << store->LastError().toStdString();
  ASSERT_EQ(store->Count(), 4);
  // Refused points go back to the front in their old order, so the oldest is still first.
  EXPECT_EQ(store->Item(1)->Zeit(), at(2014, 3, 2, 10));

  // Only ID and TrackNr are left in the table. The joint INSERT still fails, but row by row each
  // point can now be stored with its track number.
  execute(QStringLiteral("ALTER TABLE [2014-03-02] DROP COLUMN Pflicht"));
  store->setLastError({});
  store->SaveTrackPoints(true);
  EXPECT_EQ(store->Count(), 0);
  EXPECT_EQ(rowCount(QStringLiteral("2014-03-02")), 4);
}

TEST_F(TrackSavingTest, ReleaseReportsThePointsItCannotSave) {
  // This store holds no points and is released at the end of the statement, before the table is
  // made.
  makeStore()->TrackDatabase(true);
  makeRefusingDayTable();
  criticalMessages().clear();
  // The handler applies to the whole process and drops messages of other types while it is
  // installed.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg) criticalMessages().append(text);
  });
  {
    auto store = makeStore();
    record(*store, at(2014, 3, 2, 10), 4);
  }
  // Restored before the checks, since a failing ASSERT leaves the test at once and would keep the
  // handler installed.
  qInstallMessageHandler(previous);
  // One message is expected for the release as a whole, not one for each of the four points.
  ASSERT_EQ(criticalMessages().size(), 1);
  EXPECT_TRUE(criticalMessages()[0].contains(QStringLiteral("could not be saved"))) << criticalMessages()[0].toStdString();
}

}  // namespace
}  // namespace korvian
