/*
 * Sends a table of values one at a time through bindValue into a single prepared SELECT and checks
 * the storage class and the text SQLite hands back.
 */
#include "platform/dao/file/database_file.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/dao/storage/sqlite_statement.h"
#include "platform/dao/storage/stored_date.h"
#include "platform/dao/storage/value_codec.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

namespace korvian::dao {
namespace {

TEST(ValueCodecBindTest, BoundValuesGoInAsTheyAreStored) {
  QTemporaryDir dir;
  const detail::SqlitePtr db = detail::openDatabaseFile(dir.filePath(QStringLiteral("bind.db")),
                                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, errCorrupt);
  // Both ?1 are the same parameter, so one bind fills both columns: column 0 names the storage
  // class, column 1 returns the value.
  const detail::StatementPtr statement = detail::prepareOne(db.get(), QStringLiteral("SELECT typeof(?1), ?1"));
  const QDateTime lateDate(QDate(12000, 1, 2), QTime(3, 4, 5), Qt::UTC);
  struct Case {
    QVariant value;
    const char* type;
    QString text;
  };
  // A null QString is expected to stay text, while an invalid QVariant becomes NULL; a bare QDate
  // gets midnight as its time.
  const Case cases[] = {
      {QDateTime(QDate(2014, 5, 1), QTime(12, 34, 56), Qt::UTC), "text", QStringLiteral("2014-05-01 12:34:56")},
      {QDate(2014, 8, 3), "text", QStringLiteral("2014-08-03 00:00:00")},
      {QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), "text", QStringLiteral("0001-01-01 00:00:00")},
      {lateDate, "text", detail::storedDateText(lateDate)},
      {QStringLiteral("Straße"), "text", QStringLiteral("Straße")},
      {QString(), "text", QString()},
      {QVariant(), "null", QString()},
      {qlonglong{-7}, "integer", QStringLiteral("-7")},
      {true, "integer", QStringLiteral("1")},
  };
  for (const Case& c : cases) {
    // SQLite refuses to bind to a statement that was stepped and not reset, so each case starts
    // with a reset.
    sqlite3_reset(statement.get());
    detail::bindValue(statement.get(), 1, c.value);
    ASSERT_TRUE(detail::stepRow(db.get(), statement.get()));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)), c.type) << qPrintable(c.text);
    // For NULL the text pointer is null and the length 0, which compares equal to an empty
    // QString; column 0 alone separates the two cases.
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1)),
                                sqlite3_column_bytes(statement.get(), 1)),
              c.text);
  }
}

}  // namespace
}  // namespace korvian::dao
