/*
 * Checks the German text order at three levels: the compare functions directly, an index and a
 * query of a database made by the engine, and files whose indexes were built under a different
 * order. The last group uses a plain SQLite connection with its own JETNOCASE to put an index out
 * of order, then watches through checkDatabaseIntegrity when it is repaired. It also covers the
 * errors of that check for files it cannot read.
 */
#include "platform/dao/functions/jet_collation.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

// The UTF-8 comparison promises only the sign of its result, while the table holds -1, 0 and 1.
int signOf(int value) { return (value > 0) - (value < 0); }

TEST(JetCollationTest, GermanOrderWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Letters decide first and accents only break ties: "äb" comes before "ac" because b precedes c,
  // but "Zürich" comes after "zurich" because nothing else differs. Digits compare one by one, so
  // "Straße 10" precedes "Strasse 9".
  const Case cases[] = {
      {"Ärger", "Zebra", -1},          {"Ärger", "apfel", 1},          {"a", "ä", -1},
      {"äb", "ac", -1},                {"Öl", "Ol", 1},                {"Ölpreis", "Omega", -1},
      {"Straße", "STRASSE", 0},        {"Hauptstraße", "HAUPTSTRASSE", 0}, {"ß", "ss", 0},
      {"Müller", "MÜLLER", 0},         {"Zürich", "zurich", 1},        {"abc", "ABD", -1},
      {"Straße 10", "Strasse 9", -1},  {"", "a", -1},                  {"Ωmega", "ωMEGA", 0},
      {"STRAẞE", "strasse", 0},        {"Maße", "Masse", 0},           {"Masse", "Mast", -1},
  };
  for (const Case& c : cases) {
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(detail::compareNoCase(a, b), c.order) << c.a << " / " << c.b;
    // The swapped call must give the opposite sign, as an index depends on a consistent order.
    EXPECT_EQ(detail::compareNoCase(b, a), -c.order) << c.b << " / " << c.a;
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    EXPECT_EQ(signOf(detail::compareNoCaseUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()))), c.order)
        << c.a << " / " << c.b;
  }
}

class JetCollationFileTest : public testing::DaoTest {};

TEST_F(JetCollationFileTest, IndexesSortAndSeekInGermanOrder) {
  Database db = DBEngine::instance().CreateDatabase(path("c.mdb"));
  makeNodes(db);
  // Added out of order, so the sorted result below cannot come from the order of insertion.
  const char* names[] = {"Zebra", "Hauptstraße", "Ärger", "apfel", "Öde", "Ost"};
  for (int i = 0; i < int(std::size(names)); ++i) addNode(db, i + 1, QString::fromUtf8(names[i]), i, i);
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("Name"));
  rs.Seek(QStringLiteral("="), {QStringLiteral("HAUPTSTRASSE")});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Hauptstraße"));
  rs.MoveFirst();
  QStringList order;
  for (; !rs.Eof(); rs.MoveNext()) order << rs.Fields(QStringLiteral("Name")).Value().toString();
  // "Ärger" follows "apfel" because p precedes r, and "Öde" precedes "Ost" because d precedes s.
  EXPECT_EQ(order, QStringList({QStringLiteral("apfel"), QStringLiteral("Ärger"), QStringLiteral("Hauptstraße"),
                                QStringLiteral("Öde"), QStringLiteral("Ost"), QStringLiteral("Zebra")}));
  // The comparison in a WHERE clause must treat ß and SS as equal too, not only the Seek on the
  // index.
  Recordset q = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM Nodes WHERE Name='HAUPTSTRASSE'"), dbOpenForwardOnly);
  EXPECT_EQ(q.Fields(0).toInt(), 1);
}

// Reverses the text order: an index built under it is out of order for JETNOCASE.
int reversedOrder(void*, int sizeA, const void* a, int sizeB, const void* b) {
  // Negating the result keeps equal texts equal, so only the direction of the order changes.
  return -detail::compareNoCaseUtf8(static_cast<const char*>(a), sizeA, static_cast<const char*>(b), sizeB);
}

TEST_F(JetCollationFileTest, IndexesBuiltUnderOtherRulesAreRebuiltOnOpen) {
  const QString file = path("old.mdb");
  {
    Database db = DBEngine::instance().CreateDatabase(file);
    makeNodes(db);
    db.Close();
  }
  // The sound result here shows that the problems found later come from the rows inserted below.
  EXPECT_EQ(checkDatabaseIntegrity(file).join(QLatin1Char('\n')), QString());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
  // Rows inserted on this connection enter the JETNOCASE indexes in the order c, b, a.
  sqlite3_create_collation_v2(raw, "JETNOCASE", SQLITE_UTF8, nullptr, reversedOrder, nullptr);
  ASSERT_EQ(sqlite3_exec(raw,
                         "INSERT INTO Nodes (NodeID, Name, Lon, Lat) VALUES (1,'a',0,0),(2,'b',0,0),(3,'c',0,0);"
                         "UPDATE _dao_meta SET value='older rules' WHERE key='collation'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Counts the rows of the last statement, the UPDATE: 1 shows that creating the database had
  // already recorded a collation version.
  EXPECT_EQ(sqlite3_changes(raw), 1);
  sqlite3_close(raw);
  EXPECT_FALSE(checkDatabaseIntegrity(file).isEmpty());

  // A read-only open changes nothing; the first writable one rebuilds.
  DBEngine::instance().OpenDatabase(file, false, true).Close();
  // Still damaged, so the read-only open did not touch the index.
  EXPECT_FALSE(checkDatabaseIntegrity(file).isEmpty());
  Database db = DBEngine::instance().OpenDatabase(file);
  EXPECT_EQ(checkDatabaseIntegrity(file).join(QLatin1Char('\n')), QString());
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("Name"));
  // The capital letter finds the row 'b' through the rebuilt index.
  rs.Seek(QStringLiteral("="), {QStringLiteral("B")});
  EXPECT_FALSE(rs.NoMatch());
}

TEST_F(JetCollationFileTest, IntegrityCheckOfMissingAndForeignFiles) {
  EXPECT_EQ(errorNumberOf([&] { checkDatabaseIntegrity(path("missing.mdb")); }), errFileNotFound);
  const QString text = path("text.mdb");
  QFile out(text);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Must not be empty: SQLite takes a file of no bytes for a new, empty database.
  out.write(QByteArray(4096, 'x'));
  out.close();
  EXPECT_EQ(errorNumberOf([&] { checkDatabaseIntegrity(text); }), errUnrecognizedFormat);
}

}  // namespace
}  // namespace korvian::dao
