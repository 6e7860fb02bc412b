/*
 * Checks that Memo fields keep long text, Null and empty text apart, and their type through each
 * way of writing: recordset edits, SQL with parameters, SQL table definitions and compaction. Each
 * test starts from a new Notes table with a limited Text field beside the Memo field. Most values
 * are read back through a separate query, so that they come from the table and not from the
 * recordset that wrote them.
 */
#include "platform/dao/testing/dao_test_fixture.h"

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

// A long text with umlauts and ß, different for each seed.
QString longGermanText(int length, QChar seed) {
  // Whole patterns are appended until the length is reached, then the excess is cut. The pattern
  // has 27 characters, so 20000 takes 741 repeats (20007) and loses 7. The seed is the 27th
  // character: texts of up to 26 are the same for every seed.
  QString text;
  const QString pattern = QStringLiteral("Grüße aus Übersee, Straße ") + seed;
  while (text.size() < length) text += pattern;
  return text.left(length);
}

class MemoFieldTest : public testing::DaoTest {
 protected:
  // Notes(ID Long primary, Short Text(255), Body Memo with "" allowed).
  void SetUp() override {
    db_ = DBEngine::instance().CreateDatabase(path("memo.mdb"));
    TableDef td = db_.CreateTableDef(QStringLiteral("Notes"));
    td.AppendField(QStringLiteral("ID"), dbLong);
    td.AppendField(QStringLiteral("Short"), dbText);
    // Built by hand instead of with AppendField because zero length must be allowed before the
    // field is appended.
    Field body = td.CreateField(QStringLiteral("Body"), dbMemo);
    body.setAllowZeroLength(true);
    td.Fields().Append(body);
    td.AppendIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("ID")}, true);
    db_.TableDefs().Append(td);
  }

  // Expects the row to exist: Eof is not checked. ID is the primary key, so no second row can
  // match.
  QVariant bodyOf(Database& db, int id) {
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Body FROM Notes WHERE ID=?"), dbOpenForwardOnly,
                                    0, {id});
    return rs.Fields(QStringLiteral("Body")).Value();
  }

  Database db_;
};

TEST_F(MemoFieldTest, DefinitionReadsBackAsMemo) {
  // Reopening makes the definition come from the file.
  db_.Close();
  db_ = DBEngine::instance().OpenDatabase(path("memo.mdb"));
  const Field body = db_.TableDefs(QStringLiteral("Notes")).Fields()(QStringLiteral("Body"));
  EXPECT_EQ(body.Type(), dbMemo);
  EXPECT_EQ(body.Size(), 0);
  // Masked, because other attribute bits may be set as well.
  EXPECT_EQ(body.Attributes() & dbVariableField, dbVariableField);
  EXPECT_TRUE(body.AllowZeroLength());
}

TEST_F(MemoFieldTest, LongTextThroughAddNewAndEdit) {
  const QString first = longGermanText(20000, QLatin1Char('a'));
  // Differs from the first text in both seed and length, so a value left over or cut to the old
  // length would show.
  const QString second = longGermanText(20001, QLatin1Char('b'));
  Recordset rs = db_.OpenRecordset(QStringLiteral("Notes"));
  rs.AddNew();
  rs.Fields(QStringLiteral("ID")) = 1;
  rs.Fields(QStringLiteral("Body")) = first;
  rs.Update();
  EXPECT_EQ(bodyOf(db_, 1).toString(), first);

  // Puts the recordset on the only row, which Edit needs as its current record.
  rs.MoveFirst();
  rs.Edit();
  rs.Fields(QStringLiteral("Body")) = second;
  rs.Update();
  EXPECT_EQ(bodyOf(db_, 1).toString(), second);
}

TEST_F(MemoFieldTest, NullStaysApartFromEmptyText) {
  db_.Execute(QStringLiteral("INSERT INTO Notes (ID, Body) VALUES (?, ?)"), {1, QVariant()});
  db_.Execute(QStringLiteral("INSERT INTO Notes (ID, Body) VALUES (?, ?)"), {2, QString(QLatin1String(""))});
  EXPECT_TRUE(bodyOf(db_, 1).isNull());
  EXPECT_FALSE(bodyOf(db_, 2).isNull());
  // QString compares null and empty as equal, so this line alone could not tell the two rows
  // apart; the isNull checks above do.
  EXPECT_EQ(bodyOf(db_, 2).toString(), QString());
}

TEST_F(MemoFieldTest, LongTextThroughExecuteAndSqlDefinition) {
  db_.Execute(QStringLiteral("CREATE TABLE Texts (ID LONG, Body MEMO, Other LONGTEXT)"));
  EXPECT_EQ(db_.TableDefs(QStringLiteral("Texts")).Fields()(QStringLiteral("Other")).Type(), dbMemo);
  const QString text = longGermanText(20000, QLatin1Char('c'));
  db_.Execute(QStringLiteral("INSERT INTO Texts (ID, Body) VALUES (?, ?)"), {7, text});
  db_.Execute(QStringLiteral("UPDATE Texts SET Other=Body WHERE ID=?"), {7});
  // The pattern is in capitals while the text begins "Grüße aus", so the match must ignore case
  // for ü as well.
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT Body, Other FROM Texts WHERE Body LIKE 'GRÜßE AUS*'"),
                                   dbOpenForwardOnly);
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields(QStringLiteral("Body")).Value().toString(), text);
  EXPECT_EQ(rs.Fields(QStringLiteral("Other")).Value().toString(), text);
}

TEST_F(MemoFieldTest, TextColumnStillRefuses256Characters) {
  Recordset rs = db_.OpenRecordset(QStringLiteral("Notes"));
  rs.AddNew();
  // The refusal comes at the assignment and leaves AddNew in progress, so 255 characters can be
  // assigned next. Update is never called: this half tests the assignments alone.
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(QStringLiteral("Short")) = QString(256, QLatin1Char('x')); }),
            errTextTooLong);
  rs.Fields(QStringLiteral("Short")) = QString(255, QLatin1Char('x'));
  rs.Fields(QStringLiteral("Body")) = QString(256, QLatin1Char('x'));
  EXPECT_EQ(errorNumberOf([&] {
              db_.Execute(QStringLiteral("INSERT INTO Notes (ID, Short) VALUES (?, ?)"), {2, QString(256, QLatin1Char('x'))});
            }),
            errTextTooLong);
  // The same 256 characters that Short refused must go into Body; an error raised here fails the
  // test.
  db_.Execute(QStringLiteral("INSERT INTO Notes (ID, Body) VALUES (?, ?)"), {3, QString(256, QLatin1Char('x'))});
}

TEST_F(MemoFieldTest, MemoSurvivesCompaction) {
  const QString text = longGermanText(20000, QLatin1Char('d'));
  db_.Execute(QStringLiteral("INSERT INTO Notes (ID, Body) VALUES (?, ?)"), {1, text});
  db_.Close();
  DBEngine::instance().CompactDatabase(path("memo.mdb"), path("compact.mdb"));
  Database copy = DBEngine::instance().OpenDatabase(path("compact.mdb"));
  EXPECT_EQ(copy.TableDefs(QStringLiteral("Notes")).Fields()(QStringLiteral("Body")).Type(), dbMemo);
  EXPECT_EQ(bodyOf(copy, 1).toString(), text);
}

}  // namespace
}  // namespace korvian::dao
