/*
 * Tests the statement cache alone on an in-memory connection, then its effect on
 * Database::Execute. The Execute tests run SQL text again under changed conditions, such as other
 * values, a failed run, a changed table or a second handle on the file, and expect the outcome a
 * newly prepared statement would give. Results are read back through recordsets, so a stale
 * binding or an outdated conversion shows up as a wrong value.
 */
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/statement_cache.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

namespace korvian::dao {
namespace {

using detail::StatementCache;
using testing::errorNumberOf;

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
  void TearDown() override {
    // The statements have to go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    cache_.clear();
    sqlite3_close(db_);
  }

  // Prepares sql and hands it to the cache. The returned pointer belongs to the cache and is valid
  // only while the entry is kept.
  sqlite3_stmt* keep(const QString& sql) { return cache_.insert(sql, detail::prepareOne(db_, sql)); }

  sqlite3* db_ = nullptr;
  // With room for two, a third text already forces one out.
  StatementCache cache_{2};
};

TEST_F(StatementCacheTest, FoundStatementsStartOverWithoutTheirBindings) {
  // The query has two rows, so a single step leaves it in the middle of its run.
  sqlite3_stmt* statement = keep(QStringLiteral("SELECT ?1 UNION ALL SELECT 2"));
  sqlite3_bind_int(statement, 1, 7);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);  // left running after its first row
  EXPECT_EQ(sqlite3_column_int(statement, 0), 7);

  ASSERT_EQ(cache_.find(QStringLiteral("SELECT ?1 UNION ALL SELECT 2")), statement);
  EXPECT_FALSE(sqlite3_stmt_busy(statement));
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // An unbound parameter reads as NULL. A binding that survived would give 7 again, since
  // sqlite3_reset alone keeps bindings.
  EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_NULL);
  EXPECT_EQ(cache_.find(QStringLiteral("SELECT ?1")), nullptr);
}

TEST_F(StatementCacheTest, TheStatementUsedLongestAgoMakesRoom) {
  keep(QStringLiteral("SELECT 1"));
  keep(QStringLiteral("SELECT 2"));
  // This lookup moves SELECT 1 to the front, so the order is 1, 2. Keeping SELECT 3 then drops
  // SELECT 2, although it was added later than SELECT 1.
  ASSERT_NE(cache_.find(QStringLiteral("SELECT 1")), nullptr);
  keep(QStringLiteral("SELECT 3"));
  EXPECT_EQ(cache_.size(), 2u);
  EXPECT_NE(cache_.find(QStringLiteral("SELECT 1")), nullptr);
  EXPECT_EQ(cache_.find(QStringLiteral("SELECT 2")), nullptr);
  EXPECT_NE(cache_.find(QStringLiteral("SELECT 3")), nullptr);
  // Keeping a text again replaces its statement.
  sqlite3_stmt* again = keep(QStringLiteral("SELECT 3"));
  // The old entry for the text goes before room is checked, so SELECT 1 is not pushed out by the
  // replacement.
  EXPECT_EQ(cache_.size(), 2u);
  EXPECT_EQ(cache_.find(QStringLiteral("SELECT 3")), again);
  cache_.clear();
  EXPECT_EQ(cache_.size(), 0u);
  // sqlite3_next_stmt walks the connection's unfinalized statements; null as the first one means
  // none is left.
  EXPECT_EQ(sqlite3_next_stmt(db_, nullptr), nullptr);  // finalized
}

class ExecuteReuseTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    db_ = DBEngine::instance().CreateDatabase(path("e.mdb"));
    makeNodes(db_);
  }

  // Returns name, longitude and latitude of one node, or an empty list when there is no such row.
  // A row of NULLs still has three entries, so the two cases can be told apart.
  QVariantList row(double id) {
    Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT Name, Lon, Lat FROM Nodes WHERE NodeID=?"),
                                     dbOpenForwardOnly, 0, {id});
    if (rs.Eof()) return {};
    return {rs.Fields(0), rs.Fields(1), rs.Fields(2)};
  }

  Database db_;
};

// The columns are named, so the text still fits after the table is made again with its columns in
// another order.
const QString kInsert = QStringLiteral("INSERT INTO Nodes (NodeID, Name, Lon, Lat) VALUES (?, ?, ?, ?)");

TEST_F(ExecuteReuseTest, TheSameTextRunsWithEachCallsOwnValues) {
  db_.Execute(kInsert, {1, QStringLiteral("One"), 10, 100});
  // The NULLs come right after a full row: a binding left from the first call would show up as
  // "One" or 100.
  db_.Execute(kInsert, {2, QVariant(), 20, QVariant()});
  db_.Execute(kInsert, {3, QStringLiteral("Three"), 30, 300});
  EXPECT_EQ(row(1), (QVariantList{QStringLiteral("One"), 10, 100}));
  EXPECT_EQ(row(2), (QVariantList{QVariant(), 20, QVariant()}));
  EXPECT_EQ(row(3), (QVariantList{QStringLiteral("Three"), 30, 300}));

  const QString rename = QStringLiteral("UPDATE Nodes SET Name=? WHERE NodeID=?");
  db_.Execute(rename, {QStringLiteral("Eins"), 1});
  EXPECT_EQ(db_.RecordsAffected(), 1);
  // No row has this ID. The count has to drop to 0 and not keep the 1 of the run before.
  db_.Execute(rename, {QStringLiteral("None"), 99});
  EXPECT_EQ(db_.RecordsAffected(), 0);
  EXPECT_EQ(row(1).value(0), QVariant(QStringLiteral("Eins")));
}

TEST_F(ExecuteReuseTest, AFailedRunLeavesTheTextUsable) {
  db_.Execute(kInsert, {1, QStringLiteral("One"), 10, 100});
  // The first failure comes from the duplicate key, the second from giving two values for four
  // parameters. The same text must then run normally.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(kInsert, {1, QStringLiteral("Again"), 11, 110}); }), errDuplicateKey);
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(kInsert, {2, QStringLiteral("Short")}); }), errTooFewParameters);
  db_.Execute(kInsert, {2, QStringLiteral("Two"), 20, 200});
  EXPECT_EQ(row(2), (QVariantList{QStringLiteral("Two"), 20, 200}));
  // Rows 1 and 2 are all there is, so neither failed run left a row behind.
  EXPECT_EQ(db_.TableDefs(QStringLiteral("Nodes")).RecordCount(), 2);
}

TEST_F(ExecuteReuseTest, RefusedStatementsAreRefusedEveryTime) {
  struct Case {
    const char* sql;
    int error;
  };
  const Case cases[] = {
      {"SELECT * FROM Nodes", errCannotExecuteSelect},
      {"CREATE TABLE Nodes (A LONG)", errTableExists},
      {"PRAGMA user_version=3", errSqlStatement},
  };
  for (const Case& c : cases) {
    // The second attempt catches a refusal that is made only when a text is seen for the first
    // time.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      EXPECT_EQ(errorNumberOf([&] { db_.Execute(QString::fromLatin1(c.sql)); }), c.error)
          << c.sql << ", attempt " << attempt;
    }
  }
}

TEST_F(ExecuteReuseTest, TheSameTextFollowsTheSchemaItFindsNow) {
  const QString insertAll = QStringLiteral("INSERT INTO Nodes VALUES (?, ?, ?, ?)");
  db_.Execute(insertAll, {1, QStringLiteral("One"), 10, 100});
  db_.Execute(QStringLiteral("ALTER TABLE Nodes ADD COLUMN Extra LONG"));
  // Without a column list the text needs a value for each column. The added column raises that
  // from four to five, so the text that ran before must now fail.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(insertAll, {2, QStringLiteral("Two"), 20, 200}); }), errValueCount);

  db_.Execute(QStringLiteral("DROP TABLE Nodes"));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(kInsert, {3, QStringLiteral("Three"), 30, 300}); }), errTableMissing);

  // The same name again, its columns in another order and with other types.
  db_.Execute(QStringLiteral("CREATE TABLE Nodes (Lat TEXT(10), Name TEXT(50), NodeID DOUBLE, Lon DOUBLE)"));
  // Lat is a text column now, so 400 has to be stored as "400", while Lon keeps the number 40.5.
  // Conversions remembered from the dropped table would give other results.
  db_.Execute(kInsert, {4, QStringLiteral("Four"), 40.5, 400});
  EXPECT_EQ(row(4), (QVariantList{QStringLiteral("Four"), 40.5, QStringLiteral("400")}));
}

TEST_F(ExecuteReuseTest, AnotherHandleOnTheFileSharesTheStatementsButNotTheRefusals) {
  db_.Execute(kInsert, {1, QStringLiteral("One"), 10, 100});
  Database readOnly = DBEngine::instance().OpenDatabase(path("e.mdb"), false, true);
  Database writer = DBEngine::instance().OpenDatabase(path("e.mdb"));
  // The text has already run through the first handle, yet this handle must refuse it. The writer
  // opened on the same file must in turn not inherit the refusal.
  EXPECT_EQ(errorNumberOf([&] { readOnly.Execute(kInsert, {2, QStringLiteral("Two"), 20, 200}); }), errReadOnly);
  writer.Execute(kInsert, {3, QStringLiteral("Three"), 30, 300});
  EXPECT_EQ(row(3), (QVariantList{QStringLiteral("Three"), 30, 300}));
  EXPECT_TRUE(row(2).isEmpty());
}

TEST_F(ExecuteReuseTest, TheLayersOwnQueriesNeverRunAsStatements) {
  db_.Execute(QStringLiteral("CREATE TABLE Log (ID COUNTER, Text TEXT(20))"));
  db_.OpenRecordset(QStringLiteral("Log")).AddNew();  // keeps the query for the next counter value
  // The text has to equal the layer's own query character for character, or the kept statement
  // would not be met at all.
  const QString counterQuery = QStringLiteral(
      "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name=?),0),coalesce((SELECT max(rowid) FROM \"Log\"),0))");
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(counterQuery, {QStringLiteral("Log")}); }), errCannotExecuteSelect);
}

TEST_F(ExecuteReuseTest, CountersFollowATableMadeAgain) {
  const auto makeLog = [&] { db_.Execute(QStringLiteral("CREATE TABLE Log (ID COUNTER, Text TEXT(20))")); };
  // Appends one row and returns its counter value, which is read after AddNew and before Update.
  const auto append = [&](const QString& text) {
    Recordset rs = db_.OpenRecordset(QStringLiteral("Log"));
    rs.AddNew();
    const QVariant id = rs.Fields(QStringLiteral("ID"));
    rs.Fields(QStringLiteral("Text")) = text;
    rs.Update();
    return id.toInt();
  };
  makeLog();
  EXPECT_EQ(append(QStringLiteral("a")), 1);
  EXPECT_EQ(append(QStringLiteral("b")), 2);
  db_.Execute(QStringLiteral("DROP TABLE Log"));
  makeLog();
  db_.Execute(QStringLiteral("INSERT INTO Log (ID, Text) VALUES (40, 'c')"));
  // The row with the explicit ID 40 sets the counter of the new table, so 41 follows. A counter
  // remembered from the dropped table would go on with 3.
  EXPECT_EQ(append(QStringLiteral("d")), 41);
}

}  // namespace
}  // namespace korvian::dao
