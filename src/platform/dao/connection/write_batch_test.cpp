#include "platform/dao/connection/discard.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <QCoreApplication>

#include <csignal>
#include <sys/resource.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;
using testing::probeCode;
using testing::runProbe;

class WriteBatchTest : public testing::DaoTest {
 protected:
  // Adds a batch of rows that stay pending, then forbids every file of the process to grow.
  static void fillABatchThatCannotGrow(Database& db) {
    for (int i = 0; i < 500; ++i) addNode(db, i, QString(90, QLatin1Char('x')), i, i);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit noGrowth{0, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &noGrowth);
  }
  // A closed database file with the Nodes table.
  QString nodesFile(const QString& name) const {
    const QString file = path(name);
    Database created = DBEngine::instance().CreateDatabase(file);
    makeNodes(created);
    created.Close();
    return file;
  }
  // Runs `action` in a forked child; its exit code is the probe code of the engine error the
  // action raised (-1 when it did not exit by itself).
  template <typename Action>
  static int exitCodeInAChild(Action&& action) {
    const pid_t child = ::fork();
    if (child == 0) std::_Exit(probeCode(errorNumberOf(action)));
    return testing::waitProbe(child);
  }
};

TEST_F(WriteBatchTest, TheBatchIsCommittedWhenTheEventLoopRuns) {
  int argc = 1;
  char name[] = "write_batch_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const QString file = path("b.mdb");
  Database db = DBEngine::instance().CreateDatabase(file);
  makeNodes(db);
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

TEST_F(WriteBatchTest, CloseReportsABatchThatCannotBeWritten) {
  const QString file = nodesFile("f.mdb");
  const int code = exitCodeInAChild([&] {
    Database db = DBEngine::instance().OpenDatabase(file);
    // From here on no file may grow: the commit at close cannot be written.
    fillABatchThatCannotGrow(db);
    db.Close();
  });
  EXPECT_TRUE(code == probeCode(errDiskIo) || code == probeCode(errDiskFull)) << "exit code " << code;
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 0);
}

// A file about to be deleted is closed without its batch: a batch that cannot be written is
// dropped, and neither the closing nor the next opening of the file raises it.
TEST_F(WriteBatchTest, CloseDiscardingDropsABatchThatCannotBeWritten) {
  const QString file = nodesFile("d.mdb");
  const int code = exitCodeInAChild([&] {
    Database db = DBEngine::instance().OpenDatabase(file);
    fillABatchThatCannotGrow(db);
    DBEngine::instance().Idle();  // the failed commit is kept for the next call
    DiscardPendingWrites(file);
    db.Close();
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    DBEngine::instance().OpenDatabase(file).Close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 0);
}

}  // namespace
}  // namespace korvian::dao
