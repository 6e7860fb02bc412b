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

#include "mapserver/import/testing/test_rerun.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

namespace korvian::mapserver::testing {

inline constexpr char kSmallFileSystemVariable[] = "KORVIAN_SMALL_FILE_SYSTEM";

// The small file system's folder in the child; empty in the test's own process.
inline QString smallFileSystem() { return qEnvironmentVariable(kSmallFileSystemVariable); }

// Runs the current test in the child on a tmpfs of the given size and fails unless it passed
// (or skipped) there. The child's output becomes this test's output.
inline void runOnSmallFileSystem(int megabytes) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const RerunOutcome outcome = rerunThisTest(
      QString::fromLatin1(kSmallFileSystemVariable), folder.path(),
      {QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
       QStringLiteral("sh"), QStringLiteral("-c"),
       QStringLiteral(R"(mount -t tmpfs -o "size=$1" tmpfs "$2" && shift 2 && exec "$@")"), QStringLiteral("sh"),
       QStringLiteral("%1m").arg(megabytes), folder.path()});
  if (outcome.skipped()) GTEST_SKIP() << "skipped on the small file system (its reason is above)";
  EXPECT_TRUE(outcome.passed()) << "the test on the small file system failed (exit " << outcome.exitCode
                                << "; a kernel that refuses user and mount namespaces fails here too)";
}

}  // namespace korvian::mapserver::testing
