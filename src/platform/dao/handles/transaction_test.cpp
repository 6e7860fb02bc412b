// Workspace transactions as bulk jobs use them: events pumped inside, several databases.

#include "platform/dao/testing/dao_test_fixture.h"

#include <QCoreApplication>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;
using testing::runProbe;

// Leaves two closed files, each with an empty Nodes table, for the tests to open themselves.
// Databases opened through DBEngine take part in the transactions of workspace_, the engine's
// first workspace.
class TransactionTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mdb", "b.mdb"}) {
      Database db = DBEngine::instance().CreateDatabase(path(QString::fromLatin1(name)));
      makeNodes(db);
      db.Close();
    }
  }
  QString fileA() const { return path(QStringLiteral("a.mdb")); }
  QString fileB() const { return path(QStringLiteral("b.mdb")); }
  // Rows of Nodes as another process sees them (committed rows only).
  int committedRows(const QString& file) const { return runProbe(QStringLiteral("count"), file); }

  Workspace workspace_ = DBEngine::instance().Workspaces(0);
};

TEST_F(TransactionTest, EventsPumpedInsideDoNotCommitAndRollbackUndoes) {
  int argc = 1;
  char name[] = "transaction_test";
  char* argv[] = {name, nullptr};
  // Pumping events needs an application object. It keeps references to argc and argv, so both are
  // locals that outlive it.
  QCoreApplication application(argc, argv);
  Database db = DBEngine::instance().OpenDatabase(fileA());
  workspace_.BeginTrans();
  addNode(db, 1, QStringLiteral("a"), 1, 1);
  QCoreApplication::processEvents();
  DBEngine::instance().Idle();
  // Neither the event loop nor Idle() may flush the pending row: the other process still counts
  // none.
  EXPECT_EQ(committedRows(fileA()), 0);
  workspace_.Rollback();  // a stop request
  QCoreApplication::processEvents();
  EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 0);
  EXPECT_EQ(committedRows(fileA()), 0);
  // Writes outside a transaction are batched as before.
  addNode(db, 2, QStringLiteral("b"), 2, 2);
  // Without a transaction, one pass of the event loop is enough to make the batched row visible to
  // others.
  QCoreApplication::processEvents();
  EXPECT_EQ(committedRows(fileA()), 1);
}

TEST_F(TransactionTest, ADuplicateKeyInsideStillLetsTheTransactionCommit) {
  Database db = DBEngine::instance().OpenDatabase(fileA());
  workspace_.BeginTrans();
  addNode(db, 1, QStringLiteral("a"), 1, 1);
  // The failed insert undoes only itself; the rows before and after it are both committed, which
  // makes 2.
  EXPECT_EQ(errorNumberOf([&] { addNode(db, 1, QStringLiteral("again"), 1, 1); }), errDuplicateKey);
  addNode(db, 2, QStringLiteral("b"), 2, 2);
  workspace_.CommitTrans();
  EXPECT_EQ(committedRows(fileA()), 2);
}

TEST_F(TransactionTest, NestedLevelsCommitAndRollBackTheirOwnRows) {
  Database db = DBEngine::instance().OpenDatabase(fileA());
  workspace_.BeginTrans();
  addNode(db, 1, QStringLiteral("outer"), 1, 1);
  workspace_.BeginTrans();
  addNode(db, 2, QStringLiteral("inner"), 2, 2);
  workspace_.Rollback();
  workspace_.BeginTrans();
  addNode(db, 3, QStringLiteral("kept"), 3, 3);
  // An inner commit hands its row to the outer level only, so the other process still sees 0 rows
  // until the outer commit. Rows 1 and 3 then appear, and row 2 went with its own rollback.
  workspace_.CommitTrans();
  EXPECT_EQ(committedRows(fileA()), 0);
  workspace_.CommitTrans();
  EXPECT_EQ(committedRows(fileA()), 2);
}

TEST_F(TransactionTest, OnlyWrittenDatabasesAreLocked) {
  Database a = DBEngine::instance().OpenDatabase(fileA());
  Database b = DBEngine::instance().OpenDatabase(fileB());
  workspace_.BeginTrans();
  addNode(a, 1, QStringLiteral("a"), 1, 1);
  // Another process may write b meanwhile (it waited for the lock and gave up with 3218).
  EXPECT_EQ(runProbe(QStringLiteral("fill"), fileB(), 3), 0);
  // b has been opened but not written here, so it takes no lock and shows the 3 rows added after
  // BeginTrans.
  EXPECT_EQ(b.TableDefs(QStringLiteral("Nodes")).RecordCount(), 3);
  addNode(b, 2, QStringLiteral("b"), 2, 2);
  workspace_.Rollback();
  EXPECT_EQ(committedRows(fileA()), 0);
  // The rollback removes this process's row from b and leaves the 3 that the other process
  // committed.
  EXPECT_EQ(committedRows(fileB()), 3);
}

TEST_F(TransactionTest, DatabasesOpenedOrClosedInsideEndWithTheTransaction) {
  // Both passes use the same files. The commit pass leaves row 1, so the rollback pass inserts key
  // 2 to avoid a duplicate, and the count is 1 after either pass.
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    Database a = DBEngine::instance().OpenDatabase(fileA());
    workspace_.BeginTrans();
    addNode(a, commit ? 1 : 2, QStringLiteral("a"), 1, 1);
    // Closing the handle neither commits nor drops the pending row; the workspace decides its fate
    // below.
    a.Close();
    // Opened after BeginTrans, yet its writes belong to the running transaction too.
    Database b = DBEngine::instance().OpenDatabase(fileB());
    addNode(b, commit ? 1 : 2, QStringLiteral("b"), 1, 1);
    if (commit) {
      workspace_.CommitTrans();
    } else {
      workspace_.Rollback();
    }
    b.Close();
    EXPECT_EQ(committedRows(fileA()), 1);
    EXPECT_EQ(committedRows(fileB()), 1);
  }
}

}  // namespace
}  // namespace korvian::dao
