/*
 * Builds databases with MakeTable in a temporary folder and checks what it leaves there: table
 * names, indexes, first rows and the rows the keys refuse. MakeTable takes the part of the schema
 * to build, an open database, an error text and the time to record. Failures while building are
 * looked for in that text, while a refused insert is expected to raise VbError. A test makes its
 * own database first and then probes it with plain SQL, so the tests share no data and can run in
 * any order.
 */
#include "garmin/server/garmin_schema.h"

#include "common/vb/vb_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

// A fixed time in place of the clock lets the InfoDate check compare with a constant.
const QDateTime kToday(QDate(2026, 12, 12), QTime(14, 30), Qt::UTC);

class GarminSchemaTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so two tests can both use GarminCache.tmp
  // without meeting in the same folder.
  dao::Database create(const QString& name) {
    return dao::DBEngine::instance().CreateDatabase(dir_.filePath(name),
                                                    QString::fromLatin1(dao::dbLangGeneral) + QStringLiteral(";PWD=Probe1"));
  }
  // The names come in the collection's own order, so callers sort them or ask with contains().
  static QStringList tables(const dao::Database& db) {
    QStringList names;
    const dao::TableDefCollection defs = db.TableDefs();
    for (int i = 0; i < defs.Count(); ++i) names.append(defs.Item(i).Name());
    return names;
  }
  // Deletes the folder with its databases when the fixture goes, which is after the test's local
  // handles have been destroyed.
  QTemporaryDir dir_;
};

TEST_F(GarminSchemaTest, MapDatabaseHasItsTwelveTablesAndTheBookkeepingRows) {
  dao::Database db = create(QStringLiteral("Alps.mdb"));
  QString lastError;
  MakeTable(SchemaPart::MapDatabase, db, lastError, kToday);
  // A null and an empty QString compare equal, so this holds for either as long as no error text
  // was added.
  EXPECT_EQ(lastError, QString());
  QStringList names = tables(db);
  names.sort();
  QStringList expected{"Info", "SubFiles", "SubTRE", "SubRGN", "SubLBL", "SubNET", "SubNOD",
                       "States", "Region", "Cities", "InfoDB", "Licence"};
  expected.sort();
  EXPECT_EQ(names, expected);
  EXPECT_EQ(db.TableDefs(QStringLiteral("InfoDB")).RecordCount(), 1);
  EXPECT_EQ(db.TableDefs(QStringLiteral("Licence")).RecordCount(), 1);
  dao::Recordset row = db.OpenRecordset(QStringLiteral("SELECT * FROM InfoDB"), dao::dbOpenForwardOnly);
  EXPECT_EQ(row.Fields("Version").toString(), QStringLiteral("0.9"));
  EXPECT_EQ(row.Fields("Function").toString(), QStringLiteral("GarminFiles"));
  EXPECT_EQ(row.Fields("Status").toString(), QStringLiteral("Create"));
  EXPECT_EQ(row.Fields("InfoDate").Value().toDateTime().date(), kToday.date());
  // Null and empty text both read as an empty QString, so the equality check below cannot tell
  // them apart. This line pins that Note holds a real empty text.
  EXPECT_FALSE(row.Fields("Note").IsNull());
  EXPECT_EQ(row.Fields("Note").toString(), QString());
  // The index names the map window seeks on.
  EXPECT_TRUE(db.TableDefs(QStringLiteral("Region")).Indexes()(QStringLiteral("RegionID")).Primary());
  EXPECT_FALSE(db.TableDefs(QStringLiteral("States")).Indexes()(QStringLiteral("StateID")).Primary());
}

TEST_F(GarminSchemaTest, PlaceKeysRefuseWhatTheyMust) {
  dao::Database db = create(QStringLiteral("Keys.mdb"));
  QString lastError;
  MakeTable(SchemaPart::MapDatabase, db, lastError, kToday);
  db.Execute(QStringLiteral("INSERT INTO States (Name) VALUES (?)"), {QStringLiteral("Liechtenstein")});
  // EXPECT_THROW cannot look at the error number, hence the try block. The two names differ only
  // in case, so the key on Name has to compare without regard to case.
  try {
    db.Execute(QStringLiteral("INSERT INTO States (Name) VALUES (?)"), {QStringLiteral("LIECHTENSTEIN")});
    ADD_FAILURE() << "a second state of the same name was stored";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), dao::errDuplicateKey);
  }
  // The same name may occur twice: Vaduz is stored for points 1 and 2 of subdivision 1. Schaan is
  // refused although its name is new, because SubFile, SubID and PointID repeat the second row.
  const QString city = QStringLiteral("INSERT INTO Cities (Name, SubFile, SubID, PointID) VALUES (?, ?, ?, ?)");
  db.Execute(city, {QStringLiteral("Vaduz"), QStringLiteral("00000001"), 1, 1});
  db.Execute(city, {QStringLiteral("Vaduz"), QStringLiteral("00000001"), 1, 2});
  EXPECT_THROW(db.Execute(city, {QStringLiteral("Schaan"), QStringLiteral("00000001"), 1, 2}), VbError);
}

TEST_F(GarminSchemaTest, CacheDatabaseHas85TablesWithTwoDigitLevels) {
  dao::Database db = create(QStringLiteral("GarminCache.tmp"));
  QString lastError;
  MakeTable(SchemaPart::CacheDatabase, db, lastError, kToday);
  EXPECT_EQ(lastError, QString());
  const QStringList names = tables(db);
  EXPECT_EQ(names.size(), 85);
  // Five prefixes with levels 0 to 15 make 80 of the 85 tables. Level 16 must be missing, which
  // pins the upper end of the range.
  for (const char* prefix : {"Nodes_", "Paths_", "Buildings_", "Streets_", "POIData_"}) {
    for (int level = 0; level < 16; ++level) EXPECT_TRUE(names.contains(levelTableName(prefix, level))) << prefix << level;
    EXPECT_FALSE(names.contains(levelTableName(prefix, 16)));
  }
  // The loop takes its names from levelTableName, so a changed format could pass there unnoticed.
  // This literal fixes the leading zero.
  EXPECT_TRUE(names.contains(QStringLiteral("Streets_07")));
  dao::TableDef streets = db.TableDefs(QStringLiteral("Streets_07"));
  dao::Index sortName = streets.Indexes()(QStringLiteral("SortName"));
  EXPECT_TRUE(sortName.Primary());
  EXPECT_EQ(sortName.FieldNames(), (QStringList{"TypID", "WayID", "PointNr"}));
  // Item counts from zero, so Level is the fifth field of a street table. The Paths tables have no
  // such field.
  EXPECT_EQ(streets.Fields().Item(4).Name(), QStringLiteral("Level"));
  EXPECT_TRUE(streets.Indexes().Contains(QStringLiteral("Level")));
  EXPECT_FALSE(db.TableDefs(QStringLiteral("Paths_07")).Fields().Contains(QStringLiteral("Level")));
  EXPECT_EQ(db.TableDefs(QStringLiteral("SubLevelCache")).Indexes()(QStringLiteral("SubCache")).FieldNames(),
            (QStringList{"File", "Name", "Offset"}));
}

TEST_F(GarminSchemaTest, CacheKeysAndEmptyTexts) {
  dao::Database db = create(QStringLiteral("GarminCache.tmp"));
  QString lastError;
  MakeTable(SchemaPart::CacheDatabase, db, lastError, kToday);
  const QString sub = QStringLiteral("INSERT INTO SubLevelCache (File, Name, Offset) VALUES (?, ?, ?)");
  db.Execute(sub, {QStringLiteral("a.img"), QStringLiteral("00000001"), 10.0});
  // Only Offset differs from the row before, and that is enough for a new key. The next insert
  // repeats 10.0 and must fail.
  db.Execute(sub, {QStringLiteral("a.img"), QStringLiteral("00000001"), 11.0});
  EXPECT_THROW(db.Execute(sub, {QStringLiteral("a.img"), QStringLiteral("00000001"), 10.0}), VbError);
  // Offset 12.0 is unused, so the key is not what refuses this row. The empty, non-null Name is.
  EXPECT_THROW(db.Execute(sub, {QStringLiteral("a.img"), QString(""), 12.0}), VbError);
  const QString street = QStringLiteral("INSERT INTO Streets_00 (WayID, TypID, PointNr, Name) VALUES (?, ?, ?, ?)");
  // Street names may be empty, unlike the Name above. The second row shares WayID and PointNr and
  // is kept apart by TypID alone.
  db.Execute(street, {5.0, 100000, 1, QString("")});
  db.Execute(street, {5.0, 200000, 1, QString("")});
  // BETWEEN with the larger bound first, as the map window's level choice asks.
  db.Execute(QStringLiteral("INSERT INTO SubLevelCache (File, Name, Offset, TopLon, BotLon) VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("b.img"), QStringLiteral("00000002"), 1.0, 1000, 900});
  // Both bounds and a value between them must hit. Standard SQL finds nothing when the larger
  // bound comes first, so the engine has to accept the bounds in either order.
  for (int x : {900, 950, 1000}) {
    dao::Recordset hit = db.OpenRecordset(
        QStringLiteral("SELECT * FROM SubLevelCache WHERE ? BETWEEN TopLon AND BotLon"), dao::dbOpenForwardOnly, 0, {x});
    EXPECT_FALSE(hit.Eof()) << x;
  }
}

TEST_F(GarminSchemaTest, ASecondBuildKeepsTheTablesAndReportsTheLastError) {
  dao::Database db = create(QStringLiteral("Again.mdb"));
  QString lastError;
  MakeTable(SchemaPart::PlaceIndex, db, lastError, kToday);
  db.Execute(QStringLiteral("INSERT INTO States (Name) VALUES (?)"), {QStringLiteral("Monaco")});
  MakeTable(SchemaPart::PlaceIndex, db, lastError, kToday);
  // 3010 is the engine's number for a table that already exists.
  EXPECT_TRUE(lastError.startsWith(QStringLiteral("*MakeTable Error: 3010/"))) << lastError.toStdString();
  // The second build meets more than one existing table, yet the text holds one entry: a later
  // failure replaces the earlier one.
  EXPECT_EQ(lastError.count(QStringLiteral("*MakeTable Error")), 1);
  EXPECT_EQ(db.TableDefs(QStringLiteral("States")).RecordCount(), 1);
}

TEST_F(GarminSchemaTest, ACreationNoteWithAnApostropheIsStoredAsItStands) {
  dao::Database db = create(QStringLiteral("Note.mdb"));
  // The text handed in becomes the Note of the InfoDB row and must come back unchanged. Its
  // apostrophe would end a quoted SQL literal if the text were pasted into the statement.
  QString lastError = QStringLiteral("*MakeTable Error: 1/can't");
  MakeTable(SchemaPart::Bookkeeping, db, lastError, kToday);
  EXPECT_EQ(lastError, QStringLiteral("*MakeTable Error: 1/can't"));
  dao::Recordset row = db.OpenRecordset(QStringLiteral("SELECT Note FROM InfoDB"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Fields(0).toString(), QStringLiteral("*MakeTable Error: 1/can't"));
}

}  // namespace
}  // namespace korvian::garmin
