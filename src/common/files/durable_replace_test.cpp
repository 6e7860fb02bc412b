#include "common/files/durable_replace.h"

#include "common/files/testing/power_cut_disk.h"
#include "common/testing/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace korvian {
namespace {

// Longer than a sector, so that a torn file shows.
const QByteArray kOldContents = QByteArray(700, 'a');
const QByteArray kNewContents = QByteArray(1300, 'n');

std::string describedContents(const QByteArray& found) {
  if (found.isEmpty()) return "empty";
  if (found == kOldContents) return "the old contents";
  return "other contents, " + std::to_string(found.size()) + " bytes";
}

// A file written just now (nothing of it synced) takes its name with replaceFileDurably; a power
// cut right after it returned, whatever the disk lost or tore of what was not synced, finds the
// new file whole under the name and nothing under the old one.
TEST(DurableReplaceTest, APowerCutAfterItReturnedFindsTheNewFileWhole) {
  const struct {
    const char* what;
    std::optional<QByteArray> before;  // what lies at the name beforehand
    const char* from;                  // the new file, relative to the disk's folder
  } cases[] = {
      {"a file replaced", kOldContents, "store.db.new"},
      {"a new name", std::nullopt, "store.db.new"},
      {"a file built in a folder below", kOldContents, "work/store.db.new"},
  };
  for (const auto& c : cases) {
    for (const testing::PowerCutDisk::Outcome outcome : testing::kEveryPowerCutOutcome) {
      SCOPED_TRACE(std::string(c.what) + ", " + testing::nameOf(outcome));
      QTemporaryDir dir;
      const QString to = dir.filePath(QStringLiteral("store.db"));
      const QString from = dir.filePath(QString::fromLatin1(c.from));
      ASSERT_TRUE(QDir().mkpath(QFileInfo(from).path()));
      if (c.before) {
        ASSERT_TRUE(testing::writeFile(to, *c.before));
      }
      ASSERT_TRUE(testing::cutOffByPowerLoss(dir.path(), outcome, [&](testing::PowerCutDisk&, const std::function<void()>& cut) {
        if (testing::writeFile(from, kNewContents) && replaceFileDurably(from, to)) cut();
      }));
      if (!QFileInfo::exists(to)) {
        ADD_FAILURE() << "the name is missing";
        continue;
      }
      const QByteArray found = testing::readAll(to);
      EXPECT_TRUE(found == kNewContents) << "the name holds " << describedContents(found);
      EXPECT_FALSE(QFileInfo::exists(from));
    }
  }
}

TEST(DurableReplaceTest, AFailedRenameLeavesBothFilesAsTheyWereWithTheReason) {
  QTemporaryDir dir;
  const QString to = dir.filePath(QStringLiteral("store.db"));
  const QString from = dir.filePath(QStringLiteral("store.db.new"));
  ASSERT_TRUE(testing::writeFile(to, kOldContents));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder"))));
  ASSERT_TRUE(testing::writeFile(dir.filePath(QStringLiteral("folder/inside")), "x"));
  const struct {
    const char* what;
    QString from;
    QString to;
    int error;
  } cases[] = {
      {"missing file", dir.filePath(QStringLiteral("missing")), to, ENOENT},
      {"target in a missing folder", from, dir.filePath(QStringLiteral("missing/store.db")), ENOENT},
      {"target a folder that holds files", from, dir.filePath(QStringLiteral("folder")), EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testing::writeFile(from, kNewContents));
    errno = 0;
    EXPECT_FALSE(replaceFileDurably(c.from, c.to));
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(testing::readAll(to), kOldContents);
    EXPECT_EQ(testing::readAll(from), kNewContents);
    EXPECT_EQ(testing::readAll(dir.filePath(QStringLiteral("folder/inside"))), "x");
  }
}

}  // namespace
}  // namespace korvian
