/*
 * Builds track databases in older layouts, lets a TrackPoint store upgrade them and checks the
 * columns, rows and InfoDB history that result. The fixture creates an empty file through a raw
 * DAO handle, and the tests lay out tables and rows on that handle. It has to be closed before a
 * store opens the same file, which openedStore does, or the test itself when it makes its own
 * store. Results are then read back from the file with SQL or through the shared database, not
 * from the handle that built it.
 */
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include <utility>
#include <vector>

namespace korvian {
namespace {

using testing::TrackStoreTest;
using Columns = std::vector<std::pair<QString, dao::DataType>>;

// Databases of older layouts, built column by column as their versions made them.
class TrackUpgradeTest : public TrackStoreTest {
 protected:
  void SetUp() override {
    // The folder has to exist first, because creating the database makes only the file.
    QDir().mkpath(trackingPath(QString()));
    // DAO takes the password inside the locale argument. It has to match the one tracksColumns
    // uses to open this file again.
    db_ = dao::DBEngine::instance().CreateDatabase(
        trackingPath(QStringLiteral("Track_DB.res")),
        QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=") + trackDatabasePassword());
  }
  // Columns are appended in the order given, and addTracksRow depends on that order because it
  // addresses them by position.
  void addTable(const QString& name, const Columns& columns) {
    dao::TableDef table = db_.CreateTableDef(name);
    for (const auto& [column, type] : columns) {
      dao::Field field = table.CreateField(column, type);
      // The database numbers ID itself, which is why addTracksRow leaves field 0 unset.
      if (column == QLatin1String("ID")) field.setAttributes(dao::dbAutoIncrField);
      // Jet text fields refuse empty strings unless told otherwise, and the InfoDB row of the 1.02
      // test stores one in Bemerkung.
      if (type == dao::dbText) field.setAllowZeroLength(true);
      table.Fields().Append(field);
    }
    // The table exists in the file only from here on, so its fields are appended before this.
    db_.TableDefs().Append(table);
  }
  // Fills the two columns after ID, whatever the layout calls them: TDate and Bemerkung in version
  // 0, TrackTable and Titel in 1.02.
  void addTracksRow(const QVariant& table, const QString& text) {
    dao::Recordset rows = db_.OpenRecordset(QStringLiteral("Tracks"));
    rows.AddNew();
    rows.Fields(1) = table;
    rows.Fields(2) = text;
    rows.Update();
  }
  // Opens the prepared file through a store, which upgrades it.
  std::unique_ptr<TrackPoint> openedStore() {
    db_.Close();
    auto store = makeStore();
    store->TrackDatabase(true);
    return store;
  }
  // Returns the names in field order, so a comparison with a list also checks where the upgrade
  // placed new columns.
  QStringList tracksColumns() const {
    auto database = SharedTrackDatabase::open(trackingPath(QStringLiteral("Track_DB.res")), trackDatabasePassword());
    dao::TableDef def = database->db().TableDefs(QStringLiteral("Tracks"));
    QStringList names;
    for (int i = 0; i < def.Fields().Count(); ++i) names.append(def.Fields().Item(i).Name());
    return names;
  }

  // Open from SetUp until openedStore or the test closes it; rows and tables can be added only in
  // between.
  dao::Database db_;
};

// Without an InfoDB table the file counts as version 0. The date 14 July 2009 has to end as the
// text 2009-07-14 in TrackTable, and the old Bemerkung text "Urlaub" as the Titel.
TEST_F(TrackUpgradeTest, VersionZeroLayoutBecomesTheCurrentOne) {
  addTable(QStringLiteral("Tracks"), {{"ID", dao::dbLong}, {"TDate", dao::dbDate}, {"Bemerkung", dao::dbText},
                                      {"Info", dao::dbText}});
  addTracksRow(QDateTime(QDate(2009, 7, 14), QTime(0, 0)), QStringLiteral("Urlaub"));
  addTracksRow(QDateTime(QDate(2010, 1, 2), QTime(0, 0)), QStringLiteral("Winter"));
  auto store = openedStore();
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(tracksColumns(), (QStringList{"ID", "TrackTable", "Titel", "Bemerkung", "WayPoints", "TimeZone"}));
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable, Titel, Bemerkung, WayPoints, TimeZone FROM [Tracks] ORDER BY ID")),
            (QList<QVariantList>{{QStringLiteral("2009-07-14"), QStringLiteral("Urlaub"), QVariant(), QVariant(), QVariant()},
                                 {QStringLiteral("2010-01-02"), QStringLiteral("Winter"), QVariant(), QVariant(), QVariant()}}));
  EXPECT_TRUE(tables().contains(QStringLiteral("Trackdetail")) && tables().contains(QStringLiteral("WayPoints")));
  const auto versions = query(QStringLiteral("SELECT Version, Status FROM [InfoDB]"));
  // One row for the whole upgrade, carrying the version reached, not one row per step.
  EXPECT_EQ(versions, (QList<QVariantList>{{QStringLiteral("1.06"), QStringLiteral("OK")}}));
  EXPECT_EQ(store->GiveDBTable().value(1).value(1), QStringLiteral("Winter"));
}

TEST_F(TrackUpgradeTest, DateTableNamesOfVersionOneZeroTwoBecomeText) {
  addTable(QStringLiteral("Tracks"), {{"ID", dao::dbLong}, {"TrackTable", dao::dbDate}, {"Titel", dao::dbText},
                                      {"Bemerkung", dao::dbText}, {"WayPoints", dao::dbText}});
  addTable(QStringLiteral("InfoDB"), {{"Version", dao::dbText}, {"Datum", dao::dbText}, {"Status", dao::dbText},
                                      {"Bemerkung", dao::dbText}});
  addTracksRow(QDateTime(QDate(2011, 5, 3), QTime(0, 0)), QStringLiteral("Mai"));
  // This row is what makes the upgrade start from 1.02 instead of version 0.
  db_.Execute(QStringLiteral("INSERT INTO [InfoDB] VALUES ('1.02','x','OK','')"));
  auto store = openedStore();
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable, TimeZone FROM [Tracks]")),
            (QList<QVariantList>{{QStringLiteral("2011-05-03"), QVariant()}}));
  // The seeded 1.02 row stays, and the upgrade adds one of its own.
  EXPECT_EQ(query(QStringLiteral("SELECT Version FROM [InfoDB]")).size(), 2);
  // Step A did not run: the tables of version 0 upgrades were not made.
  EXPECT_FALSE(tables().contains(QStringLiteral("Trackdetail")));
}

TEST_F(TrackUpgradeTest, RerunFromVersionZeroOnACurrentDatabaseChangesNoData) {
  db_.Close();
  // The empty file from SetUp has to go so that the store creates a current database itself.
  QFile::remove(trackingPath(QStringLiteral("Track_DB.res")));
  auto store = makeStore();
  testing::TrackStoreTest::record(*store, testing::at(2014, 3, 2, 10), 3);
  store->SaveTrackPoints(true);
  // Gives the version 0 steps something to do: the table being back afterwards shows that they
  // ran.
  execute(QStringLiteral("DROP TABLE [WayPoints]"));

  store->UpdateDataBase(0);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  // One row from the store making the database, one from the forced rerun.
  EXPECT_EQ(query(QStringLiteral("SELECT Status FROM [InfoDB]")),
            (QList<QVariantList>{{QStringLiteral("OK")}, {QStringLiteral("OK")}}));
  EXPECT_TRUE(tables().contains(QStringLiteral("WayPoints")));
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable FROM [Tracks]")), (QList<QVariantList>{{QStringLiteral("2014-03-02")}}));
  EXPECT_EQ(query(QStringLiteral("SELECT ID FROM [2014-03-02]")).size(), 3);
}

TEST_F(TrackUpgradeTest, UntoleratedFailureIsRecordedAsAnErrorRow) {
  // A current database that then loses its Tracks table: steps C and D cannot run.
  addTable(QStringLiteral("Tracks"), {{"ID", dao::dbLong}, {"TrackTable", dao::dbText}, {"Titel", dao::dbText},
                                      {"Bemerkung", dao::dbText}, {"WayPoints", dao::dbText},
                                      {"TimeZone", dao::dbLong}});
  db_.Close();
  auto store = makeStore();
  store->TrackDatabase(true);
  // Clears what opening may have left, so that the next check speaks only for the update from
  // 1.05.
  store->setLastError({});
  execute(QStringLiteral("DROP TABLE [Tracks]"));
  store->UpdateDataBase(1.05f);
  EXPECT_TRUE(store->LastError().isEmpty());  // nothing to do from 1.05
  store->UpdateDataBase(1.0f);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("*"))) << store->LastError().toStdString();
  // The failure is kept in the database too, with the same text the store reports.
  const auto last = query(QStringLiteral("SELECT Status, Bemerkung FROM [InfoDB]")).last();
  EXPECT_EQ(last[0].toString(), QStringLiteral("Error"));
  EXPECT_EQ(last[1].toString(), store->LastError());
}

}  // namespace
}  // namespace korvian
