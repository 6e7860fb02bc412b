/*
 * Runs table, dynaset, snapshot and forward-only recordsets against a database that SetUp creates
 * anew for the running test. Rows enter through addNode, SQL or AddNew and Update, and are often
 * read back through a second recordset, so that the stored value is checked and not just the edit
 * buffer. Refused calls go through errorNumberOf, which runs a lambda and yields the number of the
 * error it raised, or 0 when there was none. Tests on Nodes find the table ready, while tests on
 * Streets must call makeStreets first.
 */
#include "platform/dao/testing/dao_test_fixture.h"

namespace korvian::dao {
namespace {

using testing::errorNumberOf;

class RecordsetTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    db_ = DBEngine::instance().CreateDatabase(path("r.mdb"));
    makeNodes(db_);
  }

  // Streets(StreetID counter primary, Name Text 255 allowing "", PLZ Text 5)
  void makeStreets() {
    TableDef td = db_.CreateTableDef(QStringLiteral("Streets"));
    Field id = td.CreateField(QStringLiteral("StreetID"), dbLong);
    // The counter attribute is accepted only on a field that is already dbLong, so the type has to
    // be given to CreateField beforehand.
    id.setAttributes(dbAutoIncrField);
    td.Fields().Append(id);
    Field name = td.CreateField(QStringLiteral("Name"), dbText);
    // Text columns refuse "" by default. Name accepts it and PLZ does not, and the tests on empty
    // text rely on that contrast.
    name.setAllowZeroLength(true);
    td.Fields().Append(name);
    td.Fields().Append(td.CreateField(QStringLiteral("PLZ"), dbText, 5));
    td.Fields().Append(td.CreateField(QStringLiteral("Small"), dbInteger));
    td.Fields().Append(td.CreateField(QStringLiteral("Seen"), dbDate));
    td.Fields().Append(td.CreateField(QStringLiteral("Flag"), dbBoolean));
    Index pk = td.CreateIndex(QStringLiteral("StreetID"));
    pk.Fields().Append(pk.CreateField(QStringLiteral("StreetID")));
    pk.setPrimary(true);
    td.Indexes().Append(pk);
    // Up to here the definition lives in memory only; this call creates the table with its columns
    // and primary key together.
    db_.TableDefs().Append(td);
  }

  // Starts at the current record, not at the first, so it can list what follows a Seek. It leaves
  // the recordset at Eof, and the caller must reposition it before reading a field again.
  QList<double> idsInOrder(Recordset& rs) {
    QList<double> ids;
    for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(QStringLiteral("NodeID")).toDouble();
    return ids;
  }

  Database db_;
};

TEST_F(RecordsetTest, AutoIncrementIsReadableBeforeUpdateAndNeverReused) {
  makeStreets();
  Recordset rs = db_.OpenRecordset(QStringLiteral("Streets"));
  // The counter is drawn by AddNew itself, so the new key can be read, and stored in related rows,
  // before the record is saved.
  rs.AddNew();
  EXPECT_EQ(rs.Fields(QStringLiteral("StreetID")).toInt(), 1);
  rs.Fields(QStringLiteral("Name")) = QStringLiteral("A");
  rs.Update();
  rs.AddNew();
  EXPECT_EQ(rs.Fields(QStringLiteral("StreetID")).toInt(), 2);
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(QStringLiteral("StreetID")) = 7; }), errFieldNotUpdatable);
  rs.Update();
  // Deletes the highest number on purpose: a counter computed as the largest stored key plus one
  // would hand out 2 again, while 3 is expected.
  db_.Execute(QStringLiteral("DELETE * FROM Streets WHERE StreetID=2"));
  rs.AddNew();
  EXPECT_EQ(rs.Fields(QStringLiteral("StreetID")).toInt(), 3);
  rs.CancelUpdate();
  // A counter set by SQL does not reuse the deleted number either.
  db_.Execute(QStringLiteral("INSERT INTO Streets (Name) VALUES ('B')"));
  // Only a lower bound is checked, because the cancelled AddNew had already drawn 3: the SQL row
  // may get 3 or a later number, but not 2.
  EXPECT_GE(db_.OpenRecordset(QStringLiteral("SELECT max(StreetID) AS M FROM Streets")).Fields(0).toInt(), 3);
}

TEST_F(RecordsetTest, TwoAddNewsBeforeEitherUpdateGetDistinctCounters) {
  makeStreets();
  Recordset first = db_.OpenRecordset(QStringLiteral("Streets"));
  Recordset second = db_.OpenRecordset(QStringLiteral("Streets"));
  first.AddNew();
  second.AddNew();
  EXPECT_NE(first.Fields(QStringLiteral("StreetID")).toInt(), second.Fields(QStringLiteral("StreetID")).toInt());
  // Saves in the opposite order to the AddNew calls, so the row with the later counter is stored
  // first. Both must be accepted, and the count read through first includes the row added through
  // second.
  second.Update();
  first.Update();
  EXPECT_EQ(first.RecordCount(), 2);
}

TEST_F(RecordsetTest, NullStaysDistinctFromEmptyText) {
  makeStreets();
  Recordset rs = db_.OpenRecordset(QStringLiteral("Streets"));
  rs.AddNew();
  // QString(QLatin1String("")) is empty but not null, unlike QString(). That difference is what
  // keeps this row's Name from being stored as Null.
  rs.Fields(QStringLiteral("Name")) = QString(QLatin1String(""));
  rs.Update();
  // A record saved with no assignment leaves Name and PLZ Null.
  rs.AddNew();
  rs.Update();
  Recordset read = db_.OpenRecordset(QStringLiteral("SELECT * FROM Streets ORDER BY StreetID"), dbOpenForwardOnly);
  EXPECT_FALSE(read.Fields(QStringLiteral("Name")).IsNull());
  // Qt treats a null and an empty QString as equal, so this line cannot tell the two apart; the
  // IsNull check above it does.
  EXPECT_EQ(read.Fields(QStringLiteral("Name")).toString(), QString());
  read.MoveNext();
  EXPECT_TRUE(read.Fields(QStringLiteral("Name")).IsNull());
  EXPECT_TRUE(read.Fields(QStringLiteral("PLZ")).IsNull());
}

TEST_F(RecordsetTest, AssignmentChecksTheValueAtOnce) {
  makeStreets();
  Recordset rs = db_.OpenRecordset(QStringLiteral("Streets"));
  rs.AddNew();
  struct Case {
    const char* field;
    QVariant value;
    int error;
  };
  // The cases share one AddNew, so a refused assignment must leave the edit going for the next.
  // Order matters for Small: 32767 is accepted first and then overwritten by 2.5, which is the
  // value read after the loop. The limits are tried from both sides, such as 255 characters
  // accepted and 256 refused for Name.
  const Case cases[] = {
      {"PLZ", QStringLiteral("123456"), errTextTooLong},
      {"PLZ", QString(QLatin1String("")), errZeroLength},
      {"Name", QString(256, QLatin1Char('x')), errTextTooLong},
      {"Small", 40000, errOverflow},
      {"Small", -32769, errOverflow},
      {"Small", QStringLiteral("abc"), errTypeConversion},
      {"Seen", QStringLiteral("not a date"), errTypeConversion},
      {"PLZ", QStringLiteral("12345"), 0},
      {"Small", 32767, 0},
      {"Small", 2.5, 0},
      {"Name", QString(255, QLatin1Char('x')), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumberOf([&] { rs.Fields(QString::fromLatin1(c.field)) = c.value; }), c.error)
        << c.field << " = " << c.value.toString().toStdString();
  }
  EXPECT_EQ(rs.Fields(QStringLiteral("Small")).toInt(), 2);  // half to even
  // An unknown field name fails at the lookup itself, without any read or assignment.
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(QStringLiteral("Nothing")); }), errItemNotFound);
}

TEST_F(RecordsetTest, DatesAndBooleansComeBackTyped) {
  makeStreets();
  const QDateTime when(QDate(2013, 8, 3), QTime(14, 5, 6));
  Recordset rs = db_.OpenRecordset(QStringLiteral("Streets"));
  rs.AddNew();
  rs.Fields(QStringLiteral("Seen")) = when;
  rs.Fields(QStringLiteral("Flag")) = true;
  rs.Update();
  Recordset read = db_.OpenRecordset(QStringLiteral("Streets"));
  // Both sides are QVariants, so a date handed back as text would not pass.
  EXPECT_EQ(read.Fields(QStringLiteral("Seen")).Value(), QVariant(when));
  EXPECT_EQ(read.Fields(QStringLiteral("Flag")).Value(), QVariant(true));
}

TEST_F(RecordsetTest, EditUpdateAndDeleteWorkOnTheCurrentRecord) {
  addNode(db_, 1, QStringLiteral("A"), 1, 1);
  addNode(db_, 2, QStringLiteral("B"), 2, 2);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  // A field of the current record can be read at any time but assigned only between Edit or AddNew
  // and Update.
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(QStringLiteral("Name")) = QStringLiteral("x"); }), errUpdateWithoutEdit);
  rs.Edit();
  rs.Fields(QStringLiteral("Name")) = QStringLiteral("Changed");
  rs.Update();
  EXPECT_EQ(rs.Fields(QStringLiteral("Name")).toString(), QStringLiteral("Changed"));
  // Delete leaves the recordset without a current record but keeps its place: reading fails until
  // MoveNext, which then lands on node 2, the row after the deleted one.
  rs.Delete();
  EXPECT_EQ(errorNumberOf([&] { rs.Fields(QStringLiteral("Name")).Value(); }), errNoCurrentRecord);
  rs.MoveNext();
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 2.0);
  EXPECT_EQ(rs.RecordCount(), 1);
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // The move from the last row to Eof is allowed; one more move from Eof is an error.
  EXPECT_EQ(errorNumberOf([&] { rs.MoveNext(); }), errNoCurrentRecord);
}

TEST_F(RecordsetTest, DuplicateKeyIsRefusedAndTheRecordStaysInAddNew) {
  addNode(db_, 1, QStringLiteral("A"), 1, 1);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  rs.AddNew();
  rs.Fields(QStringLiteral("NodeID")) = 1.0;
  // The failed Update keeps the edit buffer and the add mode, so the caller can correct just the
  // key and save again without a new AddNew.
  EXPECT_EQ(errorNumberOf([&] { rs.Update(); }), errDuplicateKey);
  EXPECT_EQ(rs.EditMode(), dbEditAdd);
  rs.Fields(QStringLiteral("NodeID")) = 5.0;
  rs.Update();
  EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(RecordsetTest, SeekWithAPartialKeyThenWalksInIndexOrder) {
  addNode(db_, 1, QStringLiteral("a"), 5, 30);
  addNode(db_, 2, QStringLiteral("b"), 5, 10);
  addNode(db_, 3, QStringLiteral("c"), 4, 99);
  addNode(db_, 4, QStringLiteral("d"), 6, 1);
  addNode(db_, 5, QStringLiteral("e"), 5, 20);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  // SortName orders by the last two arguments of addNode. In index order the rows are (4,99),
  // (5,10), (5,20), (5,30), (6,1), which are nodes 3, 2, 5, 1, 4.
  rs.setIndex(QStringLiteral("SortName"));
  // A key with fewer values than the index has columns matches on the leading column and stops at
  // its first row, (5,10). Seek positions and does not filter, so the walk runs past the fives to
  // node 4.
  rs.Seek(QStringLiteral("="), {5});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(idsInOrder(rs), (QList<double>{2, 5, 1, 4}));
  // No row has (5,15), so ">=" takes the next one in index order, (5,20), which is node 5.
  rs.Seek(QStringLiteral(">="), {5, 15});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 5.0);
  rs.Seek(QStringLiteral("="), {7});
  EXPECT_TRUE(rs.NoMatch());
  // The last row is (6,1), so nothing lies at or after (6,2).
  rs.Seek(QStringLiteral(">="), {6, 2});
  EXPECT_TRUE(rs.NoMatch());
}

TEST_F(RecordsetTest, SeekBeforeAndAfterACompositeKey) {
  // The rows of a way in index order: (WayID, TypNr).
  addNode(db_, 11, QStringLiteral("p"), 100, 3);
  addNode(db_, 12, QStringLiteral("q"), 100, 7);
  addNode(db_, 13, QStringLiteral("r"), 100, 9);
  addNode(db_, 21, QStringLiteral("s"), 200, 1);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("SortName"));
  struct Case {
    const char* op;
    int lon;
    int lat;
    // Zero can stand for no match because no row of this test has NodeID 0.
    double expected;  // 0: no match
  };
  // Both columns are compared as one key, so a seek can cross from one way to the next: ">"
  // (100,9) gives (200,1), node 21, and "<" (200,1) gives (100,9), node 13. "<" takes the nearest
  // lower row, not the first: below (100,7) that is (100,3), node 11.
  const Case cases[] = {{"<", 100, 7, 11}, {">", 100, 7, 13}, {"<=", 100, 7, 12}, {">=", 100, 8, 13},
                        {"<", 100, 3, 0},  {">", 100, 9, 21}, {">", 200, 1, 0},   {"<", 200, 1, 13}};
  for (const Case& c : cases) {
    rs.Seek(QString::fromLatin1(c.op), {c.lon, c.lat});
    if (c.expected == 0) {
      EXPECT_TRUE(rs.NoMatch()) << c.op << c.lon << "," << c.lat;
    } else {
      ASSERT_FALSE(rs.NoMatch()) << c.op << c.lon << "," << c.lat;
      EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), c.expected) << c.op << c.lon << "," << c.lat;
    }
  }
  // After a "<" seek the walk goes on forward in index order.
  rs.Seek(QStringLiteral("<"), {100, 9});
  // The seek below (100,9) landed on (100,7), node 12. One step forward gives 13, and two steps
  // back pass 12 again and reach 11.
  rs.MoveNext();
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 13.0);
  rs.MovePrevious();
  rs.MovePrevious();
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 11.0);
}

TEST_F(RecordsetTest, TextKeysIgnoreCaseBeyondAscii) {
  addNode(db_, 1, QStringLiteral("Müller"), 1, 1);
  addNode(db_, 2, QStringLiteral("Maier"), 2, 2);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("Name"));
  // Folding only ASCII letters would keep ü and Ü apart. The same rule must hold for the index
  // seek, for = in SQL and for Like, or one name would be found by one route and missed by
  // another.
  rs.Seek(QStringLiteral("="), {QStringLiteral("MÜLLER")});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Fields(QStringLiteral("NodeID")).toDouble(), 1.0);
  Recordset query = db_.OpenRecordset(QStringLiteral("SELECT * FROM Nodes WHERE Name='MÜLLER'"), dbOpenForwardOnly);
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.Fields(QStringLiteral("NodeID")).toDouble(), 1.0);
  Recordset like = db_.OpenRecordset(QStringLiteral("SELECT * FROM Nodes WHERE Name Like 'MÜ*'"), dbOpenSnapshot);
  EXPECT_EQ(like.RecordCount(), 1);
}

TEST_F(RecordsetTest, IndexOrderWalksNullsFirstAndStoredOrderWithoutIndex) {
  addNode(db_, 3, QStringLiteral("b"), 1, 1);
  addNode(db_, 1, QVariant(), 1, 2);
  addNode(db_, 2, QStringLiteral("a"), 1, 3);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  // With no index set, rows come in the order they were added: 3, 1, 2.
  EXPECT_EQ(idsInOrder(rs), (QList<double>{3, 1, 2}));
  // Setting the index also returns to the first record; the walk above had left the recordset at
  // Eof.
  rs.setIndex(QStringLiteral("Name"));
  EXPECT_EQ(idsInOrder(rs), (QList<double>{1, 2, 3}));
  rs.MoveLast();
  QList<double> backwards;
  for (; !rs.Bof(); rs.MovePrevious()) backwards << rs.Fields(QStringLiteral("NodeID")).toDouble();
  EXPECT_EQ(backwards, (QList<double>{3, 2, 1}));
  EXPECT_EQ(errorNumberOf([&] { rs.setIndex(QStringLiteral("Nope")); }), errNotAnIndex);
}

TEST_F(RecordsetTest, DynasetOfOneTableIsUpdatableAndAppends) {
  makeStreets();
  db_.Execute(QStringLiteral("INSERT INTO Streets (Name, PLZ) VALUES ('Ring', '9490')"));
  // Text comparison ignores case, so 'ring' finds the stored 'Ring'. With no type argument, this
  // SELECT * over one table opens as a dynaset.
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Streets] WHERE (Name='ring' AND PLZ='9490')"));
  EXPECT_EQ(rs.Type(), dbOpenDynaset);
  ASSERT_FALSE(rs.Eof());
  rs.Edit();
  // After this change the row no longer meets the WHERE clause, and the row added next never does.
  // Both still belong to the open dynaset, which is why RecordCount is 2.
  rs.Fields(QStringLiteral("PLZ")) = QStringLiteral("9495");
  rs.Update();
  rs.AddNew();
  const int newId = rs.Fields(QStringLiteral("StreetID")).toInt();
  rs.Fields(QStringLiteral("Name")) = QStringLiteral("Weg");
  rs.Update();
  EXPECT_EQ(rs.RecordCount(), 2);
  Recordset check = db_.OpenRecordset(QStringLiteral("SELECT PLZ FROM Streets WHERE StreetID=1"), dbOpenForwardOnly);
  EXPECT_EQ(check.Fields(0).toString(), QStringLiteral("9495"));
  EXPECT_EQ(newId, 2);
  // A query that returns only the Name column is not updatable, and Edit reports that at once
  // instead of leaving it to Update.
  Recordset joined = db_.OpenRecordset(QStringLiteral("SELECT Name FROM Streets"));
  EXPECT_FALSE(joined.Updatable());
  EXPECT_EQ(errorNumberOf([&] { joined.Edit(); }), errReadOnly);
}

TEST_F(RecordsetTest, ForwardOnlyReadsAndRefusesToGoBack) {
  addNode(db_, 1, QStringLiteral("a"), 1, 1);
  addNode(db_, 2, QStringLiteral("b"), 2, 2);
  // The value for the ? placeholder comes from the list in the last argument, here NodeID 2.
  Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT Lon, Lat FROM [Nodes] WHERE (NodeID=?)"), dbOpenForwardOnly, 0,
                                   {2});
  ASSERT_FALSE(rs.Eof());
  // Field lookup ignores case, so "lon" finds the column Lon.
  EXPECT_EQ(rs.Fields(QStringLiteral("lon")).Value(), QVariant(2));
  EXPECT_EQ(errorNumberOf([&] { rs.MovePrevious(); }), errOperationNotSupported);
  EXPECT_EQ(errorNumberOf([&] { rs.Edit(); }), errReadOnly);
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
}

TEST_F(RecordsetTest, KindsAndTheirRefusals) {
  addNode(db_, 1, QStringLiteral("a"), 1, 1);
  addNode(db_, 2, QStringLiteral("b"), 2, 2);
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("[Nodes]")).Type(), dbOpenTable);
  EXPECT_EQ(db_.OpenRecordset(QStringLiteral("Nodes"), dbOpenDynaset).RecordCount(), 2);
  EXPECT_EQ(errorNumberOf([&] { db_.OpenRecordset(QStringLiteral("Missing")); }), errTableMissing);
  EXPECT_EQ(errorNumberOf([&] { db_.OpenRecordset(QStringLiteral("SELECT * FROM Missing")); }), errTableMissing);
  // Seek needs an index chosen by setIndex; a freshly opened table recordset has none, even though
  // the table has indexes.
  EXPECT_EQ(errorNumberOf([&] { db_.OpenRecordset(QStringLiteral("Nodes")).Seek(QStringLiteral("="), {1}); }),
            errNoCurrentIndex);
  Recordset snapshot = db_.OpenRecordset(QStringLiteral("SELECT NodeID FROM Nodes ORDER BY NodeID"), dbOpenSnapshot);
  snapshot.MoveLast();
  EXPECT_EQ(snapshot.Fields(0).toDouble(), 2.0);
  EXPECT_EQ(snapshot.RecordCount(), 2);
  // Choosing an index is refused on a snapshot, whose order comes from its ORDER BY.
  EXPECT_EQ(errorNumberOf([&] { snapshot.setIndex(QStringLiteral("Name")); }), errOperationNotSupported);
}

TEST_F(RecordsetTest, ClosingTheDatabaseClosesItsRecordsets) {
  addNode(db_, 1, QStringLiteral("a"), 1, 1);
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  db_.Close();
  // The handle outlives the database and stays callable: it reports itself closed and raises an
  // error on use.
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(errorNumberOf([&] { rs.MoveNext(); }), errObjectInvalid);
  EXPECT_EQ(errorNumberOf([&] { db_.OpenRecordset(QStringLiteral("Nodes")); }), errObjectInvalid);
}

TEST_F(RecordsetTest, AFieldOutlivingItsRecordsetRaises3420) {
  addNode(db_, 1, QStringLiteral("a"), 1, 1);
  // Covers two ways to lose the recordset: here it is destroyed when the lambda returns, while
  // ofClosed below belongs to one that still exists but has been closed.
  const FieldValue ofGone = [&] {
    Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
    return rs.Fields(QStringLiteral("Name"));
  }();
  Recordset rs = db_.OpenRecordset(QStringLiteral("Nodes"));
  FieldValue ofClosed = rs.Fields(QStringLiteral("Name"));
  rs.Close();
  // The cast gives both pointers the same type, which the braced list needs; ofClosed itself stays
  // non-const for the assignment after the loop.
  for (const FieldValue* field : {&ofGone, static_cast<const FieldValue*>(&ofClosed)}) {
    EXPECT_EQ(errorNumberOf([&] { field->Value(); }), errObjectInvalid);
    EXPECT_EQ(errorNumberOf([&] { field->Name(); }), errObjectInvalid);
  }
  EXPECT_EQ(errorNumberOf([&] { ofClosed = QStringLiteral("b"); }), errObjectInvalid);
}

TEST_F(RecordsetTest, RowsReadAheadGiveWayToChangesOfTheSameProcess) {
  for (int i = 1; i <= 5; ++i) addNode(db_, i, QStringLiteral("n%1").arg(i), i, i);
  Recordset walker = db_.OpenRecordset(QStringLiteral("Nodes"));
  walker.setIndex(QStringLiteral("NodeID"));
  // The walker already stands on node 1, so rows it may have fetched in advance are now outdated.
  // The walk must show the new name of node 2, skip the deleted node 3 and reach node 6, added
  // after the walker was opened.
  db_.Execute(QStringLiteral("UPDATE Nodes SET Name='changed' WHERE NodeID=2"));
  db_.Execute(QStringLiteral("DELETE FROM Nodes WHERE NodeID=3"));
  addNode(db_, 6, QStringLiteral("n6"), 6, 6);
  QStringList seen;
  for (walker.MoveNext(); !walker.Eof(); walker.MoveNext()) seen << walker.Fields(QStringLiteral("Name")).toString();
  EXPECT_EQ(seen, (QStringList{QStringLiteral("changed"), QStringLiteral("n4"), QStringLiteral("n5"), QStringLiteral("n6")}));
}

}  // namespace
}  // namespace korvian::dao
