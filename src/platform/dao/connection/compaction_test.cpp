/*
 * Tests compaction through the engine's calls and directly with file steps that fail on demand.
 * The fixture builds a password-protected file with most rows deleted, so there is free space to
 * win back. The tests then check what a compacted copy keeps, when the engine refuses, and that a
 * failure leaves the original's bytes as they were and no scratch file behind.
 */
#include "platform/dao/connection/compaction.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include "common/testing/test_files.h"

#include <QFile>

namespace korvian::dao {
namespace {

using korvian::testing::readAll;
using testing::errorNumberOf;
using testing::probeCode;
using testing::runProbe;

// File steps that fail at one chosen step, as a full disk or a pulled stick would.
class FailingSteps : public detail::FileSteps {
 public:
  enum class Failing { Sync, Replace, Copy };
  explicit FailingSteps(Failing failing) : failing_(failing) {}
  void sync(const QString& path) override {
    // Raised before the real sync, so the first step after the vacuum already fails.
    if (failing_ == Failing::Sync) raiseJet(errDiskIo, path);
    FileSteps::sync(path);
  }
  void replace(const QString& from, const QString& to) override {
    if (failing_ == Failing::Replace) raiseJet(errDiskIo, to);
    FileSteps::replace(from, to);
  }
  void copy(const QString& from, const QString& to) override {
    if (failing_ == Failing::Copy) {
      QFile partial(to);  // half a copy lands on the disk
      if (partial.open(QIODevice::WriteOnly)) partial.write(QByteArray(100, 'x'));
      raiseJet(errDiskFull, to);
    }
    FileSteps::copy(from, to);
  }

 private:
  Failing failing_;
};

class CompactionTest : public testing::DaoTest {
 protected:
  void SetUp() override {
    file_ = path("c.mdb");
    Database db = DBEngine::instance().CreateDatabase(file_, QString(dbLangGeneral) + QStringLiteral(";PWD=") + secret());
    makeNodes(db);
    for (int i = 1; i <= 300; ++i) addNode(db, i, QStringLiteral("Name %1").arg(i), i, i);
    // Leaves 20 of 300 rows; the pages of the other 280 are what the compaction can drop.
    db.Execute(QStringLiteral("DELETE * FROM Nodes WHERE NodeID > 20"));
    db.Close();
  }

  static QString secret() { return QStringLiteral("compaction test secret"); }
  static QString connect() { return QStringLiteral(";PWD=") + secret(); }

  long long rows(const QString& name) const {
    // The handle closes on return, which matters because a later compaction is refused while one
    // is open.
    Database db = DBEngine::instance().OpenDatabase(name, false, true, connect());
    return db.TableDefs(QStringLiteral("Nodes")).RecordCount();
  }

  QString file_;
};

TEST_F(CompactionTest, CopyKeepsRowsIndexesAndPassword) {
  const QString target = path("copy.mdb");
  DBEngine::instance().CompactDatabase(file_, target, QString(), 0, connect());
  EXPECT_EQ(rows(target), 20);
  // The added 1 turns less-than into at most: a copy of equal size passes too.
  EXPECT_LT(QFile(target).size(), QFile(file_).size() + 1);
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().OpenDatabase(target); }), errBadPassword);
  Database db = DBEngine::instance().OpenDatabase(target, false, false, connect());
  EXPECT_TRUE(db.TableDefs(QStringLiteral("Nodes")).Indexes()(QStringLiteral("NodeID")).Primary());
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("Name"));
  // The row was stored as "Name 7", so a hit shows that the copied index still ignores case.
  rs.Seek(QStringLiteral("="), {QStringLiteral("NAME 7")});
  EXPECT_FALSE(rs.NoMatch());
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CompactDatabase(file_, target, {}, 0, connect()); }),
            errDatabaseExists);
}

TEST_F(CompactionTest, RefusedWhileTheFileIsOpenAnywhere) {
  const QByteArray before = readAll(file_);
  {
    // Lives only to the end of this block; the later wrong-password call must get past the
    // open-file check to reach the password.
    Database open = DBEngine::instance().OpenDatabase(file_, false, true, connect());
    EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CompactInPlace(file_, connect()); }), errFileInUse);
    EXPECT_EQ(runProbe(QStringLiteral("compact"), file_), probeCode(errFileInUse));
  }
  EXPECT_EQ(readAll(file_), before);
  EXPECT_FALSE(QFile::exists(file_ + QStringLiteral(".compacting")));
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CompactInPlace(file_, QStringLiteral(";PWD=wrong")); }),
            errBadPassword);
}

TEST_F(CompactionTest, InPlaceReplacesTheFileAndLeavesTheBackupCopy) {
  const QString backup = path("c.sav");
  QFile stale(backup);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  // An old backup is planted to show that an existing file at that path is replaced, not refused.
  stale.write("old backup");
  stale.close();
  const qint64 before = QFile(file_).size();
  DBEngine::instance().CompactInPlace(file_, connect(), backup);
  EXPECT_LT(QFile(file_).size(), before);
  EXPECT_EQ(rows(file_), 20);
  EXPECT_EQ(rows(backup), 20);
  EXPECT_FALSE(QFile::exists(file_ + QStringLiteral(".compacting")));
}

TEST_F(CompactionTest, AFailingStepLeavesTheOriginalUntouched) {
  // Sync fails right after the vacuum. Replace fails at the backup's rename, which comes before
  // that of the file itself. Copy leaves 100 bytes behind, which the scratch file's destructor has
  // to remove.
  for (const auto failing : {FailingSteps::Failing::Sync, FailingSteps::Failing::Replace, FailingSteps::Failing::Copy}) {
    // Read again in each round because rows() opens the file in between.
    const QByteArray before = readAll(file_);
    FailingSteps steps(failing);
    EXPECT_NE(errorNumberOf([&] { detail::compactFileInPlace(file_, secret(), path("c.sav"), steps); }), 0);
    EXPECT_EQ(readAll(file_), before);
    EXPECT_EQ(rows(file_), 20);
    EXPECT_FALSE(QFile::exists(file_ + QStringLiteral(".compacting")));
    EXPECT_FALSE(QFile::exists(path("c.sav.compacting")));
  }
  // Without a backup the only rename is the one to the target, so new.mdb must never appear.
  FailingSteps failingReplace(FailingSteps::Failing::Replace);
  EXPECT_NE(errorNumberOf([&] { detail::compactToFile(file_, secret(), path("new.mdb"), failingReplace); }), 0);
  EXPECT_FALSE(QFile::exists(path("new.mdb")));
}

TEST_F(CompactionTest, DamagedOrMissingFiles) {
  QFile junk(path("junk.mdb"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // Two pages' worth of one repeated byte has no SQLite header, so the file is reported as corrupt
  // and must keep its 8192 bytes.
  junk.write(QByteArray(8192, '\x5a'));
  junk.close();
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CompactInPlace(path("junk.mdb")); }), errCorrupt);
  EXPECT_EQ(readAll(path("junk.mdb")).size(), 8192);
  EXPECT_EQ(errorNumberOf([&] { DBEngine::instance().CompactInPlace(path("none.mdb")); }), errFileNotFound);
}

}  // namespace
}  // namespace korvian::dao
