// The process's connections: sharing, memory, failures that reach the owner.

#include "platform/dao/connection/bulk_cache.h"
#include "platform/dao/connection/connection.h"
#include "platform/dao/connection/process_limits.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include <sys/resource.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;
using testing::runProbe;

class ConnectionTest : public testing::DaoTest {
 protected:
  QString nodesFile(const QString& name) {
    const QString file = path(name);
    Database db = DBEngine::instance().CreateDatabase(file);
    makeNodes(db);
    db.Close();
    return file;
  }
  static qint64 pragmaValue(sqlite3* db, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
    sqlite3_step(statement);
    const qint64 value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
  }
  // Asks for the file read-only and not exclusive, which joins the connection already open in this
  // process. As a temporary it is gone at the end of the statement, so a raw sqlite3 pointer taken
  // from it stays valid only while some Database handle keeps the connection alive.
  static std::shared_ptr<detail::Connection> connectionOf(const QString& file) {
    return detail::Connection::open({file, false, true, false, {}});
  }
};

TEST_F(ConnectionTest, AWritableOpenAfterAReadOnlyOneSharesItsConnection) {
  const QString file = nodesFile(QStringLiteral("s.mdb"));
  Database reader = DBEngine::instance().OpenDatabase(file, false, true);
  Database writer = DBEngine::instance().OpenDatabase(file);
  addNode(writer, 1, QStringLiteral("a"), 1, 1);
  // Not committed yet: only the same connection sees the row.
  EXPECT_EQ(reader.TableDefs(QStringLiteral("Nodes")).RecordCount(), 1);
  EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Nodes")).Fields(QStringLiteral("Name")).toString(), QStringLiteral("a"));
  // The read-only handle still refuses writes.
  EXPECT_EQ(errorNumberOf([&] { reader.Execute(QStringLiteral("DELETE FROM Nodes")); }), errReadOnly);
  EXPECT_EQ(errorNumberOf([&] { reader.OpenRecordset(QStringLiteral("Nodes")).AddNew(); }), errReadOnly);
  EXPECT_FALSE(reader.Updatable());
  // Building the definition touches no file; the refusal is expected only at Append.
  TableDef streets = reader.CreateTableDef(QStringLiteral("Streets"));
  streets.AppendField(QStringLiteral("Name"), dbText, 50);
  EXPECT_EQ(errorNumberOf([&] { reader.TableDefs().Append(streets); }), errReadOnly);
  EXPECT_EQ(errorNumberOf([&] { reader.TableDefs(QStringLiteral("Nodes")).AppendField(QStringLiteral("X"), dbLong); }),
            errReadOnly);
  EXPECT_EQ(errorNumberOf([&] { reader.Execute(QStringLiteral("DROP TABLE Nodes")); }), errReadOnly);
  // Closing the writer commits the batch even though the reader still has the file open, so the
  // probe counts the row.
  writer.Close();
  EXPECT_EQ(runProbe(QStringLiteral("count"), file), 1);
}

TEST_F(ConnectionTest, ReadersGetASmallCacheUnderAProcessBudgetAndWrittenFilesALargerOne) {
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  EXPECT_EQ(files.rlim_cur, files.rlim_max);
  // A negative argument only reads the limit and leaves it as it is.
  EXPECT_EQ(sqlite3_soft_heap_limit64(-1), detail::kSqliteHeapBudget);

  const QString file = nodesFile(QStringLiteral("m.mdb"));
  Database db = DBEngine::instance().OpenDatabase(file, false, true);
  // Held for the whole test, so both cache sizes are read from the same connection, before and
  // after its first write.
  const auto connection = connectionOf(file);
  const qint64 readerCache = pragmaValue(connection->db(), "PRAGMA cache_size");
  EXPECT_LT(readerCache, 0);
  EXPECT_LE(-readerCache, 2048);  // KiB
  Database writer = DBEngine::instance().OpenDatabase(file);
  addNode(writer, 1, QStringLiteral("a"), 1, 1);
  EXPECT_GE(-pragmaValue(connection->db(), "PRAGMA cache_size"), 16384);
}

TEST_F(ConnectionTest, BulkJobsGetTheLargerCacheWithinTheProcessBudget) {
  const QString first = nodesFile(QStringLiteral("b1.mdb"));
  const QString second = nodesFile(QStringLiteral("b2.mdb"));
  const QString third = nodesFile(QStringLiteral("b3.mdb"));
  Database a = DBEngine::instance().OpenDatabase(first);
  Database b = DBEngine::instance().OpenDatabase(second);
  Database c = DBEngine::instance().OpenDatabase(third);
  // Counted relative to the start, so bulk caches taken elsewhere in the process do not upset the
  // sums.
  const int takenBefore = detail::bulkCachesTaken();
  EXPECT_TRUE(a.SetBulkCache(true));
  EXPECT_TRUE(a.SetBulkCache(true));  // asked twice, taken once
  EXPECT_TRUE(b.SetBulkCache(true));
  EXPECT_EQ(detail::bulkCachesTaken(), takenBefore + 2);
  EXPECT_FALSE(c.SetBulkCache(true));  // over the budget: the file keeps its cache
  EXPECT_EQ(-pragmaValue(connectionOf(first)->db(), "PRAGMA cache_size"), detail::kBulkCacheKiB);
  addNode(a, 1, QStringLiteral("a"), 1, 1);  // the first write keeps the bulk cache
  EXPECT_EQ(-pragmaValue(connectionOf(first)->db(), "PRAGMA cache_size"), detail::kBulkCacheKiB);
  EXPECT_LE(-pragmaValue(connectionOf(third)->db(), "PRAGMA cache_size"), 2048);

  // The result tells whether the file has the bulk cache afterwards, so false is the expected
  // answer to switching it off.
  EXPECT_FALSE(a.SetBulkCache(false));
  // The row added to this file above decides the size it falls back to: 32768 KiB, not the
  // reader's 2048 or less.
  EXPECT_EQ(-pragmaValue(connectionOf(first)->db(), "PRAGMA cache_size"), 32768);  // a written file's
  b.Close();  // the last handle gives it back
  EXPECT_EQ(detail::bulkCachesTaken(), takenBefore);
  // The request refused above succeeds now that the other two files have given their caches back.
  EXPECT_TRUE(c.SetBulkCache(true));
  c.Close();
  EXPECT_EQ(detail::bulkCachesTaken(), takenBefore);
}

TEST_F(ConnectionTest, ACommitFailingAtIdleReachesTheNextCallAndTheOthersAreCommitted) {
  const QString failing = nodesFile(QStringLiteral("a.mdb"));
  const QString other = nodesFile(QStringLiteral("b.mdb"));
  Database a = DBEngine::instance().OpenDatabase(failing);
  Database b = DBEngine::instance().OpenDatabase(other);
  addNode(a, 1, QStringLiteral("a"), 1, 1);
  addNode(b, 1, QStringLiteral("b"), 1, 1);
  sqlite3* raw = connectionOf(failing)->db();
  // A commit hook that returns non-zero makes SQLite turn the commit into a rollback, so the added
  // row is lost as well.
  sqlite3_commit_hook(raw, [](void*) { return 1; }, nullptr);  // every commit fails
  EXPECT_NO_THROW(DBEngine::instance().Idle());
  // Removed before the next calls, so an error they raise can only be the one kept from the idle
  // commit.
  sqlite3_commit_hook(raw, nullptr, nullptr);
  EXPECT_EQ(runProbe(QStringLiteral("count"), other), 1);
  EXPECT_NE(errorNumberOf([&] { a.TableDefs(QStringLiteral("Nodes")).RecordCount(); }), 0);
  EXPECT_EQ(errorNumberOf([&] { a.TableDefs(QStringLiteral("Nodes")).RecordCount(); }), 0);  // raised once
  EXPECT_EQ(runProbe(QStringLiteral("count"), failing), 0);
}

TEST_F(ConnectionTest, ACommitFailingAtTheEventPumpReachesTheNextCall) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it.
  int argc = 1;
  char name[] = "connection_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const QString file = nodesFile(QStringLiteral("p.mdb"));
  Database db = DBEngine::instance().OpenDatabase(file);
  // Runs what is already queued before the hook is set, so that the failing commit is the one for
  // the row added below.
  QCoreApplication::processEvents();
  sqlite3* raw = connectionOf(file)->db();
  sqlite3_commit_hook(raw, [](void*) { return 1; }, nullptr);
  addNode(db, 1, QStringLiteral("a"), 1, 1);
  QCoreApplication::processEvents();
  sqlite3_commit_hook(raw, nullptr, nullptr);
  EXPECT_NE(errorNumberOf([&] { db.OpenRecordset(QStringLiteral("Nodes")); }), 0);
}

TEST_F(ConnectionTest, ACommitFailingWhenTheLastHandleGoesReachesTheNextOpen) {
  const QString file = nodesFile(QStringLiteral("d.mdb"));
  {
    Database db = DBEngine::instance().OpenDatabase(file);
    addNode(db, 1, QStringLiteral("a"), 1, 1);
    // The hook stays set when the scope ends: destroying db drops the last handle, and the commit
    // made at that point fails with no caller left to tell.
    sqlite3_commit_hook(connectionOf(file)->db(), [](void*) { return 1; }, nullptr);
  }
  // The first open raises the kept failure and uses it up; the second one succeeds and finds no
  // row.
  EXPECT_NE(errorNumberOf([&] { DBEngine::instance().OpenDatabase(file); }), 0);
  EXPECT_EQ(DBEngine::instance().OpenDatabase(file).TableDefs(QStringLiteral("Nodes")).RecordCount(), 0);
}

TEST_F(ConnectionTest, AnUnreadablePasswordRecordRefusesTheOpen) {
  const QString file = path(QStringLiteral("pw.mdb"));
  DBEngine::instance().CreateDatabase(file, QString::fromLatin1(dbLangGeneral) + QStringLiteral(";PWD=secret")).Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
  // The table stays but its value column is gone, so reading the password record fails instead of
  // finding nothing. Such a failure must not pass for a file without a password.
  ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE _dao_meta RENAME COLUMN value TO damaged", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_NE(errorNumberOf([&] { DBEngine::instance().OpenDatabase(file, false, false, QStringLiteral(";PWD=wrong")); }), 0);
}

}  // namespace
}  // namespace korvian::dao
