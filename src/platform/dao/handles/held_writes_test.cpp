// Writes held in one transaction until their commit, as an import of a whole file holds them.

#include "platform/dao/handles/held_writes.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <QCoreApplication>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;
using testing::runProbe;

class HeldWritesTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    Database db = DBEngine::instance().CreateDatabase(file());
    makeNodes(db);
    db.Close();
  }
  QString file() const { return path(QStringLiteral("held.mdb")); }
  // Rows of Nodes as another process sees them (committed rows only).
  int committedRows() const { return runProbe(QStringLiteral("count"), file()); }
};

TEST_F(HeldWritesTest, NothingHeldReachesTheFileBeforeTheCommitWhateverCommitsMeanwhile) {
  int argc = 1;
  char name[] = "held_writes_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  Database db = DBEngine::instance().OpenDatabase(file());
  addNode(db, 1, QStringLiteral("before"), 1, 1);
  {
    HeldWrites held(db);
    // What was pending when the hold began is committed by it.
    EXPECT_EQ(committedRows(), 1);
    addNode(db, 2, QStringLiteral("held"), 2, 2);
    QCoreApplication::processEvents();
    DBEngine::instance().Idle();
    // A second handle on the file closing commits nothing either.
    DBEngine::instance().OpenDatabase(file()).Close();
    EXPECT_EQ(committedRows(), 1);
    EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 2);
    held.Commit();
    EXPECT_EQ(committedRows(), 2);
  }
  // After the commit writes are batched and committed at pumps as before.
  addNode(db, 3, QStringLiteral("after"), 3, 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(committedRows(), 3);
}

TEST_F(HeldWritesTest, AHoldEndedWithoutCommitRollsBackRowsAndTablesMadeUnderIt) {
  Database db = DBEngine::instance().OpenDatabase(file());
  {
    HeldWrites held(db);
    addNode(db, 1, QStringLiteral("lost"), 1, 1);
    makeNodes(db, QStringLiteral("Made"));
    addNode(db, 2, QStringLiteral("lost too"), 2, 2, QStringLiteral("Made"));
  }
  EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 0);
  EXPECT_EQ(errorNumberOf([&] { db.TableDefs(QStringLiteral("Made")); }), errItemNotFound);
  // The file goes on as before: the same table can be made and written again.
  makeNodes(db, QStringLiteral("Made"));
  addNode(db, 3, QStringLiteral("kept"), 3, 3, QStringLiteral("Made"));
  db.Close();
  EXPECT_EQ(DBEngine::instance().OpenDatabase(file()).TableDefs(QStringLiteral("Made")).RecordCount(), 1);
  EXPECT_EQ(committedRows(), 0);
}

TEST_F(HeldWritesTest, AHandleClosedUnderTheHoldLeavesItsRowsToTheCommit) {
  Database db = DBEngine::instance().OpenDatabase(file());
  HeldWrites held(db);
  addNode(db, 1, QStringLiteral("held"), 1, 1);
  db.Close();
  EXPECT_EQ(committedRows(), 0);
  held.Commit();
  EXPECT_EQ(committedRows(), 1);
}

}  // namespace
}  // namespace korvian::dao
