#include "platform/dao/connection/background_compaction.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include "common/testing/test_files.h"

#include <QFile>

namespace korvian::dao {
namespace {

using korvian::testing::readAll;
using testing::errorNumberOf;

class BackgroundCompactionTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    file_ = path("b.mdb");
    Database db = DBEngine::instance().CreateDatabase(file_);
    makeNodes(db);
    for (int i = 1; i <= 3000; ++i) addNode(db, i, QStringLiteral("Name %1 with some room").arg(i), i, i);
    db.Execute(QStringLiteral("DELETE * FROM Nodes WHERE NodeID > 20"));
    db.Close();
  }

  QString file_;
};

// The caller's thread is free while the file is copied; an open of the file in the meantime
// waits for the end and gets the compacted file, never the one about to be replaced.
TEST_F(BackgroundCompactionTest, AnOpenMeanwhileWaitsAndFindsTheCompactedFile) {
  const qint64 before = QFile(file_).size();
  BackgroundCompaction compaction(file_);
  Database db = DBEngine::instance().OpenDatabase(file_);
  EXPECT_TRUE(compaction.finished());
  EXPECT_EQ(db.TableDefs(QStringLiteral("Nodes")).RecordCount(), 20);
  db.Execute(QStringLiteral("INSERT INTO Nodes VALUES (21, 'after', 1, 1)"));
  db.Close();
  EXPECT_NO_THROW(compaction.result());
  EXPECT_LT(QFile(file_).size(), before);
  Database again = DBEngine::instance().OpenDatabase(file_, false, true);
  EXPECT_EQ(again.TableDefs(QStringLiteral("Nodes")).RecordCount(), 21) << "the row written after the open stays";
}

// A handle of this process refuses the compaction at once; a failure of the copy comes with the
// result. Either way the file stays as it was.
TEST_F(BackgroundCompactionTest, RefusalsAndFailuresLeaveTheFile) {
  {
    Database held = DBEngine::instance().OpenDatabase(file_, false, true);
    const QByteArray bytes = readAll(file_);
    EXPECT_EQ(errorNumberOf([&] { BackgroundCompaction compaction(file_); }), errFileInUse);
    EXPECT_EQ(readAll(file_), bytes);
  }
  const QString junk = path("junk.mdb");
  ASSERT_TRUE(korvian::testing::writeFile(junk, QByteArray(4096, 'j')));
  BackgroundCompaction compaction(junk);
  EXPECT_EQ(errorNumberOf([&] { compaction.result(); }), errCorrupt);
  EXPECT_EQ(readAll(junk), QByteArray(4096, 'j'));
}

}  // namespace
}  // namespace korvian::dao
