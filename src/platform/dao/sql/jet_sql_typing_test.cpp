/*
 * Runs statements in the engine's dialect against a fresh Places table and checks that values are
 * stored, compared and refused by column type. Most tests write through Execute and read back
 * through the fixture's helpers value() and count(), so both sides pass through the translation.
 * The query plan, the text without conversions and JetAs itself are examined on separate raw
 * SQLite connections, where the Jet functions must be registered before a statement that calls
 * them is prepared. Expected counts depend on all rows a test has written so far, so adding a row
 * or a case can change later numbers.
 */
#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/sql/jet_sql.h"
#include "platform/dao/storage/schema.h"
#include "platform/dao/storage/value_codec.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <QDateTime>

#include <limits>

#include <sqlite3.h>

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

// Places(ID Long primary, Name Text, PLZ Text(5), Seen Date, Flag Boolean, NodeTyp Long, Level Text)
class JetSqlTypingTest : public testing::DaoTest {
 protected:
  // Column order matters: some tests insert with VALUES alone, without a column list, and rely on
  // ID, Name, PLZ, Seen, Flag, NodeTyp, Level.
  void SetUp() override {
    db_ = DBEngine::instance().CreateDatabase(path("t.mdb"));
    TableDef places = db_.CreateTableDef(QStringLiteral("Places"));
    const std::tuple<const char*, DataType, int> columns[] = {
        {"ID", dbLong, 0},      {"Name", dbText, 100}, {"PLZ", dbText, 5},  {"Seen", dbDate, 0},
        {"Flag", dbBoolean, 0}, {"NodeTyp", dbLong, 0}, {"Level", dbText, 10}};
    for (const auto& [name, type, size] : columns) {
      Field field = places.CreateField(QString::fromLatin1(name), type, size);
      // Several tests store '' in text columns, which has to stay distinct from Null here.
      if (type == dbText) field.setAllowZeroLength(true);
      places.Fields().Append(field);
    }
    places.AppendIndex(QStringLiteral("ID"), {QStringLiteral("ID")}, true);
    // The index that LikeWithALiteralStartUsesTheIndex expects to find in the query plan.
    places.AppendIndex(QStringLiteral("Name"), {QStringLiteral("Name")});
    db_.TableDefs().Append(places);
  }

  // Reads one field, or any SQL expression, of the row with this ID. A missing row gives the text
  // "<no row>", so it can't pass for a Null field, which compares equal to QVariant().
  QVariant value(const QString& field, int id) {
    Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT %1 FROM Places WHERE ID=%2").arg(field).arg(id), dbOpenForwardOnly);
    return rs.Eof() ? QVariant(QStringLiteral("<no row>")) : rs.Fields(0).Value();
  }

  // The condition is appended as it stands. count(*) returns a row even when nothing matches, so
  // no Eof check is needed.
  long long count(const QString& where) {
    Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT count(*) FROM Places WHERE ") + where, dbOpenForwardOnly);
    return rs.Fields(0).toLongLong();
  }

  Database db_;
};

// Bounds may come in either order, both are inclusive, and case is ignored. 'a' to 'B' finds
// apfel, Ärger and ähre, since banane and Birne sort after the bare B; 'A' to 'bz' adds those two
// and leaves out only Zebra.
TEST_F(JetSqlTypingTest, BetweenOnTextOrdersItsBoundsByTheCollation) {
  int id = 0;
  for (const char* name : {"apfel", "Ärger", "Birne", "banane", "Zebra", "ähre"}) {
    db_.Execute(QStringLiteral("INSERT INTO Places (ID, Name) VALUES (?, ?)"), {++id, QString::fromUtf8(name)});
  }
  EXPECT_EQ(count(QStringLiteral("Name Between 'a' And 'B'")), 3);
  EXPECT_EQ(count(QStringLiteral("Name Between 'B' And 'a'")), 3);
  EXPECT_EQ(count(QStringLiteral("Name Between 'A' And 'bz'")), 5);
  EXPECT_EQ(count(QStringLiteral("Name Between 'ZEBRA' And 'birne'")), 2);
  // Numeric bounds are swapped as well: 5 And 2 finds the IDs 2, 3, 4 and 5.
  EXPECT_EQ(count(QStringLiteral("ID Between 5 And 2")), 4);
}

// Each case inserts one row and compares one field with the value of the column's own type. The
// rows stay in the table, and the counts at the end are taken over all twelve of them after the
// updates.
TEST_F(JetSqlTypingTest, ExecuteStoresValuesWithTheColumnsType) {
  struct Case {
    const char* sql;
    const char* field;
    QVariant stored;
  };
  const QDateTime day(QDate(2014, 8, 3), QTime(0, 0), Qt::UTC);
  const Case cases[] = {
      {"INSERT INTO Places (ID, Seen) VALUES (1, '03.08.2014')", "Seen", day},
      {"INSERT INTO Places (ID, Seen) VALUES (2, #8/3/2014#)", "Seen", day},
      {"INSERT INTO Places (ID, Seen) VALUES (3, '2014-08-03 14:05:06')", "Seen",
       QDateTime(QDate(2014, 8, 3), QTime(14, 5, 6), Qt::UTC)},
      {"INSERT INTO Places (ID, Flag) VALUES (4, True)", "Flag", true},
      {"INSERT INTO Places (ID, Flag) VALUES (5, -1)", "Flag", true},
      {"INSERT INTO Places (ID, Flag) VALUES (6, 'True')", "Flag", true},
      {"INSERT INTO Places (ID, Flag) VALUES (7, False)", "Flag", false},
      {"INSERT INTO Places (ID, Flag) VALUES (8, 0)", "Flag", false},
      {"INSERT INTO Places (ID, NodeTyp) VALUES (9, '')", "NodeTyp", QVariant()},
      {"INSERT INTO Places (ID, NodeTyp) VALUES (10, ' 12 ')", "NodeTyp", 12},
      {"INSERT INTO Places VALUES (11, 'x', '1', '03.08.2014', -1, '2.5', '')", "Seen", day},
      {"INSERT INTO Places VALUES (12, 'x', '1', Null, 'False', 7, '')", "Flag", false},
  };
  for (const Case& c : cases) {
    db_.Execute(QString::fromLatin1(c.sql));
    // Takes the ID from the statement itself: the text between "VALUES (" and the next comma. Each
    // case must therefore write its ID as the first value and keep the space before the
    // parenthesis.
    const int id = QString::fromLatin1(c.sql).section(QStringLiteral("VALUES ("), 1).section(QLatin1Char(','), 0, 0).toInt();
    EXPECT_EQ(value(QString::fromLatin1(c.field), id), c.stored) << c.sql;
  }
  EXPECT_EQ(value(QStringLiteral("NodeTyp"), 11), QVariant(2));  // half to even
  // An empty text becomes Null in a number column, here replacing the 12 that case 10 stored.
  db_.Execute(QStringLiteral("UPDATE Places SET NodeTyp='' WHERE ID=10"));
  EXPECT_EQ(value(QStringLiteral("NodeTyp"), 10), QVariant());
  // Dates with dots are read day first: 1.2.2020 is 1 February.
  db_.Execute(QStringLiteral("UPDATE Places SET Seen='1.2.2020 10:00', Flag='True' WHERE ID=12"));
  EXPECT_EQ(value(QStringLiteral("Seen"), 12), QVariant(QDateTime(QDate(2020, 2, 1), QTime(10, 0), Qt::UTC)));
  // A bound text is converted like a literal, in a row whose Flag no statement had set before.
  db_.Execute(QStringLiteral("UPDATE Places SET Flag=? WHERE ID=?"), {QStringLiteral("True"), 9});
  EXPECT_EQ(value(QStringLiteral("Flag"), 9), QVariant(true));

  // Every true row, however the condition spells true; dates compared as dates.
  EXPECT_EQ(count(QStringLiteral("Flag = True")), 6);
  // The six are rows 4, 5, 6 and 11 from the inserts, and 9 and 12 from the updates.
  EXPECT_EQ(count(QStringLiteral("Flag = -1")), 6);
  EXPECT_EQ(count(QStringLiteral("Flag <> False")), 6);
  // A date without a time means midnight, so this finds rows 1, 2 and 11 but not row 3, which is
  // at 14:05:06. The range in the next check covers the whole day and finds all four.
  EXPECT_EQ(count(QStringLiteral("Seen = '03.08.2014'")), 3);
  EXPECT_EQ(count(QStringLiteral("Seen >= #8/3/2014# AND Seen < #8/4/2014#")), 4);
}

// The same unusable text must raise the same error number whether it is assigned to a field or
// written by a statement.
TEST_F(JetSqlTypingTest, TextThatCannotConvertFailsAsAtAFieldAssignment) {
  db_.Execute(QStringLiteral("INSERT INTO Places (ID) VALUES (1)"));
  Recordset rs = db_.OpenRecordset(QStringLiteral("Places"));
  rs.Edit();
  // The error comes at the assignment itself, before any Update.
  for (const char* field : {"Seen", "Flag", "NodeTyp"}) {
    EXPECT_EQ(errorNumberOf([&] { rs.Fields(QString::fromLatin1(field)) = QStringLiteral("soon"); }), errTypeConversion)
        << field;
  }
  rs.CancelUpdate();
  // '12x' is refused as a whole, not read as 12. In the last statement the 'x' stands in fourth
  // place, so it meets the date column Seen.
  for (const char* sql : {"INSERT INTO Places (ID, Seen) VALUES (2, 'soon')", "UPDATE Places SET Flag='soon'",
                          "UPDATE Places SET NodeTyp='12x' WHERE ID=1", "INSERT INTO Places VALUES (3,'','','x',0,0,'')"}) {
    EXPECT_EQ(errorNumberOf([&] { db_.Execute(QString::fromLatin1(sql)); }), errTypeConversion) << sql;
  }
  // The text is a valid number but lies above 2147483647, the largest Long, so the error is an
  // overflow and not a failed conversion.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("UPDATE Places SET NodeTyp='3000000000'")); }), errOverflow);
  // Only the row inserted at the start is left: the refused inserts added nothing.
  EXPECT_EQ(count(QStringLiteral("ID > 0")), 1);
}

// Row 1 has every operand, row 2 has a Null PLZ, which is where + and & differ.
TEST_F(JetSqlTypingTest, TextOperatorsOfTheEngine) {
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Name, PLZ) VALUES (1, 'Berlin', '10115')"));
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Name) VALUES (2, 'Bonn')"));
  Recordset rs = db_.OpenRecordset(
      QStringLiteral("SELECT Name + '-' + PLZ AS A, Name & Null AS B, Name & '-' & PLZ AS C, 'n' & ID + 1 AS D, "
                     "ID + 1 AS E, Len(Name) AS F FROM Places ORDER BY ID"),
      dbOpenForwardOnly);
  EXPECT_EQ(rs.Fields(QStringLiteral("A")).Value(), QVariant(QStringLiteral("Berlin-10115")));
  EXPECT_EQ(rs.Fields(QStringLiteral("B")).Value(), QVariant(QStringLiteral("Berlin")));
  EXPECT_EQ(rs.Fields(QStringLiteral("C")).Value(), QVariant(QStringLiteral("Berlin-10115")));
  // + binds tighter than &, so 'n' & ID + 1 is 'n' & 2. Joining first would add 1 to the text n1.
  EXPECT_EQ(rs.Fields(QStringLiteral("D")).Value(), QVariant(QStringLiteral("n2")));
  EXPECT_EQ(rs.Fields(QStringLiteral("E")).Value().toInt(), 2);
  EXPECT_EQ(rs.Fields(QStringLiteral("F")).Value().toInt(), 6);
  rs.MoveNext();
  EXPECT_EQ(rs.Fields(QStringLiteral("A")).Value(), QVariant());  // + keeps Null
  // & treats the Null PLZ as an empty text, so the name and the dash remain.
  EXPECT_EQ(rs.Fields(QStringLiteral("C")).Value(), QVariant(QStringLiteral("Bonn-")));
}

// These calls must fail when the recordset is opened, not return a wrong answer. The last
// expression shows that neither lower case nor a space before the parenthesis hides a call.
TEST_F(JetSqlTypingTest, FunctionsWithoutTheEnginesMeaningAreRefused) {
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Name, NodeTyp) VALUES (1, 'Berlin', 10)"));
  for (const char* expression : {"Format(NodeTyp,'000')", "Left(Name,1)", "Mid(Name,2,1)", "Nz(PLZ,'')",
                                 "InStr(Name,'b')", "IIf(ID>0,1,2)", "UCase(Name)", "format (NodeTyp, '0')"}) {
    const QString sql = QStringLiteral("SELECT %1 AS X FROM Places").arg(QString::fromLatin1(expression));
    EXPECT_EQ(errorNumberOf([&] { db_.OpenRecordset(sql, dbOpenForwardOnly); }), errUndefinedFunction) << expression;
  }
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("UPDATE Places SET Name=Left(Name,1)")); }),
            errUndefinedFunction);
  // Calls of SQLite's own functions, and words before a group that are no calls.
  db_.Execute(QStringLiteral("INSERT INTO Places(ID, Name) VALUES(2, 'x')"));
  // IN, NOT, VALUES and the table name Places stand directly before a parenthesis here and must
  // not be taken for unknown functions. Val gives 0 for both 'Berlin' and 'x', so both rows meet
  // every condition.
  EXPECT_EQ(count(QStringLiteral("ID IN(1,2) AND NOT(ID=3) AND Abs(ID)>0 AND Val(Name)=0 AND lower(Name)<>''")), 2);
}

// A function in the condition must not make the recordset read-only. Only row 1 matches: row 2 has
// a Level of length 1, row 3 has Flag set.
TEST_F(JetSqlTypingTest, LenSelectsAnUpdatableDynaset) {
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Flag, Level) VALUES (1, False, '')"));
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Flag, Level) VALUES (2, False, '3')"));
  db_.Execute(QStringLiteral("INSERT INTO Places (ID, Flag, Level) VALUES (3, True, '')"));
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM Places WHERE Flag=0 and Len(Level)=0"));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("ID")).toInt(), 1);
  rs.Edit();
  // With this value the row no longer meets the query's own condition, yet the update must still
  // reach it.
  rs.Fields(QStringLiteral("Level")) = QStringLiteral("5");
  rs.Update();
  EXPECT_EQ(value(QStringLiteral("Level"), 1), QVariant(QStringLiteral("5")));
}

// An index made by CREATE INDEX can be dropped as a constraint under its name. While it exists its
// columns can't be dropped; afterwards SubFile and SubID both go, which leaves two of the four
// fields.
TEST_F(JetSqlTypingTest, DropConstraintRemovesTheIndex) {
  db_.Execute(QStringLiteral("CREATE TABLE Cities (CityID LONG, Name TEXT(50), SubFile LONG, SubID LONG)"));
  db_.Execute(QStringLiteral("CREATE INDEX Sort ON Cities (SubFile, SubID) WITH PRIMARY"));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("ALTER TABLE Cities DROP COLUMN SubFile")); }), errFieldInIndex);
  db_.Execute(QStringLiteral("ALTER TABLE Cities DROP CONSTRAINT Sort"));
  db_.Execute(QStringLiteral("ALTER TABLE Cities DROP COLUMN SubFile"));
  db_.Execute(QStringLiteral("ALTER TABLE [Cities] DROP COLUMN [SubID];"));
  EXPECT_EQ(db_.TableDefs(QStringLiteral("Cities")).Fields().Count(), 2);
  // The name is gone after the first drop, so a second one is an error and not silently ignored.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("ALTER TABLE Cities DROP CONSTRAINT Sort")); }), errItemNotFound);
}

// The plan SQLite picks for a translated query, read on a second connection to the file.
QString queryPlan(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  // SQLite resolves function names while it prepares a statement, so this has to come before the
  // prepare below.
  detail::registerJetFunctions(db);
  // The translation needs the column types to decide on its rewrites, so the layout is read from
  // the same file that is then queried.
  const QString translated = detail::translateJetSql(sql, [&](const QString& name) { return detail::readTableLayout(db, name); });
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + translated).toUtf8().constData(), -1, &statement, nullptr);
  // Column 3 of an EXPLAIN QUERY PLAN row is its readable detail. The rows are joined without
  // separators, which is enough for a contains() check.
  QString plan;
  while (sqlite3_step(statement) == SQLITE_ROW) plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
  // The statement must be finalized first: sqlite3_close refuses to close a connection that still
  // has one.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return plan;
}

// The extra bounds on the column may only speed up the search, never change its result. The counts
// cover case, ß, the digit wildcard # and Like under NOT and OR.
TEST_F(JetSqlTypingTest, LikeWithALiteralStartUsesTheIndex) {
  int id = 0;
  for (const char* name : {"Straße 4711", "STRASSE 4711a", "Straße 47", "straße 4711 b", "Weg 4711", "Straße 4712"}) {
    db_.Execute(QStringLiteral("INSERT INTO Places (ID, Name) VALUES (?, ?)"), {++id, QString::fromUtf8(name)});
  }
  EXPECT_EQ(count(QStringLiteral("Name Like 'Straße 4711*'")), 2);
  // ß and SS are different letters here: this finds only row 2, and the pattern with ß above finds
  // only rows 1 and 4.
  EXPECT_EQ(count(QStringLiteral("Name Like 'STRASSE 4711*'")), 1);
  // # needs one more digit after 47, so "Straße 47" is left out and rows 1, 4 and 6 remain.
  EXPECT_EQ(count(QStringLiteral("Name Like 'straße 47#*'")), 3);
  EXPECT_EQ(count(QStringLiteral("Name Like 'straße 47'")), 1);
  // The negation must cover the Like and its bounds as a whole. Rows 2 and 5 don't match the
  // pattern; row 6 does, so ID < 6 doesn't change the count.
  EXPECT_EQ(count(QStringLiteral("NOT Name Like 'Straße*' AND ID < 6")), 2);
  EXPECT_EQ(count(QStringLiteral("Name NOT Like 'Straße*'")), 2);
  // The bounds must stay grouped with their Like: row 5 comes in through the ID alone, beside rows
  // 1 and 4.
  EXPECT_EQ(count(QStringLiteral("ID=5 OR Name Like 'Straße 4711*'")), 3);
  db_.Close();
  EXPECT_TRUE(queryPlan(path("t.mdb"), QStringLiteral("SELECT * FROM Places WHERE Name Like 'Straße 4711*'"))
                  .contains(QLatin1String("USING INDEX")));
  // A pattern that begins with * has no literal start, so there is nothing to bound the column
  // with.
  EXPECT_FALSE(queryPlan(path("t.mdb"), QStringLiteral("SELECT * FROM Places WHERE Name Like '*4711'"))
                   .contains(QLatin1String("USING INDEX")));
}

// Checks the two texts of one translation: sql, with every conversion written out, and bare, where
// a lone ? stands unconverted and types tells the caller which type its value must have.
TEST_F(JetSqlTypingTest, LoneParametersHaveATextWithoutTheirConversions) {
  db_.Close();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path("t.mdb").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  // The finder reads through db each time it is called, so the connection stays open until the
  // last translation is done.
  const detail::TableFinder tables = [&](const QString& name) { return detail::readTableLayout(db, name); };
  using Types = std::vector<std::optional<DataType>>;

  const detail::TypedJetSql insert =
      detail::translateTypedJetSql(QStringLiteral("INSERT INTO Places (ID, Name, Seen, Flag) VALUES (?, ?, ?, ?)"), tables);
  // Three of four: the text column Name needs no conversion.
  EXPECT_EQ(insert.sql.count(QLatin1String("JetAs(")), 3) << insert.sql.toStdString();
  ASSERT_TRUE(insert.bare);
  EXPECT_FALSE(insert.bare->sql.contains(QLatin1String("JetAs"))) << insert.bare->sql.toStdString();
  // One entry for each ? in order, empty where the parameter has no conversion to make up for.
  EXPECT_EQ(insert.bare->types, (Types{dbLong, std::nullopt, dbDate, dbBoolean}));

  // Only the lone ? loses its conversion; an expression keeps it.
  const detail::TypedJetSql update = detail::translateTypedJetSql(
      QStringLiteral("UPDATE Places SET NodeTyp = ? + 1, Seen = ? WHERE Flag = ? AND Name = ?"), tables);
  ASSERT_TRUE(update.bare);
  // The remaining JetAs belongs to ? + 1, whose result can only be converted inside the statement.
  // That parameter's own type is therefore empty in the list below.
  EXPECT_EQ(update.bare->sql.count(QLatin1String("JetAs(")), 1) << update.bare->sql.toStdString();
  EXPECT_EQ(update.bare->types, (Types{std::nullopt, dbDate, dbBoolean, std::nullopt}));

  // Without any conversion to leave out, there is no second text.
  EXPECT_FALSE(detail::translateTypedJetSql(QStringLiteral("SELECT * FROM Places WHERE Name = ?"), tables).bare);
  sqlite3_close(db);
}

// The bare text serves only values that the conversion would hand back unchanged: for every
// value and column type that boundAsStored accepts, JetAs(value, type) is the bound value.
TEST_F(JetSqlTypingTest, ValuesBoundAsStoredPassTheConversionUnchanged) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  detail::registerJetFunctions(db);
  const QVariant values[] = {QVariant(), true, false, 0, 1, 2, -40000, qlonglong(1) << 40, 3.5f, 2.25,
                             std::numeric_limits<double>::quiet_NaN(),
                             QDateTime(QDate(2014, 5, 1), QTime(22, 30, 15), Qt::UTC), QDate(1899, 12, 30),
                             QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(),
                             QStringLiteral("12"), QStringLiteral("2014-05-01 10:00:00")};
  // Counts the accepted pairs, so that the loop can't pass by skipping everything.
  int accepted = 0;
  for (const DataType type : {dbBoolean, dbByte, dbInteger, dbLong, dbSingle, dbDouble, dbDate}) {
    for (const QVariant& value : values) {
      if (!detail::boundAsStored(value, type)) continue;
      ++accepted;
      SCOPED_TRACE(QStringLiteral("%1 as type %2").arg(value.toString()).arg(int(type)).toStdString());
      sqlite3_stmt* statement = nullptr;
      // ?1 appears twice, so a single bound value comes back converted in column 0 and as it was
      // bound in column 1.
      ASSERT_EQ(sqlite3_prepare_v2(db, QStringLiteral("SELECT JetAs(?1, %1), ?1").arg(int(type)).toUtf8().constData(), -1,
                                   &statement, nullptr),
                SQLITE_OK);
      detail::bindValue(statement, 1, value);
      ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW) << sqlite3_errmsg(db);
      // Compared before the texts are read, because sqlite3_column_text may convert the value and
      // the type is undefined after that. The texts alone would not tell the number 1 from the
      // text '1'.
      EXPECT_EQ(sqlite3_column_type(statement, 0), sqlite3_column_type(statement, 1));
      const auto text = [&](int column) {
        const auto* chars = sqlite3_column_text(statement, column);
        // A Null column gives a null pointer, from which no std::string may be built.
        return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string("<null>");
      };
      EXPECT_EQ(text(0), text(1));
      sqlite3_finalize(statement);
    }
  }
  // 54 of the 119 pairs (17 values, 7 types). The number has to be adjusted when a value or type
  // is added, or when boundAsStored accepts more or less.
  EXPECT_EQ(accepted, 54);
  // Samples that must take the converting way: a fraction for a whole-number column, a number
  // other than a stored truth value, a text for a number and an invalid date.
  EXPECT_FALSE(detail::boundAsStored(2.25, dbLong));
  EXPECT_FALSE(detail::boundAsStored(2, dbBoolean));
  EXPECT_FALSE(detail::boundAsStored(QStringLiteral("12"), dbLong));
  EXPECT_FALSE(detail::boundAsStored(QDateTime(), dbDate));
  sqlite3_close(db);
}

// One statement text serves values in their stored form and values that need converting, in
// any order.
TEST_F(JetSqlTypingTest, ExecuteConvertsOnlyTheValuesThatNeedIt) {
  // All calls share this text, so a run with converted values must not affect the next run with
  // stored ones, nor the other way round.
  const QString insert = QStringLiteral("INSERT INTO Places (ID, NodeTyp, Seen, Flag) VALUES (?, ?, ?, ?)");
  const QDateTime seen(QDate(2014, 5, 1), QTime(22, 30), Qt::UTC);
  db_.Execute(insert, {1, 7, seen, true});
  // Every value here needs converting: texts for ID, NodeTyp and Seen, and -1 for the Boolean.
  db_.Execute(insert, {QStringLiteral("2"), QStringLiteral(" 8 "), QStringLiteral("2014-05-01 22:30:00"), -1});
  db_.Execute(insert, {3, 9, seen, false});
  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(value(QStringLiteral("NodeTyp"), id).toInt(), 6 + id);
    EXPECT_EQ(value(QStringLiteral("Seen"), id).toDateTime(), seen);
    EXPECT_EQ(value(QStringLiteral("Flag"), id).toBool(), id != 3);
  }
  // A failed conversion must leave no row behind, and the same statement must work again right
  // after it. The count below finds row 5 alone.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(insert, {4, QStringLiteral("x"), seen, true}); }), errTypeConversion);
  db_.Execute(insert, {5, 10, seen, true});
  EXPECT_EQ(count(QStringLiteral("ID >= 4")), 1);
  // A query is refused however its values are given.
  const QString select = QStringLiteral("SELECT * FROM Places WHERE Seen = ?");
  // The stored form is passed twice to cover a repeated run, then a text that would need
  // converting.
  for (const QVariant& when : {QVariant(seen), QVariant(seen), QVariant(QStringLiteral("2014-05-01"))}) {
    EXPECT_EQ(errorNumberOf([&] { db_.Execute(select, {when}); }), errCannotExecuteSelect);
  }
}

}  // namespace
}  // namespace korvian::dao
