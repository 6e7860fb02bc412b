/*
 * Exercises atomic writes on real files in temporary folders: modes, symbolic links, a failing
 * write, and power cuts simulated at the stages of a write. Helpers read back mode and contents,
 * with results for a missing file that no test expects. The power cut test runs one check over
 * three writers, the INI writer among them.
 */
#include "common/files/atomic_file.h"

#include "common/files/ini_file.h"
#include "common/files/testing/atomic_write_cut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace korvian {
namespace {

// Gives 0 when the file cannot be examined, which matches none of the expected modes.
mode_t modeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The marker tells a file that cannot be opened from an empty one.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(AtomicFileTest, NewFileGetsTheModeAndExistingOneKeepsItsOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("store.ini");
  ASSERT_TRUE(writeFileAtomically(path, "one", 0600));
  EXPECT_EQ(modeOf(path), 0600u);
  // Differs from the 0600 passed to the second write, so the check shows which of the two modes
  // won.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(path, "two", 0600));
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(contentOf(path), "two");
  // Temporary names begin with a dot, so a leftover would show up only with the Hidden filter.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"store.ini"});
}

TEST(AtomicFileTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
  const QString target = dir.filePath("real/file.ini");
  const QString link = dir.filePath("link.ini");
  ASSERT_TRUE(writeFileAtomically(target, "old"));
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_TRUE(writeFileAtomically(link, "new"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(contentOf(target), "new");
}

TEST(AtomicFileTest, FailureLeavesNothingBehind) {
  QTemporaryDir dir;
  // The folder does not exist, so creating the temporary file already fails; the listing then
  // shows that no folder was created either.
  EXPECT_FALSE(writeFileAtomically(dir.filePath("missing/file.ini"), "x"));
  EXPECT_TRUE(
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A power cut at any moment of an atomic write, whatever of the unsynced writes and names the
// disk lost or tore, leaves the old file or the new one, whole; once the write returned, the new.
TEST(AtomicFileTest, APowerCutAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("store.ini");
  // Longer than a sector, so that a torn file shows.
  const QString alt(700, QLatin1Char('a'));
  // Differs from the old value in letter and length, so a mixture of both is recognisable.
  const QString neu(900, QLatin1Char('n'));
  // Written as INI text because the third writer changes the value under this section and key; the
  // other two replace the whole file with plain bytes.
  const QByteArray before = "[Ab]\nWert=" + alt.toLatin1() + "\n";
  struct Writer {
    const char* what;
    std::function<void()> write;
  };
  const Writer writers[] = {
      {"a file", [&] { EXPECT_TRUE(writeFileAtomically(path, neu.toLatin1())); }},
      {"a private file", [&] { EXPECT_TRUE(writePrivateFileAtomically(path, neu.toLatin1())); }},
      {"an INI file", [&] { INISchreiben(path, QStringLiteral("Ab"), QStringLiteral("Wert"), neu); }},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.what);
    // The helper returns its findings as text, so a failed comparison prints them.
    EXPECT_EQ(testing::atomicWriteCutFailures(path, before, writer.write), "");
  }
}

}  // namespace
}  // namespace korvian
