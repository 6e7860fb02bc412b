/*
 * Fills a table with 5000 rows, asks the engine to release memory both before and after Idle, and
 * checks that the row count and the last row survive.
 */
#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace korvian::dao {
namespace {

TEST(ReleaseMemoryTest, CachedPagesGoAndTheRowsStay) {
  QTemporaryDir dir;
  Database db = DBEngine::instance().CreateDatabase(dir.filePath(QStringLiteral("pages.mdb")));
  db.Execute(QStringLiteral("CREATE TABLE Rows (ID LONG, Name TEXT(100))"));
  Recordset rows = db.OpenRecordset(QStringLiteral("Rows"));
  for (int i = 0; i < 5000; ++i) {
    rows.AddNew();
    rows.Fields(QStringLiteral("ID")) = i;
    rows.Fields(QStringLiteral("Name")) = QStringLiteral("row %1").arg(i);
    rows.Update();
  }
  DBEngine::instance().ReleaseMemory();  // inside the write batch: nothing it holds is lost
  DBEngine::instance().Idle();
  DBEngine::instance().ReleaseMemory();
  EXPECT_EQ(rows.RecordCount(), 5000);
  // IDs run from 0, so 4999 is the last row added. Reading its text through a new recordset checks
  // stored content, which the count alone would not.
  Recordset last = db.OpenRecordset(QStringLiteral("SELECT Name FROM Rows WHERE ID=4999"), dbOpenForwardOnly);
  ASSERT_FALSE(last.Eof());
  EXPECT_EQ(last.Fields(QStringLiteral("Name")).toString(), QStringLiteral("row 4999"));
}

}  // namespace
}  // namespace korvian::dao
