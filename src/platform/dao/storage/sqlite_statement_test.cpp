/*
 * Checks which error number raiseSqlite gives for a SQLite result code, and how prepared
 * statements and bound text behave on a real database file. The error tests pass a null
 * connection, so the number has to come from the code alone. The statement tests each open a fresh
 * file in a temporary directory. There the directory is declared first, then the connection, then
 * the statements, so that they are torn down in the opposite order.
 */
#include "platform/dao/file/database_file.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

TEST(SqliteErrorTest, ResultCodesBecomeTheEnginesNumbers) {
  struct Case {
    int code;
    int number;
  };
  const Case cases[] = {
      {SQLITE_CONSTRAINT_UNIQUE, errDuplicateKey},  {SQLITE_CONSTRAINT_PRIMARYKEY, errDuplicateKey},
      {SQLITE_CONSTRAINT_NOTNULL, errNullInKey},    {SQLITE_BUSY, errLocked},
      {SQLITE_BUSY_SNAPSHOT, errLocked},            {SQLITE_BUSY_TIMEOUT, errLocked},
      {SQLITE_LOCKED, errLocked},                   {SQLITE_READONLY, errReadOnly},
      {SQLITE_FULL, errDiskFull},                   {SQLITE_IOERR, errDiskIo},
      {SQLITE_IOERR_WRITE, errDiskIo},              {SQLITE_IOERR_FSYNC, errDiskIo},
      {SQLITE_IOERR_SHORT_READ, errDiskIo},         {SQLITE_CORRUPT, errCorrupt},
      {SQLITE_NOTADB, errCorrupt},                  {SQLITE_CANTOPEN, errCannotOpen},
      {SQLITE_PERM, errCannotOpen},                 {SQLITE_MISMATCH, errTypeConversion},
      {SQLITE_TOOBIG, errTextTooLong},
  };
  for (const Case& c : cases) {
    // Extended codes have to be looked at as a whole: the UNIQUE and NOTNULL codes share the
    // primary code SQLITE_CONSTRAINT but need different numbers.
    EXPECT_EQ(errorNumberOf([&] { detail::raiseSqlite(nullptr, c.code); }), c.number) << "code " << c.code;
  }
}

TEST(SqliteErrorTest, LocksAndDiskErrorsNeverLookLikeDamageOrAnotherUsersChange) {
  // Callers delete files on 3049 and 3197.
  for (const int code : {SQLITE_BUSY, SQLITE_BUSY_RECOVERY, SQLITE_BUSY_SNAPSHOT, SQLITE_LOCKED,
                         SQLITE_LOCKED_SHAREDCACHE, SQLITE_IOERR, SQLITE_IOERR_READ, SQLITE_IOERR_LOCK,
                         SQLITE_IOERR_SHMMAP, SQLITE_FULL, SQLITE_PROTOCOL}) {
    // A passing lock or a full disk reported under one of the two numbers checked below could cost
    // the user a healthy file. Which number comes instead is left open here.
    const int number = errorNumberOf([&] { detail::raiseSqlite(nullptr, code); });
    EXPECT_NE(number, errCorrupt) << "code " << code;
    EXPECT_NE(number, errChangedByOther) << "code " << code;
  }
}

// A new database file in dir, opened as the layer opens its files.
detail::SqlitePtr newStatementTestFile(const QTemporaryDir& dir) {
  return detail::openDatabaseFile(dir.filePath(QStringLiteral("statements.db")),
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, errCorrupt);
}

TEST(SqliteStatementTest, NotingTablesLeavesKeptStatementsPrepared) {
  QTemporaryDir dir;
  const detail::SqlitePtr db = newStatementTestFile(dir);
  detail::runStatement(db.get(), QStringLiteral("CREATE TABLE Nodes (Name TEXT)"));
  detail::runStatement(db.get(), QStringLiteral("CREATE TABLE Ways (Name TEXT)"));
  const detail::StatementPtr insert = detail::prepareOne(db.get(), QStringLiteral("INSERT INTO Nodes VALUES ('a')"));
  detail::TablesTouched touched;
  // The statement reads one table and writes the other, so swapped lists would show. The returned
  // statement is dropped at once; only the noted tables matter.
  detail::prepareOne(db.get(), QStringLiteral("INSERT INTO Nodes SELECT Name FROM Ways"), &touched);
  EXPECT_EQ(touched.read, QStringList{QStringLiteral("Ways")});
  EXPECT_EQ(touched.written, QStringList{QStringLiteral("Nodes")});
  EXPECT_FALSE(detail::stepRow(db.get(), insert.get()));
  // SQLite counts here how often it had to prepare the statement again during a step, so the count
  // is read after the step. Zero shows that noting the tables did not expire the kept statement.
  EXPECT_EQ(sqlite3_stmt_status(insert.get(), SQLITE_STMTSTATUS_REPREPARE, 0), 0);
}

TEST(SqliteStatementTest, BoundTextKeepsEveryCharacter) {
  QTemporaryDir dir;
  const detail::SqlitePtr db = newStatementTestFile(dir);
  const detail::StatementPtr select =
      detail::prepareOne(db.get(), QStringLiteral("SELECT ?1, typeof(?1), length(?1), length(?1 || 'x')"));
  struct Case {
    QString text;
    int length;  // length() stops at a NUL character
  };
  // The null QString has to arrive as empty text, not as SQL NULL. The car sign is two UTF-16
  // units but one character to SQLite, so that text has size() 7 and length 6.
  const Case cases[] = {{QString(), 0},
                        {QStringLiteral("Straße 12"), 9},
                        {QString(QStringLiteral("a\0b")), 1},
                        {QString(QChar(0xD800)) + QStringLiteral("z"), 2},
                        {QStringLiteral("\U0001F697 Ziel"), 6},
                        {QString(300, QLatin1Char('x')), 300}};
  for (const Case& c : cases) {
    // The statement still stands on the row of the round before, and SQLite refuses new bindings
    // until it is reset.
    sqlite3_reset(select.get());
    detail::bindText(select.get(), 1, c.text);
    ASSERT_TRUE(detail::stepRow(db.get(), select.get()));
    const QByteArray stored(reinterpret_cast<const char*>(sqlite3_column_blob(select.get(), 0)),
                            sqlite3_column_bytes(select.get(), 0));
    EXPECT_EQ(stored, c.text.toUtf8()) << c.text.size();
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1)), "text");
    EXPECT_EQ(sqlite3_column_int(select.get(), 2), c.length) << c.text.size();
    // The x behind "a\0b" lies after the NUL and is not counted, so the length stays 1, while
    // "Straße 12" grows from 9 to 10.
    EXPECT_EQ(sqlite3_column_int(select.get(), 3), c.text.contains(QChar(0)) ? c.length : c.length + 1);
  }
}

}  // namespace
}  // namespace korvian::dao
