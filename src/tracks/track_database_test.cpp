/*
 * Drives a track store through creating, opening, upgrading, closing and repairing its database,
 * and judges the outcome by LastError, the files on disk and the rows and tables found. Many tests
 * work in two stages: a short-lived store creates the file and lets go of it, the test alters rows
 * or bytes, and a second store then opens the result. The query helpers go through
 * SharedTrackDatabase, so they join the handle of a store that is open and otherwise open the file
 * just for the call. A test that damages the file by hand must close its store first.
 */
#include "common/testing/test_files.h"
#include "tracks/testing/track_store_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian {
namespace {

using testing::TrackStoreTest;

class TrackDatabaseTest : public TrackStoreTest {
 protected:
  QStringList columns(const QString& table) const {
    // The shared pointer has to stay in a local: it keeps the file open while the table definition
    // is read.
    auto database = SharedTrackDatabase::open(trackingPath(QStringLiteral("Track_DB.res")), trackDatabasePassword());
    dao::TableDef def = database->db().TableDefs(table);
    QStringList names;
    for (int i = 0; i < def.Fields().Count(); ++i) names.append(def.Fields().Item(i).Name());
    return names;
  }
  // A database whose last InfoDB row has the given version and status.
  void recordVersion(const QString& version, const QString& status = QStringLiteral("OK"),
                     const QString& remark = QString()) {
    // The temporary store lets go of the file at the end of this statement. Creation has already
    // written one version row, so the row inserted next is the second; checkVersion keeps the
    // values of the last row it reads, which makes the inserted one decide.
    makeStore()->TrackDatabase(true);
    execute(QStringLiteral("INSERT INTO [InfoDB] VALUES (?,?,?,?)"),
            {version, QStringLiteral("01.02.2014"), status, remark});
  }
  int versionRows() const { return static_cast<int>(query(QStringLiteral("SELECT * FROM [InfoDB]")).size()); }
  // ASSERT_TRUE needs a function returning void and leaves only this helper, so a failed write is
  // recorded but the calling test goes on.
  void writeFile(const QString& path, const QByteArray& bytes) const {
    ASSERT_TRUE(testing::writeFile(path, bytes));
  }
};

TEST_F(TrackDatabaseTest, FirstOpeningCreatesFolderTablesAndOneVersionRow) {
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_EQ(store->DBFile(), trackingPath(QStringLiteral("Track_DB.res")));
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(tables(), (QStringList{"Tracks", "InfoDB", "Trackdetail", "WayPoints"}));
  const auto rows = query(QStringLiteral("SELECT * FROM [InfoDB]"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), QStringLiteral("1.06"));
  EXPECT_EQ(rows[0][2].toString(), QStringLiteral("OK"));
  EXPECT_EQ(columns(QStringLiteral("Tracks")),
            (QStringList{"ID", "TrackTable", "Titel", "Bemerkung", "TimeZone", "WayPoints"}));
}

// The track details' lookup by point table and track number has its index in a new store, and a
// store made without it (by an earlier version) gets it when opened, on either file: its tables,
// rows and version rows stay as they were, and no version row is added.
TEST_F(TrackDatabaseTest, TrackRowsAreIndexedInNewStoresAndInEarlierOnesWhenOpened) {
  // Writes an index as "name:column,column", so one comparison covers its name, its columns and
  // their order.
  const auto indexes = [&] {
    auto database = SharedTrackDatabase::open(trackingPath(QStringLiteral("Track_DB.res")), trackDatabasePassword());
    dao::TableDef details = database->db().TableDefs(QStringLiteral("Trackdetail"));
    QStringList names;
    for (int i = 0; i < details.Indexes().Count(); ++i) {
      names << details.Indexes().Item(i).Name() + QLatin1Char(':') +
                   details.Indexes().Item(i).FieldNames().join(QLatin1Char(','));
    }
    return names;
  };
  {
    // Three fixes from 08:00:00 to 08:00:02 on one day give the point table 2014-03-01 that is
    // expected further down. The block ends the store, so the file is closed before the index is
    // taken away.
    auto store = makeStore();
    record(*store, testing::at(2014, 3, 1, 8), 3);
    store->SaveTrackPoints(true);
  }
  const QStringList indexed{QStringLiteral("TrackRow:TrackTable,TrackNr")};
  EXPECT_EQ(indexes(), indexed);
  const QList<QVariantList> rowsBefore = query(QStringLiteral("SELECT * FROM [Trackdetail]"));
  const int versionsBefore = versionRows();
  {
    auto database = SharedTrackDatabase::open(trackingPath(QStringLiteral("Track_DB.res")), trackDatabasePassword());
    database->db().TableDefs(QStringLiteral("Trackdetail")).Indexes().Delete(QStringLiteral("TrackRow"));
  }
  // Without this check the test could pass on an index that was never removed.
  ASSERT_EQ(indexes(), QStringList{});
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(indexes(), indexed);
  EXPECT_EQ(query(QStringLiteral("SELECT * FROM [Trackdetail]")), rowsBefore);
  EXPECT_EQ(versionRows(), versionsBefore);
  EXPECT_EQ(tables(), (QStringList{"Tracks", "InfoDB", "Trackdetail", "WayPoints", "2014-03-01"}));

  // The track details lost and made again by the upgrade from version 0 ("/tdbreset").
  store->TrackDatabase(false);
  execute(QStringLiteral("DROP TABLE [Trackdetail]"));
  // This opening finds Tracks and a current version row, so checkVersion starts no upgrade, and
  // indexTrackRows swallows the error for the missing Trackdetail. The index expected below must
  // therefore come from UpdateDataBase(0).
  store->TrackDatabase(true);
  store->UpdateDataBase(0);
  EXPECT_EQ(indexes(), indexed);
}

TEST_F(TrackDatabaseTest, ImportDatabaseIsCreatedWithTheSameTables) {
  auto store = makeStore();
  // The name must be set before the first opening, because TrackDatabase fills in the default path
  // when it is still empty.
  store->setDBFile(trackingPath(QStringLiteral("Track_Import.res")));
  store->TrackDatabase(true);
  EXPECT_EQ(tables(QStringLiteral("Track_Import.res")), (QStringList{"Tracks", "InfoDB", "Trackdetail", "WayPoints"}));
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.res"))));
}

TEST_F(TrackDatabaseTest, CallsWithTrueToggleAndFalseOnlyCloses) {
  auto store = makeStore();
  // On a store that was never opened neither branch of TrackDatabase applies, so no file may
  // appear.
  store->TrackDatabase(false);
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.res"))));
  store->TrackDatabase(true);
  // An open store fails the first condition of TrackDatabase and reaches the closing branch,
  // although the argument is true.
  store->TrackDatabase(true);  // closes again
  // Closed: another process's exclusive opening (simulated by a fresh handle) succeeds.
  auto direct = dao::DBEngine::instance().OpenDatabase(trackingPath(QStringLiteral("Track_DB.res")), true, false,
                                                       QStringLiteral(";PWD=") + trackDatabasePassword());
  direct.Close();
}

TEST_F(TrackDatabaseTest, PasswordComesFromTheSetting) {
  // Written before any store exists, so the file is created with this password and not with the
  // default.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kTrackStoreSettingsKey),
                            QStringLiteral("DatabasePassword"), QStringLiteral("Anderes1"));
  makeStore()->TrackDatabase(true);
  // The creating store is gone by now, so the refusal comes from the password and not from an
  // exclusive handle still held on the file.
  EXPECT_THROW(dao::DBEngine::instance().OpenDatabase(trackingPath(QStringLiteral("Track_DB.res")), false, false,
                                                      QStringLiteral(";PWD=" KORVIAN_TRACK_DB_DEFAULT_PASSWORD)),
               VbError);
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
}

TEST_F(TrackDatabaseTest, MissingPasswordSettingGivesTheStoresDefault) {
  const auto stored = [] {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, QString::fromLatin1(kTrackStoreSettingsKey),
                                 QStringLiteral("DatabasePassword"));
  };
  // Makes sure the test starts without the setting; otherwise the check after creation would prove
  // nothing.
  ASSERT_TRUE(stored().isEmpty());
  makeStore()->TrackDatabase(true);
  EXPECT_TRUE(stored().isEmpty()) << "the default is not written into the user's settings";
  EXPECT_FALSE(trackDatabasePassword().isEmpty());
  {
    // Every user without the setting reaches the same databases.
    Registry::ScopedStoreFolder otherUser(folder_.filePath(QStringLiteral("other")));
    EXPECT_EQ(trackDatabasePassword(), QStringLiteral(KORVIAN_TRACK_DB_DEFAULT_PASSWORD));
  }
  // openDatabase asks for the password anew, so a clean opening shows that creating and reopening
  // arrive at the same default.
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
}

TEST_F(TrackDatabaseTest, CurrentVersionOpensWithoutUpgrade) {
  recordVersion(QStringLiteral("1.06"));
  auto store = makeStore();
  // A text set beforehand shows that opening a current database neither replaces nor extends
  // LastError. The two rows counted below are the one from creation and the one from
  // recordVersion.
  store->setLastError(QStringLiteral("vorher"));
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("vorher"));
  EXPECT_EQ(versionRows(), 2);
}

TEST_F(TrackDatabaseTest, OlderVersionIsUpgradedAndRecorded) {
  recordVersion(QStringLiteral("1.02"));
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  const auto rows = query(QStringLiteral("SELECT * FROM [InfoDB]"));
  // Creation wrote the first row, recordVersion the 1.02 row, and the upgrade adds the third: 1.02
  // is below the program's 1.06, so checkVersion calls UpdateDataBase with 1.02.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[2][0].toString(), QStringLiteral("1.06"));
  EXPECT_EQ(rows[2][2].toString(), QStringLiteral("OK"));
}

TEST_F(TrackDatabaseTest, NewerDatabaseIsUsedWithAWarning) {
  // Versions are compared as decimal numbers by Val: "1.10" counts as 1.1, which is above 1.06. No
  // upgrade runs then, and the row count stays at two.
  recordVersion(QStringLiteral("1.10"));
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(),
            QStringLiteral("Tracking Database newer then program: Please install new 1.10 Version!"));
  EXPECT_TRUE(store->LoadTrackPoints(QStringLiteral("x"), 1, 0) == false);  // the database is open and answers
  EXPECT_EQ(versionRows(), 2);
}

TEST_F(TrackDatabaseTest, FailedUpgradeRowIsReportedOnOpening) {
  // The version equals the program's, so no upgrade follows and the message stands alone.
  // checkVersion joins version, date and remark with slashes, and the slash inside the remark is
  // simply kept.
  recordVersion(QStringLiteral("1.06"), QStringLiteral("Error"), QStringLiteral("*3000/kaputt"));
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error while Update. Version: 1.06/01.02.2014/*3000/kaputt"));
  EXPECT_EQ(versionRows(), 2);
}

TEST_F(TrackDatabaseTest, EmptyVersionLogRunsEveryStepAndDataStays) {
  makeStore()->TrackDatabase(true);
  // With no rows left checkVersion calls UpdateDataBase(0), which runs over tables that already
  // exist. The Tracks row added next must survive that, and the single version row at the end is
  // the one this run writes.
  execute(QStringLiteral("DELETE * FROM [InfoDB]"));
  execute(QStringLiteral("INSERT INTO [Tracks] (TrackTable,TimeZone) VALUES ('2014-03-02',1)"));
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_EQ(versionRows(), 1);
  EXPECT_EQ(query(QStringLiteral("SELECT TrackTable, TimeZone FROM [Tracks]")),
            (QList<QVariantList>{{QStringLiteral("2014-03-02"), 1}}));
}

TEST_F(TrackDatabaseTest, DamagedDefaultDatabaseIsSetAsideAndTheBackupRestored) {
  QDir().mkpath(trackingPath(QString()));
  // The text is not a database format, so opening fails with the error that leads to
  // repairDefaultDatabase. There is no backup yet: the file is renamed to Track_DB.mdb, the state
  // becomes closed, and a new database appears only with the next call.
  writeFile(trackingPath(QStringLiteral("Track_DB.res")), "this is no database at all");
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error by read the tracking-database. Database reset."));
  EXPECT_TRUE(QFile::exists(trackingPath(QStringLiteral("Track_DB.mdb"))));
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.res"))));
  store->TrackDatabase(true);  // closed after the repair: opens a new database
  EXPECT_EQ(tables().size(), 4);
  store->TrackDatabase(false);

  // With a backup of the last compaction, the backup becomes the database.
  store->DBCompact();
  ASSERT_TRUE(QFile::exists(trackingPath(QStringLiteral("Track_DB.sav"))));
  // The store is closed here, so the bytes can be replaced. Track_DB.mdb still exists from the
  // first repair and has to be removed before the rename, since QFile::rename does not overwrite;
  // a damaged file left in place would keep the backup from being restored.
  writeFile(trackingPath(QStringLiteral("Track_DB.res")), "garbage again");
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error by read the tracking-database. Restore backup file."));
  // The restore moves the backup into place instead of copying it, so a second damage before the
  // next compaction would find none.
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.sav"))));
  store->TrackDatabase(true);
  EXPECT_EQ(tables().size(), 4);
}

// A default database whose file was damaged while changes stood in its write-ahead journal (a
// crash leaves the journal beside it), with a backup of the last compaction.
class DamagedWithJournalTest : public TrackDatabaseTest {
 protected:
  // The backup's version rows.
  int damage() {
    auto store = makeStore();
    store->TrackDatabase(true);
    store->TrackDatabase(false);
    store->DBCompact();
    EXPECT_TRUE(QFile::exists(trackingPath(QStringLiteral("Track_DB.sav"))));
    // Counted straight after the compaction, so it equals the backup's number of rows; the 200
    // rows added below exist only in the newer state.
    const int backupRows = versionRows();
    store->TrackDatabase(true);
    // The store stays open during the loop, so execute joins its handle and the changes gather in
    // the journal. With 200 remarks of 200 characters, at least 40,000 bytes of text are written,
    // well above the 10,000 checked below.
    for (int row = 0; row < 200; ++row) {
      execute(QStringLiteral("INSERT INTO [InfoDB] VALUES (?,?,?,?)"),
              {QStringLiteral("9.%1").arg(row), QStringLiteral("01.02.2014"), QStringLiteral("OK"), QString(200, 'x')});
    }
    dao::DBEngine::instance().Idle();
    const QByteArray changes = testing::readAll(journal());
    EXPECT_GT(changes.size(), 10'000);
    store->TrackDatabase(false);  // the last handle takes the journal into the file: put it back
    writeFile(trackingPath(QStringLiteral("Track_DB.res")), "damaged");
    writeFile(journal(), changes);
    return backupRows;
  }
  // SQLite names its write-ahead log after the database file with "-wal" added.
  QString journal() const { return trackingPath(QStringLiteral("Track_DB.res-wal")); }
};

// The file's first page comes from the journal, so the damage shows only at a later step of the
// opening; it is a damaged database all the same.
TEST_F(DamagedWithJournalTest, IsSetAsideAndTheBackupRestored) {
  const int backupRows = damage();
  auto store = makeStore();
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error by read the tracking-database. Restore backup file."));
  // SQLite takes a journal beside a file as belonging to it, so one left here could bring changes
  // of the damaged database into the restored backup.
  EXPECT_FALSE(QFile::exists(journal()));
  store->TrackDatabase(true);
  // The backup's count, without the 200 later rows, shows that the backup was restored and nothing
  // from the journal was applied.
  EXPECT_EQ(versionRows(), backupRows);
  EXPECT_EQ(tables().size(), 4);
}

TEST_F(TrackDatabaseTest, DamagedImportDatabaseNeverTouchesTheDefaultFiles) {
  // Creates the default database first, so that there is a file the failed import opening could
  // wrongly set aside.
  makeStore()->TrackDatabase(true);
  const QString import = trackingPath(QStringLiteral("Track_Import.res"));
  writeFile(import, "garbage");
  auto store = makeStore();
  store->setDBFile(import);
  store->TrackDatabase(true);
  // The path differs from the default one, so handleOpenFailure falls through to its general
  // branch and reports the number. Only the beginning is compared, because the description after
  // it comes from the engine.
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("Tracking-Database Error: 3343/")))
      << store->LastError().toStdString();
  EXPECT_TRUE(QFile::exists(trackingPath(QStringLiteral("Track_DB.res"))));
  EXPECT_FALSE(QFile::exists(trackingPath(QStringLiteral("Track_DB.mdb"))));
  EXPECT_TRUE(QFile::exists(import));
}

TEST_F(TrackDatabaseTest, MissingLogFoldersAreCreated) {
  auto store = makeStore();
  // Neither this folder nor the two below it exist; mkpath has to create the whole chain before
  // the file can be made.
  store->setAktDir(folder_.filePath(QStringLiteral("Programm")));
  store->TrackDatabase(true);
  EXPECT_TRUE(QFile::exists(folder_.filePath(QStringLiteral("Programm/Log/Tracking/Track_DB.res"))));
}

TEST_F(TrackDatabaseTest, CompactionOnAFreshInstallHasNothingToDoAndSaysNothing) {
  auto store = makeStore();
  store->setAktDir(folder_.filePath(QStringLiteral("Neu")));
  store->DBCompact();
  EXPECT_TRUE(store->LastError().isEmpty()) << store->LastError().toStdString();
  EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("Neu/Log/Tracking/Track_DB.sav"))));
  store->TrackDatabase(true);  // the first opening still creates the database
  EXPECT_TRUE(QFile::exists(folder_.filePath(QStringLiteral("Neu/Log/Tracking/Track_DB.res"))));
}

TEST_F(TrackDatabaseTest, UnusableFolderGivesTheCreationErrorOnce) {
  // A plain file stands where the program folder should be, so no folders can be made beneath it
  // and creating the database fails.
  writeFile(folder_.filePath(QStringLiteral("Datei")), "a file, not a folder");
  auto store = makeStore();
  store->setAktDir(folder_.filePath(QStringLiteral("Datei")));
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error by create the tracking-database."));
  EXPECT_EQ(store->GiveDBTable().size(), 0);  // failed state: not opened again on its own
}

TEST_F(TrackDatabaseTest, WithoutAProgramFolderNothingIsCreatedAnywhere) {
  // An empty program folder could turn the relative path into one at the root. The state there is
  // noted first, since the machine running the test may already have such a file.
  const bool atRootBefore = QFile::exists(QStringLiteral("/Log/Tracking/Track_DB.res"));
  auto store = makeStore();
  store->setAktDir(QString());
  store->TrackDatabase(true);
  EXPECT_EQ(store->LastError(), QStringLiteral("Error by create the tracking-database."));
  EXPECT_EQ(store->DBFile(), QString());
  EXPECT_EQ(store->GiveDBTable().size(), 0);
  EXPECT_EQ(QFile::exists(QStringLiteral("/Log/Tracking/Track_DB.res")), atRootBefore);
}

TEST_F(TrackDatabaseTest, TwoStoresOfOneProcessShareTheFile) {
  auto recording = makeStore();
  auto mapWindow = makeStore();
  recording->TrackDatabase(true);
  mapWindow->setReadOnly(true);
  // The file is opened exclusively, so a separate second handle would be refused; an answer
  // without an error shows that the handle is shared. With value(0) an empty result fails the
  // comparison instead of reading out of range.
  EXPECT_EQ(mapWindow->GiveDBTable().value(0).value(0), QStringLiteral("0"));
  EXPECT_TRUE(mapWindow->LastError().isEmpty()) << mapWindow->LastError().toStdString();
}

TEST_F(TrackDatabaseTest, MakeTableOnAnExistingTableReportsAndKeepsIt) {
  auto store = makeStore();
  store->TrackDatabase(true);
  // Kind 1 was already made by the opening, so this call meets an existing table. The failure is
  // reported through LastError and not thrown.
  store->MakeTable(1);
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("*MakeTable Error: 3010/")))
      << store->LastError().toStdString();
  // Cleared so that the next check sees only what the unknown kind 9 adds, which is nothing.
  store->setLastError({});
  store->MakeTable(9);
  EXPECT_TRUE(store->LastError().isEmpty());
  store->MakeTable(5, QString());
  EXPECT_TRUE(store->LastError().startsWith(QStringLiteral("*MakeTable Error: ")));

  store->MakeTable(5, QStringLiteral("2014-03-02"));
  EXPECT_EQ(columns(QStringLiteral("2014-03-02")), (QStringList{"ID", "TDate", "Latitude", "Longitude", "TrackNr",
                                                                "Speed", "Height", "Sats", "Richtung", "Bemerkung",
                                                                "Symbol"}));
  EXPECT_EQ(columns(QStringLiteral("InfoDB")), (QStringList{"Version", "Datum", "Status", "Bemerkung"}));
}

TEST_F(TrackDatabaseTest, TextColumnsWithoutEmptyAllowedRefuseEmptyText) {
  makeStore()->TrackDatabase(true);
  // The empty text is refused for TrackTable but accepted for Titel below, so the rule belongs to
  // the column and not to the whole table.
  EXPECT_THROW(execute(QStringLiteral("INSERT INTO [Trackdetail] (TrackTable,TrackNr) VALUES ('',?)"),
                       {QStringLiteral("1")}),
               VbError);
  execute(QStringLiteral("INSERT INTO [Trackdetail] (TrackTable,TrackNr,Titel) VALUES ('t','12','')"));
  EXPECT_EQ(query(QStringLiteral("SELECT TrackNr FROM [Trackdetail] WHERE TrackNr = ?"), {QStringLiteral("12")}).size(), 1);
}

}  // namespace
}  // namespace korvian
