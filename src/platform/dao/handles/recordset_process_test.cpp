// Recordsets against writers and readers in other processes.

#include "common/testing/suite_time.h"
#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/handles/held_writes.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <set>
#include <thread>

namespace korvian::dao {
namespace {

using testing::probeCode;
using testing::runProbe;
using testing::startProbe;
using testing::waitProbe;

// Probes are separate processes working on the same file; their result carries either a count or
// the code of the error they met.
class RecordsetProcessTest : public testing::DaoTest {
 protected:
  // Makes a file whose Nodes table has NodeID 1 to rows. Closing commits the pending rows, so that
  // a probe started next sees them.
  QString nodesFile(int rows) {
    const QString file = path(QStringLiteral("n.mdb"));
    Database db = DBEngine::instance().CreateDatabase(file);
    makeNodes(db);
    for (int i = 1; i <= rows; ++i) addNode(db, i, QStringLiteral("n%1").arg(i), i, i);
    db.Close();
    return file;
  }
};

// Both recordsets are open and positioned before the probe writes, and neither is reopened
// afterwards: one walks in stored order, the other in index order.
TEST_F(RecordsetProcessTest, AnOpenTableRecordsetSeesAnotherProcessCommit) {
  const QString file = nodesFile(10);
  Database db = DBEngine::instance().OpenDatabase(file, false, true);
  Recordset stored = db.OpenRecordset(QStringLiteral("Nodes"));
  Recordset byName = db.OpenRecordset(QStringLiteral("Nodes"));
  byName.setIndex(QStringLiteral("NodeID"));
  byName.Seek(QStringLiteral(">="), {5});
  ASSERT_FALSE(byName.NoMatch());
  ASSERT_EQ(stored.Fields(QStringLiteral("NodeID")).toInt(), 1);

  ASSERT_EQ(runProbe(QStringLiteral("fill"), file, 200), 0);

  EXPECT_EQ(stored.RecordCount(), 210);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 210);
  // Starts at 1 for the row the recordset already stands on; 209 moves then make 210.
  int walked = 1;
  for (stored.MoveNext(); !stored.Eof(); stored.MoveNext()) ++walked;
  EXPECT_EQ(walked, 210);
  int after = 0;
  for (byName.MoveNext(); !byName.Eof(); byName.MoveNext()) ++after;
  EXPECT_EQ(after, 205);  // 6..10 and the 200 new rows
  // One of the probe's rows, so a new Seek must find keys added since the index was chosen.
  byName.Seek(QStringLiteral("="), {1000199});
  EXPECT_FALSE(byName.NoMatch());
}

// The result stays open on its first row while the probe writes. A read still held on the file
// would either block that write or keep this connection at the old 10 rows, and the count of 210
// would fail.
TEST_F(RecordsetProcessTest, AShortForwardOnlyResultHoldsNoReadOfTheFile) {
  const QString file = nodesFile(10);
  Database db = DBEngine::instance().OpenDatabase(file, false, true);
  Recordset few = db.OpenRecordset(QStringLiteral("SELECT * FROM Nodes WHERE NodeID <= 3"), dbOpenForwardOnly);
  ASSERT_EQ(few.Fields(QStringLiteral("NodeID")).toInt(), 1);
  ASSERT_EQ(runProbe(QStringLiteral("fill"), file, 200), 0);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 210);
  int rows = 1;
  // The result itself goes on unharmed: the first row plus two moves.
  for (few.MoveNext(); !few.Eof(); few.MoveNext()) ++rows;
  EXPECT_EQ(rows, 3);
}

TEST_F(RecordsetProcessTest, TwoProcessesAppendingGetDistinctCounters) {
  const QString file = path(QStringLiteral("c.mdb"));
  {
    Database db = DBEngine::instance().CreateDatabase(file);
    TableDef td = db.CreateTableDef(QStringLiteral("Counters"));
    Field id = td.CreateField(QStringLiteral("ID"), dbLong);
    // Set before the field is appended, so that the table is created with the counter.
    id.setAttributes(dbAutoIncrField);
    td.Fields().Append(id);
    td.AppendField(QStringLiteral("Who"), dbLong);
    db.TableDefs().Append(td);
    db.Close();
  }
  // Both probes are started before either is waited for, so that their appends can overlap.
  const pid_t first = startProbe(QStringLiteral("counter"), file, 150);
  const pid_t second = startProbe(QStringLiteral("counter"), file, 150);
  EXPECT_EQ(waitProbe(first), 0);
  EXPECT_EQ(waitProbe(second), 0);

  Database db = DBEngine::instance().OpenDatabase(file, false, true);
  std::set<int> ids;
  std::set<int> writers;
  // The recordset opens on its first row, so Eof is tested before the first move and an empty
  // table ends the loop at once.
  for (Recordset rs = db.OpenRecordset(QStringLiteral("Counters")); !rs.Eof(); rs.MoveNext()) {
    ids.insert(rs.Fields(QStringLiteral("ID")).toInt());
    writers.insert(rs.Fields(QStringLiteral("Who")).toInt());
  }
  // Twice 150 rows. A set drops duplicates, so 300 entries mean that no counter was given out
  // twice; the two values of Who show that both processes wrote.
  EXPECT_EQ(ids.size(), 300u);
  EXPECT_EQ(writers.size(), 2u);
}

TEST_F(RecordsetProcessTest, DenyOptionsHoldForOtherProcessesWhileOpen) {
  const QString file = nodesFile(3);
  Database db = DBEngine::instance().OpenDatabase(file);
  {
    // Denying both ways must refuse opening the table, writing to it and selecting from it by SQL.
    Recordset denied = db.OpenRecordset(QStringLiteral("Nodes"), dbOpenTable, dbDenyRead | dbDenyWrite);
    EXPECT_EQ(runProbe(QStringLiteral("read"), file), probeCode(errTableDenied));
    EXPECT_EQ(runProbe(QStringLiteral("write"), file), probeCode(errTableDenied));
    EXPECT_EQ(runProbe(QStringLiteral("select"), file), probeCode(errTableDenied));
    EXPECT_EQ(runProbe(QStringLiteral("count"), file), 3);  // other tables' users and counts go on
    // In this process the table stays usable.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Nodes")).RecordCount(), 3);
    denied.Close();
  }
  EXPECT_EQ(runProbe(QStringLiteral("read"), file), 0);
  {
    // Denying only writes leaves both kinds of reading open, while writes are refused through a
    // recordset and through Execute alike.
    Recordset denyWrite = db.OpenRecordset(QStringLiteral("Nodes"), dbOpenTable, dbDenyWrite);
    EXPECT_EQ(runProbe(QStringLiteral("read"), file), 0);
    EXPECT_EQ(runProbe(QStringLiteral("select"), file), 0);
    EXPECT_EQ(runProbe(QStringLiteral("write"), file), probeCode(errTableDenied));
    EXPECT_EQ(runProbe(QStringLiteral("execute"), file), probeCode(errTableDenied));
  }  // released with the last handle
  EXPECT_EQ(runProbe(QStringLiteral("execute"), file), 0);
  EXPECT_EQ(runProbe(QStringLiteral("write"), file), 0);
  {
    // Refused while this process has the table open for writing.
    Recordset updatable = db.OpenRecordset(QStringLiteral("Nodes"));
    EXPECT_EQ(runProbe(QStringLiteral("deny"), file), probeCode(errTableInUse));
  }
  // The updatable recordset went out of scope above, which ends its use of the table, so the same
  // request now succeeds.
  EXPECT_EQ(runProbe(QStringLiteral("deny"), file), 0);
}

// A held batch's statements end one by one, but the table stays written until the batch ends.
TEST_F(RecordsetProcessTest, ATableWrittenInAHeldBatchIsInUseUntilTheBatchEnds) {
  const QString file = nodesFile(3);
  Database db = DBEngine::instance().OpenDatabase(file);
  // Runs the hold once to its commit and once to the rollback by its destructor, since either
  // ending must free the table.
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    {
      HeldWrites held(db);
      db.Execute(QStringLiteral("UPDATE Nodes SET Name = ? WHERE NodeID = ?"), {QStringLiteral("x"), 1});
      db.Execute(QStringLiteral("UPDATE Nodes SET Name = ? WHERE NodeID = ?"), {QStringLiteral("y"), 2});
      // Both statements have finished by now; only the hold still marks the table as written.
      EXPECT_EQ(runProbe(QStringLiteral("deny"), file), probeCode(errTableInUse));
      EXPECT_EQ(runProbe(QStringLiteral("count"), file), 3);
      if (commit) held.Commit();
    }
    EXPECT_EQ(runProbe(QStringLiteral("deny"), file), 0);
  }
}

TEST_F(RecordsetProcessTest, AKilledPumpingWriterLeavesASoundFileWithEveryPumpedRow) {
  const QString file = nodesFile(0);
  const pid_t writer = startProbe(QStringLiteral("pump"), file);
  const QString noted = testing::pumpedRowsFile(file);
  // Gives the number of rows the writer has noted so far, and 0 while the file is missing or holds
  // no number, so the loop below simply keeps waiting.
  auto pumped = [&] {
    QFile in(noted);
    return in.open(QIODevice::ReadOnly) ? in.readAll().toInt() : 0;
  };
  // Waits for several pumps (bounded, so that a writer that fails ends the test).
  const QDeadlineTimer ceiling(korvian::testing::eventWaitMs());
  while (pumped() < 5000 && !ceiling.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(writer, SIGKILL);
  // The -1 stands for an end by signal: a writer that had already exited by itself would not pass.
  EXPECT_EQ(waitProbe(writer), -1);
  // Read again only after the process is gone, so the number can no longer grow. If the wait ran
  // out of time first, the next line ends the test.
  const int committed = pumped();
  ASSERT_GE(committed, 5000);

  sqlite3* raw = nullptr;
  // Opened with plain SQLite, so that the check does not rely on the engine under test. Read-write
  // lets SQLite recover what the killed writer left behind, which can need writing.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Must come before the check, so that a schema using these functions can be evaluated on this
  // bare connection.
  detail::registerJetFunctions(raw);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  // integrity_check returns the single row "ok" when it finds nothing wrong, otherwise rows
  // describing the problems.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is left.
  sqlite3_finalize(check);
  sqlite3_close(raw);

  Database db = DBEngine::instance().OpenDatabase(file, false, true);
  // At least, not exactly: the kill may fall after a commit but before its count was noted.
  EXPECT_GE(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), committed);
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("NodeID"));
  // Looks for the last noted row itself through the index, which a sufficient row count alone
  // would not prove.
  rs.Seek(QStringLiteral("="), {committed});
  EXPECT_FALSE(rs.NoMatch());
}

}  // namespace
}  // namespace korvian::dao
