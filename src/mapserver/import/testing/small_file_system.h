#pragma once

// A file system of a few megabytes for tests of a full disk, without root's rights: the test
// runs itself again in a child process with a user and mount namespace of its own (`unshare -rm`),
// where a tmpfs of that size is mounted on a temporary folder. The mount lives and dies with the
// child; the test's own process sees an empty folder.
//
//   TEST(DiskFull, Something) {
//     const QString disk = testing::smallFileSystem();
//     if (disk.isEmpty()) return testing::runOnSmallFileSystem(4);
//     ... the test on the folder disk, in the child ...
//   }

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <iostream>

namespace korvian::mapserver::testing {

inline constexpr char kSmallFileSystemVariable[] = "KORVIAN_SMALL_FILE_SYSTEM";

// The small file system's folder in the child; empty in the test's own process.
inline QString smallFileSystem() { return qEnvironmentVariable(kSmallFileSystemVariable); }

// Runs the current test in the child on a tmpfs of the given size and fails unless it passed
// there. The child's output becomes this test's output.
inline void runOnSmallFileSystem(int megabytes, int timeoutMs = 600000) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kSmallFileSystemVariable), folder.path());
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"),
              {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
               QStringLiteral("-c"), QStringLiteral(R"(mount -t tmpfs -o "size=$1" tmpfs "$2" && exec "$3" "--gtest_filter=$4")"),
               QStringLiteral("sh"), QStringLiteral("%1m").arg(megabytes), folder.path(),
               QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), filter});
  ASSERT_TRUE(child.waitForStarted()) << "unshare cannot be started";
  const bool ended = child.waitForFinished(timeoutMs);
  const QByteArray output = child.readAll();
  std::cout << output.toStdString() << std::flush;
  ASSERT_TRUE(ended) << "the test on the small file system has not ended";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << "the test failed on the small file system (or the kernel refused the user and "
                                    "mount namespace)";
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << "the test ran and passed on the small file system";
}

}  // namespace korvian::mapserver::testing
