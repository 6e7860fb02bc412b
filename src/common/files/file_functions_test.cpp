/*
 * Checks the existence test against real files and folders in temporary folders: by default a file
 * whose name holds a dot needs content, one without a dot only has to exist, and the second
 * argument lifts the content rule. Folders and dots higher up in the path are covered too.
 */
#include "common/files/file_functions.h"

#include "common/testing/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class DateiExistiertTest : public ::testing::Test {
 protected:
  QString pfad(const QString& name) const { return dir_.filePath(name); }
  // The assertion ends only this helper when the write fails; the calling test carries on.
  void anlegen(const QString& name, const QByteArray& inhalt) const {
    ASSERT_TRUE(testing::writeFile(pfad(name), inhalt));
  }

  QTemporaryDir dir_;
};

TEST_F(DateiExistiertTest, EmptyFileWithDotCountsOnlyWhenEmptyIsAllowed) {
  anlegen("x.dat", {});
  EXPECT_FALSE(DateiExistiert(pfad("x.dat")));
  EXPECT_TRUE(DateiExistiert(pfad("x.dat"), true));
}

TEST_F(DateiExistiertTest, FilledFileExists) {
  anlegen("x.dat", "1");
  EXPECT_TRUE(DateiExistiert(pfad("x.dat")));
  EXPECT_TRUE(DateiExistiert(pfad("x.dat"), true));
}

TEST_F(DateiExistiertTest, EmptyFileWithoutDotInItsPathExists) {
  QTemporaryDir ohnePunkt(QDir::tempPath() + QStringLiteral("/korvianXXXXXX"));
  // Stops early if the temporary path itself holds a dot, since this case is about a path entirely
  // without one.
  ASSERT_FALSE(ohnePunkt.path().contains(QLatin1Char('.')));
  const QString name = ohnePunkt.filePath(QStringLiteral("leer"));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(DateiExistiert(name));
}

TEST_F(DateiExistiertTest, FolderCountsAsEmpty) {
  // The dot in sub.d matters: without it the name alone would make the folder count as present.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub.d")));
  EXPECT_FALSE(DateiExistiert(pfad("sub.d")));
  EXPECT_TRUE(DateiExistiert(pfad("sub.d"), true));
}

TEST_F(DateiExistiertTest, DotsInTheFoldersAboveDoNotCount) {
  // As below ~/.local/share/Korvian: the program folder's own path holds a dot.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral(".local/Korvian/POI")));
  anlegen(QStringLiteral(".local/Korvian/leer"), {});
  anlegen(QStringLiteral(".local/Korvian/leer.dat"), {});
  EXPECT_TRUE(DateiExistiert(pfad(".local/Korvian/POI")));
  EXPECT_TRUE(DateiExistiert(pfad(".local/Korvian/leer")));
  EXPECT_FALSE(DateiExistiert(pfad(".local/Korvian/leer.dat")));
}

TEST_F(DateiExistiertTest, MissingOrEmptyPathIsFalse) {
  // With leer set, only the empty-path and existence checks can still return false.
  EXPECT_FALSE(DateiExistiert(pfad("fehlt.txt"), true));
  EXPECT_FALSE(DateiExistiert(QString(), true));
}

}  // namespace
}  // namespace korvian
