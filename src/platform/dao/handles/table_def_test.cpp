/*
 * Exercises table definitions against a real database file: building one from fields and appending
 * it, reading it back, renaming columns, and changing the schema through SQL. The fixture gives
 * each test a new empty file, and a definition reaches that file when it is appended to
 * TableDefs(). Checks are then made on definitions fetched again from the database, so they test
 * what was stored and not the object that was built. Expected failures are compared by the error
 * number that errorNumberOf returns, 0 meaning that nothing was raised.
 */
#include "platform/dao/testing/dao_test_fixture.h"

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

// googletest runs SetUp before each test on a new fixture object, so tables left by one test
// cannot disturb the next.
class TableDefTest : public testing::DaoTest {
 protected:
  void SetUp() override { db_ = DBEngine::instance().CreateDatabase(path("t.mdb")); }
  Database db_;
};

// The name differs from the stored one only in case, so the append must collide. The stored table
// keeps its four columns and its row, not the single column Other of the refused definition.
TEST_F(TableDefTest, AppendingAnExistingTableFailsAndLeavesIt) {
  makeNodes(db_);
  addNode(db_, 1, QStringLiteral("a"), 1, 1);
  TableDef again = db_.CreateTableDef(QStringLiteral("NODES"));
  again.Fields().Append(again.CreateField(QStringLiteral("Other"), dbLong));
  EXPECT_EQ(errorNumberOf([&] { db_.TableDefs().Append(again); }), errTableExists);
  TableDef stored = db_.TableDefs(QStringLiteral("Nodes"));
  EXPECT_EQ(stored.Fields().Count(), 4);
  EXPECT_EQ(stored.RecordCount(), 1);
}

TEST_F(TableDefTest, FieldsAndIndexesReadBackAsDefined) {
  makeNodes(db_, QStringLiteral("Nodes_01"));
  makeNodes(db_, QStringLiteral("Nodes_02"));  // same index names in another table
  TableDef streets = db_.CreateTableDef(QStringLiteral("Streets"));
  Field id = streets.CreateField(QStringLiteral("StreetID"), dbLong);
  // The attribute is set before the field joins the definition, and the definition is appended
  // last, so the file gets the finished field.
  id.setAttributes(dbAutoIncrField);
  streets.Fields().Append(id);
  Field name = streets.CreateField(QStringLiteral("Name"), dbText);
  name.setAllowZeroLength(true);
  streets.Fields().Append(name);
  streets.Fields().Append(streets.CreateField(QStringLiteral("Level"), dbByte));
  db_.TableDefs().Append(streets);

  TableDefCollection tables = db_.TableDefs();
  // Two Nodes tables and Streets.
  EXPECT_EQ(tables.Count(), 3);
  // Lookup ignores case, while Name() gives back the spelling used at creation.
  TableDef nodes = tables(QStringLiteral("nodes_02"));
  EXPECT_EQ(nodes.Name(), QStringLiteral("Nodes_02"));
  EXPECT_EQ(nodes.Attributes(), 0);
  EXPECT_EQ(nodes.Fields()(QStringLiteral("Name")).Size(), 100);
  EXPECT_EQ(nodes.Fields()(QStringLiteral("Name")).Type(), dbText);
  EXPECT_FALSE(nodes.Fields()(QStringLiteral("Name")).AllowZeroLength());
  EXPECT_EQ(nodes.Fields()(QStringLiteral("NodeID")).Type(), dbDouble);
  EXPECT_EQ(nodes.Fields()(QStringLiteral("Lat")).OrdinalPosition(), 3);
  IndexCollection indexes = nodes.Indexes();
  // ASSERT stops the test here, because the lookups below make no sense with other indexes.
  ASSERT_EQ(indexes.Count(), 3);
  EXPECT_TRUE(indexes(QStringLiteral("NodeID")).Primary());
  EXPECT_FALSE(indexes(QStringLiteral("Name")).Unique());
  // List equality also checks the order of the index fields: Lon sorts before Lat.
  EXPECT_EQ(indexes(QStringLiteral("SortName")).FieldNames(), (QStringList{QStringLiteral("Lon"), QStringLiteral("Lat")}));

  TableDef stored = db_.TableDefs(QStringLiteral("Streets"));
  // Masked, so other attribute bits on the field do not matter.
  EXPECT_EQ(stored.Fields()(QStringLiteral("StreetID")).Attributes() & dbAutoIncrField, dbAutoIncrField);
  // No size was given for this text field; 255 is the default it reads back with.
  EXPECT_EQ(stored.Fields()(QStringLiteral("Name")).Size(), 255);
  EXPECT_TRUE(stored.Fields()(QStringLiteral("Name")).AllowZeroLength());
  EXPECT_EQ(stored.Fields()(QStringLiteral("Level")).Type(), dbByte);
  EXPECT_TRUE(stored.DateCreated().isValid());
  // A minute of tolerance in either direction between the stored creation time and the clock.
  EXPECT_LE(qAbs(stored.DateCreated().secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(TableDefTest, PrimaryKeyRefusesNullAndDuplicates) {
  makeNodes(db_);
  EXPECT_EQ(errorNumberOf([&] { addNode(db_, 1, QStringLiteral("a"), 1, 1); }), 0);
  EXPECT_EQ(errorNumberOf([&] { addNode(db_, 1, QStringLiteral("b"), 1, 1); }), errDuplicateKey);
  // The statement leaves out NodeID, so the primary key would be Null.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("INSERT INTO Nodes (Name) VALUES ('c')")); }), errNullInKey);
}

TEST_F(TableDefTest, InvalidNamesAreRefused) {
  // One name per rule: a dot, a closing bracket, a leading space, the empty name, and 65
  // characters, which is too long.
  for (const QString& bad : {QStringLiteral("a.b"), QStringLiteral("x]"), QStringLiteral(" lead"), QString(),
                             QString(65, QLatin1Char('n'))}) {
    TableDef td = db_.CreateTableDef(bad);
    td.Fields().Append(td.CreateField(QStringLiteral("F"), dbLong));
    // The name is judged at the append; creating the definition under a bad name raises nothing.
    EXPECT_EQ(errorNumberOf([&] { db_.TableDefs().Append(td); }), errInvalidName) << bad.toStdString();
  }
  // Names from data with quotes or dashes are fine.
  TableDef dated = db_.CreateTableDef(QStringLiteral("2013-08-03 \"x\""));
  dated.Fields().Append(dated.CreateField(QStringLiteral("Text (German)"), dbText));
  db_.TableDefs().Append(dated);
  EXPECT_TRUE(db_.TableDefs().Contains(QStringLiteral("2013-08-03 \"x\"")));
}

TEST_F(TableDefTest, ColumnsAreRenamedThroughTheDefinition) {
  makeNodes(db_);
  addNode(db_, 1, QStringLiteral("a"), 7, 1);
  TableDef td = db_.TableDefs(QStringLiteral("Nodes"));
  // The definition comes from the database, so the rename goes straight to the file without
  // another append.
  td.Fields()(QStringLiteral("Lon")).setName(QStringLiteral("Longitude"));
  // Lat cannot take the name of its sibling column Name.
  EXPECT_EQ(errorNumberOf([&] { td.Fields()(QStringLiteral("Lat")).setName(QStringLiteral("Name")); }),
            errFieldDefinedTwice);
  EXPECT_EQ(errorNumberOf([&] { td.Fields()(QStringLiteral("Gone")); }), errItemNotFound);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  // The value 7 written under Lon is found under the new column name, so renaming keeps the data.
  EXPECT_EQ(rs.Fields(QStringLiteral("Longitude")).toInt(), 7);
}

TEST_F(TableDefTest, SchemaStatementsOfTheEngine) {
  db_.Execute(QStringLiteral("CREATE TABLE Tracks (ID COUNTER, TDate DATETIME, Bemerkung TEXT, Info LONG)"));
  // ID is left out and filled by the counter, which starts at 1.
  db_.Execute(QStringLiteral("INSERT INTO Tracks (TDate, Bemerkung) VALUES (#2013-08-03#, 'Titel')"));
  db_.Execute(QStringLiteral("ALTER TABLE Tracks ADD COLUMN TimeZone LONG"));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("ALTER TABLE Tracks ADD COLUMN TimeZone LONG")); }),
            errFieldExists);
  db_.Execute(QStringLiteral("ALTER TABLE Tracks DROP COLUMN Info"));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("ALTER TABLE Tracks DROP COLUMN Info")); }), errNoSuchField);
  // Changing the type converts the rows already there: the date comes back below as the text
  // 2013-08-03.
  db_.Execute(QStringLiteral("ALTER TABLE Tracks ALTER COLUMN TDate TEXT"));
  TableDef tracks = db_.TableDefs(QStringLiteral("Tracks"));
  EXPECT_EQ(tracks.Fields()(QStringLiteral("TDate")).Type(), dbText);
  // Four columns at creation, plus TimeZone, minus Info.
  EXPECT_EQ(tracks.Fields().Count(), 4);
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Tracks]"));
  EXPECT_EQ(rs.Fields(QStringLiteral("TDate")).toString(), QStringLiteral("2013-08-03"));
  EXPECT_EQ(rs.Fields(QStringLiteral("ID")).toInt(), 1);

  makeNodes(db_, QStringLiteral("Cities"));
  db_.Execute(QStringLiteral("CREATE INDEX Lon on Cities (Lon)"));
  EXPECT_TRUE(db_.TableDefs(QStringLiteral("Cities")).Indexes().Contains(QStringLiteral("Lon")));
  // The index name alone collides, although this statement names another column.
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("CREATE INDEX Lon on Cities (Lat)")); }), errIndexExists);
  db_.Execute(QStringLiteral("DROP INDEX Lon On Cities"));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("DROP INDEX TypID On Cities")); }), errItemNotFound);
  db_.Execute(QStringLiteral("DROP TABLE Cities"));
  EXPECT_FALSE(db_.TableDefs().Contains(QStringLiteral("Cities")));
  EXPECT_EQ(errorNumberOf([&] { db_.Execute(QStringLiteral("DROP TABLE Cities")); }), errTableNotExists);
}

}  // namespace
}  // namespace korvian::dao
