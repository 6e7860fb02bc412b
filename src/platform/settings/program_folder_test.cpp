/*
 * Checks how the program folder is chosen, seeded from a template and searched for names in either
 * case, on real files in a temporary folder. The fixture also points the registry store into that
 * folder, so its tests neither read nor change the user's settings. The seeding tests lay out a
 * template beside a user folder and compare contents afterwards; the path tests compare the
 * resulting strings.
 */
#include "platform/settings/program_folder.h"

#include "common/files/testing/power_cut_disk.h"
#include "common/testing/test_files.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class ProgramFolderTest : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return dir_.filePath(relative); }

  // A failed ASSERT_TRUE returns only from this helper: the test is marked as failed but runs on.
  void writeFile(const QString& relative, const QByteArray& bytes) {
    ASSERT_TRUE(testing::writeFile(path(relative), bytes));
  }

  // The marker text keeps a file that cannot be opened apart from an empty one.
  QByteArray readFile(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir dir_;
  // Declared after dir_, whose path it needs; it is also destroyed first, so the store override
  // ends before the folder is deleted.
  Registry::ScopedStoreFolder store_{dir_.filePath(QStringLiteral("config"))};
};

TEST_F(ProgramFolderTest, SeedingCopiesWhatIsMissingAndNeverOverwrites) {
  writeFile("template/Korvian.ini", "[Night]\n1=17:00\n");
  writeFile("template/Data/Language/Standard.lng", "[Text]\n");
  ASSERT_TRUE(QDir().mkpath(path("template/Log/Tracking")));
  // QFile::copy takes the permissions along, so a read-only source shows that seeding adds the
  // owner's write permission to the copy.
  ASSERT_TRUE(QFile::setPermissions(path("template/Data/Language/Standard.lng"),
                                    QFile::ReadOwner | QFile::ReadGroup));
  writeFile("user/Korvian.ini", "[Night]\n1=19:00\n");

  EXPECT_TRUE(seedProgramFolder(path("user"), path("template")));
  EXPECT_EQ(readFile("user/Korvian.ini"), "[Night]\n1=19:00\n");
  EXPECT_EQ(readFile("user/Data/Language/Standard.lng"), "[Text]\n");
  EXPECT_TRUE(QFileInfo(path("user/Log/Tracking")).isDir());
  EXPECT_TRUE(QFile::permissions(path("user/Data/Language/Standard.lng")) & QFile::WriteOwner);
  // Only the finished file may remain; a leftover "Standard.lng.seeding" would show up in this
  // list.
  EXPECT_EQ(QDir(path("user/Data/Language")).entryList(QDir::Files | QDir::Hidden),
            QStringList{"Standard.lng"});

  writeFile("user/Data/Language/Standard.lng", "changed by the user");
  EXPECT_TRUE(seedProgramFolder(path("user"), path("template")));
  EXPECT_EQ(readFile("user/Data/Language/Standard.lng"), "changed by the user");
}

// A power cut after a seeding, whatever the disk lost or tore of what was not synced, leaves each
// file missing (the next seeding copies it) or whole: an empty or torn one would be kept for good.
TEST_F(ProgramFolderTest, SeedingCutOffByAPowerCutLeavesEachFileMissingOrWhole) {
  const QByteArray ini = "[Night]\n1=17:00\n" + QByteArray(1500, ';') + "\n";
  writeFile("template/Korvian.ini", ini);
  writeFile("template/Standard.lng", "[Text]\n");
  ASSERT_TRUE(QDir().mkpath(path("user")));
  for (const testing::PowerCutDisk::Outcome outcome : testing::kEveryPowerCutOutcome) {
    SCOPED_TRACE(testing::nameOf(outcome));
    // Seeding skips files that exist, so those of the previous outcome have to go or this round
    // would copy nothing.
    for (const QString& name : QDir(path("user")).entryList(QDir::Files | QDir::Hidden)) QFile::remove(path("user/" + name));
    ASSERT_TRUE(testing::cutOffByPowerLoss(path("user"), outcome, [&](testing::PowerCutDisk&, const std::function<void()>& cut) {
      seedProgramFolder(path("user"), path("template"));
      cut();
    }));
    for (const auto& [name, whole] : {std::pair{"Korvian.ini", ini}, std::pair{"Standard.lng", QByteArray("[Text]\n")}}) {
      const QByteArray found = readFile(QStringLiteral("user/") + name);
      EXPECT_TRUE(found == "<missing>" || found == whole) << name << " holds \"" << found.left(40).toStdString() << '"';
    }
    // A torn file under its final name would be kept by this second seeding and fail the
    // comparison below; a missing one is copied.
    EXPECT_TRUE(seedProgramFolder(path("user"), path("template")));
    EXPECT_EQ(readFile("user/Korvian.ini"), ini);
  }
}

TEST_F(ProgramFolderTest, SeedingReportsAMissingTemplate) {
  EXPECT_FALSE(seedProgramFolder(path("user"), path("no-template")));
}

TEST_F(ProgramFolderTest, RegistryDirectoryWinsWhenItExists) {
  writeFile("template/Korvian.ini", "x");
  // The registry store holds no "Directory" yet, so the folder comes from this variable.
  qputenv("XDG_DATA_HOME", QFile::encodeName(path("data-home")));
  EXPECT_EQ(defaultProgramFolder(), path("data-home/Korvian"));
  EXPECT_EQ(programFolder(path("template")), path("data-home/Korvian"));
  EXPECT_EQ(readFile("data-home/Korvian/Korvian.ini"), "x");

  ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, "Software\\Korvian\\Programm", "Directory",
                            path("elsewhere"));
  EXPECT_EQ(programFolder(path("template")), path("elsewhere"));
  EXPECT_EQ(readFile("elsewhere/Korvian.ini"), "x");

  // The registry now names a folder that does not exist: the choice falls back to the data home,
  // and "gone" must not be created on the way.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, "Software\\Korvian\\Programm", "Directory",
                            path("gone"));
  EXPECT_EQ(programFolder(QString()), path("data-home/Korvian"));
  EXPECT_FALSE(QFileInfo::exists(path("gone")));
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(ProgramFolderTest, PathsResolveNamesInEitherCase) {
  ASSERT_TRUE(QDir().mkpath(path("base/Log/Statistic")));
  ASSERT_TRUE(QDir().mkpath(path("base/Data/TMC")));
  // Two names differing only in case, to show that the exact spelling wins over its neighbour.
  ASSERT_TRUE(QDir().mkpath(path("base/Both/Log")));
  ASSERT_TRUE(QDir().mkpath(path("base/Both/LOG")));
  const QString base = path("base");
  // In the first case "LOG" finds "Log", "Statistic" matches as written, and the file, which does
  // not exist, keeps its spelling. In "..\..\etc\passwd" both ".." parts are dropped, which leaves
  // base + "/etc/passwd".
  const struct {
    const char* windowsPath;
    const char* expected;
  } cases[] = {
      {"\\LOG\\Statistic\\Stat_0326.txt", "/Log/Statistic/Stat_0326.txt"},
      {"Log\\statistic", "/Log/Statistic"},
      {"\\Data\\tmc\\TMCTemp.res", "/Data/TMC/TMCTemp.res"},
      {"\\Data\\New\\Sub\\file.txt", "/Data/New/Sub/file.txt"},
      {"Both\\LOG\\x", "/Both/LOG/x"},
      {"Both\\Log\\x", "/Both/Log/x"},
      {"..\\..\\etc\\passwd", "/etc/passwd"},
      {"Data/./TMC//a", "/Data/TMC/a"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(programPath(base, QString::fromUtf8(c.windowsPath)),
              base + QString::fromUtf8(c.expected))
        << c.windowsPath;
  }
}

// Each component is appended after a slash, so without the early return for an empty base "\Data"
// would come out as an absolute path such as "/Data".
TEST(ProgramPath, WithoutAProgramFolderThereIsNoPathAndNeverOneAtTheRoot) {
  EXPECT_EQ(programPath(QString(), QStringLiteral("Log\\Tracking\\Track_DB.res")), QString());
  EXPECT_EQ(programPath(QString(), QStringLiteral("\\Data")), QString());
}

}  // namespace
}  // namespace korvian
