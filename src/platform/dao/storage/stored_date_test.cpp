/*
 * Checks the reader and writer of stored dates against Qt's own formatter, and date columns
 * against real database files. The strict reader is tried with text in the stored form and with
 * near misses. The zone tests repeat the round trip under several local zones, directly and
 * through SQL. The last test writes odd texts through a plain SQLite connection and reads them
 * back through the layer.
 */
#include "platform/dao/storage/stored_date.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include "common/testing/local_zone.h"

#include <sqlite3.h>

#include <QTimeZone>


namespace korvian::dao {
namespace {

using detail::fixedFormDate;
using detail::storedDateText;

const QString kQtFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Both spellings of the text give the same answer.
std::optional<QDateTime> parsed(const char* text) {
  const std::optional<QDateTime> fromBytes = fixedFormDate(QByteArrayView(text));
  // The temporary QString lives until the call has returned, so the view stays valid for it.
  const std::optional<QDateTime> fromText = fixedFormDate(QStringView(QString::fromUtf8(text)));
  EXPECT_EQ(fromBytes, fromText) << text;
  return fromBytes;
}

TEST(StoredDateTest, TheStoredFormReadsAsTheWallClockItNames) {
  // The first and last year of the range are here, a leap day in 2000, and the last day of
  // February in 2100, which is no leap year.
  for (const char* text : {"2014-05-01 22:30:00", "2000-02-29 00:00:00", "2100-02-28 23:59:59", "0001-01-01 00:00:00",
                           "9999-12-31 23:59:59", "1899-12-30 12:00:00", "1970-01-01 00:00:00"}) {
    const std::optional<QDateTime> value = parsed(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(value->timeSpec(), Qt::UTC) << text;
    EXPECT_EQ(value->toString(kQtFormat), QString::fromLatin1(text));
    EXPECT_EQ(storedDateText(*value), QString::fromLatin1(text));
  }
}

TEST(StoredDateTest, AnyOtherTextIsLeftToTheGeneralParser) {
  // Many of these have exactly 19 characters, so they get past the length check and reach the
  // checks of separators, digits and calendar. The last text has 19 UTF-16 units but 27 bytes: as
  // bytes it fails on length, as text on its full-width digits.
  for (const char* text : {"", "2014-05-01", "2014-05-01 22:30", "2014-05-01T22:30:00", "2014-05-01 22:30:00.5",
                           "2014-05-01 22:30:00Z", " 2014-05-01 22:30:00", "2014-5-01 22:30:00", "14-05-01 22:30:00",
                           "2014-05-01 2:30:00 ", "2014/05/01 22:30:00", "2014-05-01 22-30-00", "2014-0x-01 22:30:00",
                           "2014-05-01 22:30:+1", "0000-01-01 00:00:00", "2014-00-10 00:00:00", "2014-13-01 00:00:00",
                           "2014-04-31 00:00:00", "1900-02-29 00:00:00", "2014-05-00 00:00:00", "2014-05-01 24:00:00",
                           "2014-05-01 23:60:00", "2014-05-01 23:59:60", "２０１４-05-01 22:30:00"}) {
    EXPECT_EQ(parsed(text), std::nullopt) << text;
  }
}

class StoredDateZoneTest : public testing::DaoTest, public ::testing::WithParamInterface<const char*> {};

// Every value comes back as written, also in the hour a daylight-saving clock skips or repeats.
TEST_P(StoredDateZoneTest, DatesRoundTripUnderEveryZone) {
  // Without zone data the zone cannot be set up, so the case is skipped and not failed.
  if (!QTimeZone(QByteArray(GetParam())).isValid()) GTEST_SKIP() << "no time zone data (package tzdata)";
  const korvian::testing::ScopedLocalZone zone(GetParam());
  // In Berlin 02:30 does not exist on 31 March 2024 and comes twice on 27 October. In New York it
  // is skipped on 10 March. Passing through local time could move such values.
  const char* texts[] = {"2024-03-31 02:30:00", "2024-10-27 02:30:00", "2024-03-10 02:30:00", "2014-05-01 22:30:00"};
  for (const char* text : texts) {
    const std::optional<QDateTime> value = parsed(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(storedDateText(*value), QString::fromLatin1(text));
  }
  Database db = DBEngine::instance().CreateDatabase(path("z.mdb"));
  db.Execute(QStringLiteral("CREATE TABLE Times (ID LONG, Moment DATETIME)"));
  // The three rows take three ways in: a date literal in SQL, a QDateTime parameter and a text
  // parameter. All lie in the hour Berlin skips.
  db.Execute(QStringLiteral("INSERT INTO Times VALUES (1, #2024-03-31 02:30:00#)"));
  db.Execute(QStringLiteral("INSERT INTO Times VALUES (2, ?)"), {QDateTime(QDate(2024, 3, 31), QTime(2, 45), Qt::UTC)});
  db.Execute(QStringLiteral("INSERT INTO Times VALUES (3, ?)"), {QStringLiteral("2024-03-31 02:50:00")});
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Times ORDER BY ID"), dbOpenForwardOnly);
  for (const char* expected : {"2024-03-31 02:30:00", "2024-03-31 02:45:00", "2024-03-31 02:50:00"}) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("Moment")).Value().toDateTime().toString(kQtFormat), QString::fromLatin1(expected));
    rs.MoveNext();
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, StoredDateZoneTest,
                         ::testing::Values("UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"));

TEST(StoredDateTest, WritingMatchesTheGeneralFormatter) {
  // The first value shows that milliseconds are dropped, not rounded up. The years 10000 and -44
  // and the invalid date are outside what storedDateChars takes, so they test the way through the
  // formatter. The UTC and offset values must give their own wall clock, without conversion.
  const QDateTime cases[] = {
      QDateTime(QDate(2014, 5, 1), QTime(22, 30, 0, 999)),
      QDateTime(QDate(1, 1, 1), QTime(0, 0)),
      QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
      QDateTime(QDate(10000, 1, 1), QTime(0, 0)),
      QDateTime(QDate(-44, 3, 15), QTime(12, 0)),
      QDateTime(QDate(2014, 5, 1), QTime(7, 8, 9), Qt::UTC),
      QDateTime(QDate(2014, 5, 1), QTime(7, 8, 9), Qt::OffsetFromUTC, 3600),
      QDateTime(),
  };
  for (const QDateTime& value : cases) {
    EXPECT_EQ(storedDateText(value), value.toString(kQtFormat)) << qPrintable(value.toString(Qt::ISODateWithMs));
  }
  // The loop only shows that both sides agree; this pins down that an invalid date gives empty
  // text.
  EXPECT_TRUE(storedDateText(QDateTime()).isEmpty());
}

class StoredDateColumnTest : public testing::DaoTest {};

TEST_F(StoredDateColumnTest, DateColumnsReadEveryStoredShape) {
  Database db = DBEngine::instance().CreateDatabase(path("d.mdb"));
  db.Execute(QStringLiteral("CREATE TABLE Times (ID LONG, Moment DATETIME)"));
  struct Case {
    const char* stored;
    QVariant read;
  };
  // The text with a T is not taken as date and time, so its first ten characters are read as a day
  // and the time becomes midnight. 30 February is no day even then, so that text comes back
  // unchanged, like "soon".
  const Case cases[] = {
      {"2014-05-01 22:30:00", QDateTime(QDate(2014, 5, 1), QTime(22, 30), Qt::UTC)},
      {"2014-05-01", QDateTime(QDate(2014, 5, 1), QTime(0, 0), Qt::UTC)},
      {"2014-05-01T22:30:00", QDateTime(QDate(2014, 5, 1), QTime(0, 0), Qt::UTC)},
      {"2014-02-30 10:00:00", QStringLiteral("2014-02-30 10:00:00")},
      {"soon", QStringLiteral("soon")},
  };
  // The layer lets go of the file before the plain connection below writes to it.
  db.Close();
  // Shapes other programs wrote; the layer itself converts what it writes.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path("d.mdb").toUtf8().constData(), &raw), SQLITE_OK);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    // The ID is the index in cases, so ordering by ID returns the rows in the order the loop below
    // expects.
    const QByteArray sql = QStringLiteral("INSERT INTO Times (ID, Moment) VALUES (%1, '%2')").arg(i).arg(QString::fromLatin1(cases[i].stored)).toUtf8();
    EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(raw);
  db = DBEngine::instance().OpenDatabase(path("d.mdb"));
  Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Times ORDER BY ID"), dbOpenForwardOnly);
  for (const Case& c : cases) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("Moment")), c.read) << c.stored;
    rs.MoveNext();
  }
}

}  // namespace
}  // namespace korvian::dao
