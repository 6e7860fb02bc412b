/*
 * Checks opening, closing, sharing and transactions of databases against real files. Failures are
 * compared by error number through errorNumberOf, and runProbe supplies the view of another
 * process, which handles in this process cannot give because they share one connection. Several
 * tests close a database or let its handle go out of scope before the next step, since a file
 * still held would change the outcome of the next open.
 */
#include "platform/dao/testing/dao_test_fixture.h"

#include <QFile>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

class DatabaseTest : public testing::DaoTest {};

using testing::probeCode;
using testing::runProbe;

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndHandsBackAnOpenDatabase) {
  Database db = DBEngine::instance().CreateDatabase(path("a.mdb"));
  EXPECT_TRUE(db.IsOpen());
  EXPECT_TRUE(db.Updatable());
  db.Close();
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CreateDatabase(path("a.mdb")); }), errDatabaseExists);
  // A file of zero bytes counts as existing too, so creating a database never takes over a file
  // that is already there.
  QFile empty(path("empty.mdb"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CreateDatabase(path("empty.mdb")); }), errDatabaseExists);
}

TEST_F(DatabaseTest, OpenReportsMissingFileBadPathAndForeignFile) {
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("none.mdb")); }), errFileNotFound);
  // A missing folder is told apart from a missing file in an existing folder, which gives
  // errFileNotFound.
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("no/such/none.mdb")); }), errInvalidPath);
  QFile text(path("text.mdb"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // The size is not the reason for the refusal: these bytes lack the header that starts a SQLite
  // file.
  text.write(QByteArray(4096, 'x'));
  text.close();
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("text.mdb")); }), errUnrecognizedFormat);
  QFile empty(path("empty.mdb"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // SQLite itself accepts an empty file as a new database, so this refusal has to come from the
  // layer.
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("empty.mdb")); }), errUnrecognizedFormat);

  // Damage after the first page is met by a later step of the opening, and is no other error.
  DBEngine::instance().CreateDatabase(path("damaged.mdb"), QStringLiteral(";PWD=geheim")).Close();
  QFile damaged(path("damaged.mdb"));
  ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
  const qint64 size = damaged.size();
  // Guards the damage below: with no more than 4096 bytes there would be nothing after the first
  // page to overwrite, and the test would prove nothing.
  ASSERT_GT(size, 4096);
  ASSERT_TRUE(damaged.seek(4096));
  damaged.write(QByteArray(size - 4096, 'x'));
  damaged.close();
  const auto openDamaged = [&] {
    DBEngine::instance().OpenDatabase(path("damaged.mdb"), false, false, QStringLiteral(";PWD=geheim"));
  };
  EXPECT_EQ(errorNumberOf(openDamaged), errUnrecognizedFormat);
}

TEST_F(DatabaseTest, VersionFailsOnceClosedAndHandlesShareTheClose) {
  Database db = DBEngine::instance().CreateDatabase(path("a.mdb"));
  Database copy = db;
  EXPECT_FALSE(copy.Version().isEmpty());
  db.Close();
  // The copy was never closed itself; it fails because both handles point to one state. A handle
  // that was never set gives a different number, checked next.
  EXPECT_EQ(errorNumberOf([&] { copy.Version(); }), errObjectInvalid);
  EXPECT_EQ(errorNumberOf([] { Database().Version(); }), errObjectNotSet);
}

TEST_F(DatabaseTest, TwoWritersInOneProcessSeeEachOthersRows) {
  Database first = DBEngine::instance().CreateDatabase(path("a.mdb"));
  makeNodes(first);
  Database second = DBEngine::instance().OpenDatabase(path("a.mdb"));
  // No Idle follows these writes, so both rows are still in the open batch. Each handle counts 2
  // all the same, because the batch belongs to the connection they share.
  addNode(first, 1, QStringLiteral("One"), 1, 1);
  addNode(second, 2, QStringLiteral("Two"), 2, 2);
  EXPECT_EQ(first.TableDefs(QStringLiteral("Nodes")).RecordCount(), 2);
  EXPECT_EQ(second.OpenRecordset(QStringLiteral("Nodes")).RecordCount(), 2);
}

TEST_F(DatabaseTest, ExclusiveOpenShutsOutEveryOtherOpenInThisProcess) {
  DBEngine::instance().CreateDatabase(path("a.mdb")).Close();
  Database exclusive = DBEngine::instance().OpenDatabase(path("a.mdb"), true);
  // The number depends on who holds the file: an exclusive holder gives errExclusiveElsewhere,
  // while asking for exclusive use against a shared holder gives errFileInUse.
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("a.mdb")); }), errExclusiveElsewhere);
  exclusive.Close();
  Database shared = DBEngine::instance().OpenDatabase(path("a.mdb"));
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("a.mdb"), true); }), errFileInUse);
}

TEST_F(DatabaseTest, ExclusiveOpenShutsOutOtherProcesses) {
  DBEngine::instance().CreateDatabase(path("a.mdb")).Close();
  const QString file = path("a.mdb");
  {
    // The inner scope ends this handle and with it the hold on the file, so the next block starts
    // with a free one.
    Database exclusive = DBEngine::instance().OpenDatabase(file, true);
    EXPECT_EQ(runProbe(QStringLiteral("shared"), file), probeCode(errExclusiveElsewhere));
    EXPECT_EQ(runProbe(QStringLiteral("readonly"), file), probeCode(errExclusiveElsewhere));
  }
  {
    // Opened read-only on purpose: even a reader is enough to keep an exclusive open out, while a
    // shared open still succeeds with 0.
    Database shared = DBEngine::instance().OpenDatabase(file, false, true);
    EXPECT_EQ(runProbe(QStringLiteral("exclusive"), file), probeCode(errFileInUse));
    EXPECT_EQ(runProbe(QStringLiteral("shared"), file), 0);
  }
  EXPECT_EQ(runProbe(QStringLiteral("exclusive"), file), 0);
  // Nothing may be left beside the database once its handles and the probes are gone.
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".lock")));
}

TEST_F(DatabaseTest, ReadOnlyOpenRefusesWrites) {
  Database db = DBEngine::instance().CreateDatabase(path("a.mdb"));
  makeNodes(db);
  db.Close();
  Database reader = DBEngine::instance().OpenDatabase(path("a.mdb"), false, true);
  EXPECT_FALSE(reader.Updatable());
  EXPECT_EQ(errorNumberOf([&] { reader.Execute(QStringLiteral("DELETE * FROM Nodes")); }), errReadOnly);
  // Opening the recordset is allowed on a read-only database; the refusal comes only at the
  // attempt to add a row.
  Recordset rs = reader.OpenRecordset(QStringLiteral("Nodes"));
  EXPECT_FALSE(rs.Updatable());
  EXPECT_EQ(errorNumberOf([&] { rs.AddNew(); }), errReadOnly);
}

TEST_F(DatabaseTest, PasswordIsCheckedAndKeptOutOfTheFile) {
  const QString secret = QStringLiteral("test secret");
  DBEngine::instance().CreateDatabase(path("p.mdb"), QString(dbLangGeneral) + QStringLiteral(";PWD=") + secret).Close();
  // A missing password and a wrong one give the same number, so callers cannot tell the two apart
  // by the error.
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(path("p.mdb")); }), errBadPassword);
  EXPECT_EQ(errorNumberOf([&] {
              DBEngine::instance().OpenDatabase(path("p.mdb"), false, false, QStringLiteral(";PWD=wrong"));
            }),
            errBadPassword);
  Database db = DBEngine::instance().OpenDatabase(path("p.mdb"), false, false, QStringLiteral(";PWD=") + secret);
  EXPECT_TRUE(db.IsOpen());
  // Closed before the raw bytes are read, so that what was still in the batch has been written.
  db.Close();
  QFile file(path("p.mdb"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(secret.toUtf8()));
  // A file without a password opens with any.
  DBEngine::instance().CreateDatabase(path("open.mdb")).Close();
  EXPECT_TRUE(DBEngine::instance().OpenDatabase(path("open.mdb"), false, false, QStringLiteral(";PWD=x")).IsOpen());
}

TEST_F(DatabaseTest, SecondWorkspaceCountsAndClosesItsDatabases) {
  Workspace import = DBEngine::instance().CreateWorkspace(QString(), QStringLiteral("admin"), QString());
  Database a = import.CreateDatabase(path("n0.mdb"));
  Database b = import.CreateDatabase(path("n1.mdb"));
  EXPECT_EQ(import.DatabaseCount(), 2);
  // Counts are kept per workspace: the two databases above belong to the new one, and the default
  // workspace stays at 0.
  EXPECT_EQ(DBEngine::instance().Workspaces(0).DatabaseCount(), 0);
  import.Close();
  // Both handles are still in scope here, so it is the closing of the workspace that closed them.
  EXPECT_FALSE(a.IsOpen());
  EXPECT_FALSE(b.IsOpen());
  // The files are free again.
  EXPECT_TRUE(DBEngine::instance().OpenDatabase(path("n0.mdb"), true).IsOpen());
}

TEST_F(DatabaseTest, ADatabaseClosesWithItsLastHandle) {
  { Database db = DBEngine::instance().CreateDatabase(path("a.mdb")); }
  // The workspace refers to its databases weakly, so the end of the scope is enough to bring the
  // count back to 0.
  EXPECT_EQ(DBEngine::instance().Workspaces(0).DatabaseCount(), 0);
  // An exclusive open is the stricter proof, as it fails while anything still holds the file.
  EXPECT_TRUE(DBEngine::instance().OpenDatabase(path("a.mdb"), true).IsOpen());
}

TEST_F(DatabaseTest, WritesReachOtherProcessesAtIdle) {
  Database db = DBEngine::instance().CreateDatabase(path("a.mdb"));
  makeNodes(db);
  // Commits the new table first; the probe needs to find it before a count of 0 can say anything
  // about the row.
  DBEngine::instance().Idle();
  addNode(db, 1, QStringLiteral("One"), 1, 1);
  const QString file = path("a.mdb");
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 0);  // still in the open batch
  DBEngine::instance().Idle();
  // The probe hands back its row count as the result, so 1 means that the row is now committed and
  // visible outside.
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 1);
}

TEST_F(DatabaseTest, TransactionsRollBackOnlyTheirOwnWork) {
  Database db = DBEngine::instance().CreateDatabase(path("a.mdb"));
  makeNodes(db);
  // Written before BeginTrans and not yet committed by an Idle, so the rollback below has to undo
  // row 2 without taking this row of the same batch with it.
  addNode(db, 1, QStringLiteral("Kept"), 1, 1);
  Workspace ws = DBEngine::instance().Workspaces(0);
  ws.BeginTrans();
  addNode(db, 2, QStringLiteral("Dropped"), 2, 2);
  ws.Rollback();
  ws.BeginTrans();
  addNode(db, 3, QStringLiteral("Committed"), 3, 3);
  ws.CommitTrans();
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT NodeID FROM Nodes ORDER BY NodeID"), dbOpenSnapshot);
  QList<double> ids;
  for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(0).toDouble();
  // Row 2 went with the rollback; row 3 shows that a new transaction works after one was rolled
  // back.
  EXPECT_EQ(ids, (QList<double>{1, 3}));
}

}  // namespace
}  // namespace korvian::dao
