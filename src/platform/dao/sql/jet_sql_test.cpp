/*
 * Runs the engine's SQL against a small database and checks the row counts, field values and error
 * numbers that come back. The fixture gives each of its tests a new database with seven nodes,
 * numbered so that expected counts can be worked out by hand. Some checks leave the database aside
 * and call the translator, the tokenizer, the pattern matcher or the collation directly. Within a
 * test the statements share one database, so an earlier UPDATE or DELETE changes what later lines
 * count.
 */
#include "platform/dao/functions/jet_collation.h"
#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/functions/jet_like.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <sqlite3.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

class JetSqlTest : public testing::DaoTest {
 protected:
  // Row i gets NodeID i, name Ni, Lon i and Lat 10*i, so row 3 is N3 at Lon 3 and Lat 30. The
  // counts in the tests rest on these values.
  void SetUp() override {
    db_ = DBEngine::instance().CreateDatabase(path("s.mdb"));
    makeNodes(db_);
    for (int i = 1; i <= 7; ++i) addNode(db_, i, QStringLiteral("N%1").arg(i), i, 10 * i);
  }

  // Counts the nodes that meet a condition. The text goes through OpenRecordset like a caller's
  // own statement, so its translation and the binding of params in their order are tested along
  // with the result.
  long long count(const QString& where, const QVariantList& params = {}) {
    Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT count(*) FROM Nodes WHERE ") + where, dbOpenForwardOnly,
                                     0, params);
    return rs.Fields(0).toLongLong();
  }

  Database db_;
};

TEST_F(JetSqlTest, BetweenTakesItsBoundsInEitherOrder) {
  EXPECT_EQ(count(QStringLiteral("Lon Between 5 and 1")), 5);
  EXPECT_EQ(count(QStringLiteral("Lon between 1 AND 5")), 5);
  // The bounds 6 and 2 select Lon 2 to 6 and the Lat range selects rows 1 to 3, which leaves rows
  // 2 and 3.
  EXPECT_EQ(count(QStringLiteral("(Lon Between ? and ?) and (Lat Between -10 and 30)"), {6, 2}), 2);
  // Rows 2 to 6 meet both ranges, so the negation leaves rows 1 and 7.
  EXPECT_EQ(count(QStringLiteral("NOT ((Lon between 6 and 2) and (Lat between 70 and 10))")), 2);
  db_.Execute(QStringLiteral("DELETE * FROM Nodes WHERE (Lon Between 7 and 6)"));
  EXPECT_EQ(db_.RecordsAffected(), 2);
}

TEST_F(JetSqlTest, LikeUsesTheEnginesPatterns) {
  struct Case {
    const char* value;
    const char* pattern;
    bool matches;
  };
  // The underscore is a plain character here, unlike in SQL's own LIKE, and letters match in
  // either case. In [!]]] the set is [!]] and the last bracket is literal, so the pattern takes
  // two characters, as in a]. An unclosed [ stands for itself.
  const Case cases[] = {
      {"Track_1", "Track_1", true}, {"TrackX1", "Track_1", false}, {"2013-08-03", "2013*", true},
      {"abc", "a?c", true},         {"ac", "a?c", false},          {"a1c", "a#c", true},
      {"abc", "a#c", false},        {"Müller", "mü*", true},       {"b", "[a-c]", true},
      {"d", "[!a-c]", true},        {"b", "[!a-c]", false},        {"a*b", "a[*]b", true},
      {"axb", "a[*]b", false},      {"12", "12", true},            {"12", "1", false},
      {"abcabd", "*ab?", true},     {"abcab", "*ab?", false},      {"ab", "*ab?", false},
      {"aXbXc", "a*b*c", true},     {"abcb", "a*b*c", false},      {"a", "a*****", true},
      {"", "*", true},              {"", "", true},                {"x", "", false},
      {"aa", "*a*a*", true},        {"a", "*a*a*", false},         {"abab", "*ab*ab", true},
      {"aba", "ab*ba", false},      {"abba", "ab*ba", true},       {"[x", "[x", true},
      {"]", "[]]", true},           {"a]", "[!]]]", true},         {"STRASSE 4711", "straße*", false},
      {"Straße 4711a", "STRASSE*", false}, {"Straße 4711a", "straße 4711*", true}, {"x9y", "*#?", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::jetLike(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.matches)
        << c.value << " Like " << c.pattern;
  }
  // No backtracking across stars: a hopeless pattern fails after one pass over the text.
  const QString as = QString(5000, QLatin1Char('a'));
  EXPECT_FALSE(detail::jetLike(as, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
  EXPECT_TRUE(detail::jetLike(as + QLatin1Char('b'), QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
  // The 70 letters fit at almost every offset of the text, but the b that must follow is missing.
  // With a b appended, the next check finds its match at the very end.
  EXPECT_FALSE(detail::jetLike(as, QStringLiteral("*") + QString(70, QLatin1Char('a')) + QStringLiteral("b*")));
  EXPECT_TRUE(detail::jetLike(as + QStringLiteral("b"), QStringLiteral("*") + QString(70, QLatin1Char('a')) + QStringLiteral("b*")));
  db_.Execute(QStringLiteral("UPDATE Nodes SET Name='Track_1' WHERE NodeID=1"));
  EXPECT_EQ(count(QStringLiteral("Name like 'track_*'")), 1);
  // Row 1 was renamed above, so six names still begin with N.
  EXPECT_EQ(count(QStringLiteral("Name like 'N*'")), 6);
}

// Sign of the collation's order of two texts on a bare connection.
int collatedOrder(const QString& a, const QString& b) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  detail::registerJetFunctions(db);
  sqlite3_stmt* statement = nullptr;
  // Each comparison yields 1 or 0, so the difference is 1, 0 or -1. JETNOCASE is not built into
  // SQLite, which is why registerJetFunctions has to run before the statement is prepared.
  sqlite3_prepare_v2(db, "SELECT (?1 > ?2 COLLATE JETNOCASE) - (?1 < ?2 COLLATE JETNOCASE)", -1, &statement, nullptr);
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  // The length is that of the UTF-8 bytes, not of the characters, and SQLITE_TRANSIENT makes
  // SQLite take its own copy during the call.
  sqlite3_bind_text(statement, 1, x.constData(), int(x.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, y.constData(), int(y.size()), SQLITE_TRANSIENT);
  sqlite3_step(statement);
  const int order = sqlite3_column_int(statement, 0);
  // The statement goes first, as sqlite3_close refuses a connection that still has unfinalized
  // statements.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return order;
}

TEST(JetNoCaseTest, CollationOrdersLikeTheTextComparison) {
  const std::pair<const char*, const char*> cases[] = {
      {"Müller", "MÜLLER"},    {"Müller", "Mueller"},   {"Straße 10", "STRASSE 9"}, {"Straße 10", "straße 9"},
      {"Mü", "Müller"},        {"é", "É"},              {"é", "ö"},                 {"Ärger", "apfel"},
      {"abc", "ABD"},          {"Zürich", "zurich"},    {"a", "Á"},                 {"", "ä"},
      {"Ωmega", "ωMEGA"},      {"éa", "ÉB"},          {"Ñandú", "ñANDÚ 2"},       {"[", "a"},
  };
  // Reduces the comparison's result to -1, 0 or 1, the values collatedOrder gives, so that its
  // magnitude does not matter.
  const auto sign = [](int value) { return (value > 0) - (value < 0); };
  for (const auto& [a, b] : cases) {
    const QString x = QString::fromUtf8(a);
    const QString y = QString::fromUtf8(b);
    // Both directions are checked, since the two could agree on one order of a pair and differ on
    // the other.
    EXPECT_EQ(collatedOrder(x, y), sign(detail::compareNoCase(x, y))) << a << " / " << b;
    EXPECT_EQ(collatedOrder(y, x), sign(detail::compareNoCase(y, x))) << b << " / " << a;
  }
}

TEST_F(JetSqlTest, DoubleQuotedTextIsAStringEvenWhenItNamesAColumn) {
  // SQLite itself would take "Lon" as the column, and row 2 would get its Lon value as name
  // instead of this text.
  db_.Execute(QStringLiteral("UPDATE Nodes SET Name=\"Lon\" WHERE NodeID=2"));
  EXPECT_EQ(count(QStringLiteral("Name=\"Lon\"")), 1);
  // No node has this name; the point is that the doubled quote is read as part of the string and
  // does not end it.
  EXPECT_EQ(count(QStringLiteral("Name='it''s'")), 0);
}

TEST_F(JetSqlTest, LiteralsOfTheEngine) {
  TableDef info = db_.CreateTableDef(QStringLiteral("LevelInfo"));
  info.Fields().Append(info.CreateField(QStringLiteral("Level"), dbInteger));
  info.Fields().Append(info.CreateField(QStringLiteral("TopLon"), dbLong));
  info.Fields().Append(info.CreateField(QStringLiteral("Seen"), dbDate));
  info.Fields().Append(info.CreateField(QStringLiteral("NodeID"), dbDouble));
  db_.TableDefs().Append(info);
  // The two whole-number columns are given texts and must return numbers. The date reads month
  // first, as 3 August 2013, and 4800000000 goes to a Double column because it exceeds 32 bits.
  db_.Execute(QStringLiteral("INSERT INTO [LevelInfo] VALUES ('1','18000000',#8/3/2013#, 4800000000)"));
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM LevelInfo WHERE Seen >= #2013-08-01#"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("TopLon")).Value(), QVariant(18000000));
  EXPECT_EQ(rs.Fields(QStringLiteral("Level")).Value(), QVariant(1));
  EXPECT_EQ(rs.Fields(QStringLiteral("Seen")).Value(), QVariant(QDateTime(QDate(2013, 8, 3), QTime(0, 0))));
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 4800000000.0);
  // 40000 is beyond 32767, the highest value of the 16-bit Integer column.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("INSERT INTO LevelInfo (Level) VALUES (40000)")); }),
            errOverflow);
}

TEST_F(JetSqlTest, ValReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks between digits are skipped, so " 1 2 3" gives 123, and reading stops at the first
  // character that cannot continue the number. &H1F is hexadecimal, 16+15=31, and &O17 is octal,
  // 8+7=15. Text without a leading number gives 0.
  const Case cases[] = {{"12abc", 12}, {" 1 2 3", 123}, {"-3.5e2x", -350}, {"&H1F", 31}, {"&O17", 15},
                        {"abc", 0},    {"", 0},         {".5", 0.5},       {"1.06", 1.06}};
  for (const Case& c : cases) {
    Recordset row = db_.OpenRecordset(QStringLiteral("SELECT Val(?) AS V"), dbOpenForwardOnly, 0,
                                      {QString::fromLatin1(c.text)});
    EXPECT_DOUBLE_EQ(row.Fields(QStringLiteral("V")).toDouble(), c.value) << c.text;
  }
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT Val('1.06') AS V, Val(Name) AS W FROM Nodes"), dbOpenForwardOnly);
  EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("V")).toDouble(), 1.06);
  EXPECT_EQ(rs.Fields(QStringLiteral("W")).toInt(), 0);
}

TEST_F(JetSqlTest, ExecuteRunsExactlyOneDataStatement) {
  struct Case {
    const char* sql;
    int error;
  };
  // Error 0 means that the statement has to run. The cases share the database: the first two
  // delete rows 1 and 2, and one closing semicolon is allowed. A text with a second statement must
  // be refused as a whole, before its first part has any effect.
  const Case cases[] = {
      {"DELETE * FROM Nodes WHERE NodeID=1", 0},
      {"DELETE * FROM Nodes WHERE NodeID=2;", 0},
      {"DELETE * FROM Nodes WHERE NodeID=3; DROP TABLE Nodes", errCharactersAfterEnd},
      {"DELETE * FROM Nodes WHERE Name='x'; DELETE FROM Nodes", errCharactersAfterEnd},
      {"SELECT * FROM Nodes", errCannotExecuteSelect},
      {"PRAGMA writable_schema=1", errSqlStatement},
      {"ATTACH DATABASE 'x.db' AS x", errSqlStatement},
      {"DELETE * FROM Missing", errTableMissing},
      {"DELETE * FORM Nodes", errSqlSyntax},
      {"INSERT INTO Nodes (NodeID, Name) VALUES (9)", errValueCount},
      {"UPDATE Nodes SET Name='it''s' WHERE Name='N4", errSqlSyntax},
      {"INSERT INTO Nodes (NodeID, Name) VALUES (4, 'dup')", errDuplicateKey},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumberOf([&] { db_.Execute(QString::fromLatin1(c.sql)); }), c.error) << c.sql;
  }
  EXPECT_TRUE(db_.TableDefs().Contains(QStringLiteral("Nodes")));
  // Seven rows less the two deleted. Row 3 would be missing too if the text with DROP TABLE had
  // run its first half.
  EXPECT_EQ(db_.TableDefs(QStringLiteral("Nodes")).RecordCount(), 5);
  // The column rules hold for SQL too.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("UPDATE Nodes SET Name='' WHERE NodeID=5")); }),
            errZeroLength);
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("UPDATE Nodes SET Name=? WHERE NodeID=5"),
                                            {QString(101, QLatin1Char('x'))}); }),
            errTextTooLong);
}

TEST_F(JetSqlTest, BoundValuesNeverBecomeSql) {
  const QString hostile = QStringLiteral("x') OR 1=1 --");
  // The bound text stays data although it holds a quote and SQL words: row 1 stores it whole and
  // the equality below finds that one row. Read as SQL, its OR 1=1 would match every row.
  db_.Execute(QStringLiteral("UPDATE Nodes SET Name=? WHERE NodeID=?"), {hostile, 1});
  EXPECT_EQ(count(QStringLiteral("Name=?"), {hostile}), 1);
  EXPECT_EQ(count(QStringLiteral("Name=?"), {QStringLiteral("Lon")}), 0);
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("DELETE * FROM Nodes WHERE NodeID=?")); }),
            errTooFewParameters);
}

TEST_F(JetSqlTest, ParametersAroundABetweenKeepTheirPlaces) {
  // The bounds appear in both min and max, so they are numbered ?2 and ?3. SQLite gives a plain ?
  // the number after the highest one so far, so the first is 1 and the last becomes 4, in line
  // with the order of binding. COLLATE on the first argument is enough, as min and max take their
  // collation from it.
  EXPECT_EQ(detail::translateJetSql(QStringLiteral("a=? AND d BETWEEN ? AND ? AND c=?")),
            QStringLiteral("a=? AND d BETWEEN min(?2 COLLATE JETNOCASE,?3) AND max(?2 COLLATE JETNOCASE,?3) AND c=?"));
  struct Case {
    const char* where;
    QVariantList params;
    long long rows;
  };
  // In the third case Lon 1 to 6 and Lat 40 to 70 share rows 4, 5 and 6. In the fourth, Lat above
  // 15 and Lon 3 to 7 leave rows 3 to 7, less row 5, so four.
  const Case cases[] = {
      {"Name=? AND Lon Between ? and ? AND Lat=?", {QStringLiteral("N3"), 5, 2, 30}, 1},
      {"Name=? AND Lon Between ? and ? AND Lat=?", {QStringLiteral("N3"), 5, 4, 30}, 0},
      {"Lon Between ? and ? AND Lat Between ? and ?", {1, 6, 70, 40}, 3},
      {"Lat>? AND Lon Between ? and 7 AND Lon<>?", {15, 3, 5}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count(QString::fromLatin1(c.where), c.params), c.rows) << c.where;
  }
  // Many parameters in one statement, as bulk inserts write them.
  QStringList tuples;
  QVariantList params;
  for (int i = 0; i < 200; ++i) {
    tuples << QStringLiteral("(?,?)");
    params << 100 + i << QStringLiteral("B%1").arg(i);
  }
  db_.Execute(QStringLiteral("INSERT INTO Nodes (NodeID, Name) VALUES ") + tuples.join(QLatin1Char(',')), params);
  // The last tuple, i=199, carries NodeID 299 and name B199, so finding it shows that the places
  // still fit after 400 values.
  EXPECT_EQ(count(QStringLiteral("NodeID=? AND Name=?"), {299, QStringLiteral("B199")}), 1);
}

TEST_F(JetSqlTest, TranslationKeepsStringsAndNamesApart) {
  // The apostrophe is doubled because the text moves from double into single quotes, and the *
  // after DELETE goes, since SQLite does not accept it there.
  EXPECT_EQ(detail::translateJetSql(QStringLiteral("DELETE * FROM [Level 01] WHERE a=\"b'c\" AND d BETWEEN ? AND ?")),
            QStringLiteral("DELETE FROM \"Level 01\" WHERE a='b''c' AND d BETWEEN min(?1 COLLATE JETNOCASE,?2) AND "
                           "max(?1 COLLATE JETNOCASE,?2)"));
  EXPECT_EQ(detail::singleTableOfSelectAll(QStringLiteral("SELECT * FROM [Streets] WHERE (Name='x')")),
            std::optional<QString>(QStringLiteral("Streets")));
  EXPECT_EQ(detail::singleTableOfSelectAll(QStringLiteral("SELECT * FROM A, B")), std::nullopt);
  EXPECT_EQ(errorNumberOf([] { detail::tokenizeSql(QStringLiteral("SELECT 'open")); }), errSqlSyntax);
}

}  // namespace
}  // namespace korvian::dao
