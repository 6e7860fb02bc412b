/*
 * Checks when added rows become visible to another process: not straight after Update, but once
 * the event loop has run or the database is closed.
 */
#include "platform/dao/dao_test_fixture.h"

#include <QCoreApplication>

namespace korvian::dao {
namespace {

using testing::runProbe;

class WriteBatchTest : public testing::DaoTest {};

TEST_F(WriteBatchTest, TheBatchIsCommittedWhenTheEventLoopRuns) {
  int argc = 1;
  char name[] = "write_batch_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const QString file = path("b.mdb");
  Database db = DBEngine::instance().CreateDatabase(file);
  makeNodes(db);
  // Gets the new table committed first, so the probe finds Nodes and the two rows below are all
  // that is pending.
  QCoreApplication::processEvents();
  addNode(db, 1, QStringLiteral("a"), 1, 1);
  addNode(db, 2, QStringLiteral("b"), 2, 2);
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 2);
  // Closing commits too.
  addNode(db, 3, QStringLiteral("c"), 3, 3);
  db.Close();
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 3);
}

}  // namespace
}  // namespace korvian::dao
