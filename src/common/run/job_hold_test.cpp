#include "common/run/job_hold.h"

#include "common/testing/held_job.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvian {
namespace {

// A job is held only while the file exists, names it and the status it reported holds the awaited
// text; the hold shows by its marker, and the job goes on once the file is removed.
TEST(JobHoldTest, HoldsTheNamedJobAtItsStatusUntilTheFileGoes) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("job-hold"));
  const JobHold hold(file);
  EXPECT_FALSE(hold.holds(QStringLiteral("StartImport"), QStringLiteral("Import Read/Save: 3/1 Cities")));

  testing::HeldJob held(file, QStringLiteral("StartImport"), QStringLiteral("Cities"));
  ASSERT_TRUE(held.written());
  const struct {
    const char* job;
    const char* status;
    bool holds;
  } cases[] = {
      {"StartNav", "Import Read/Save: 3/1 Cities", false},
      {"StartImport", "", false},
      {"StartImport", "Start OSM Import", false},
      {"StartImport", "Import Read/Save: 3/1 Cities", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + " / " + c.status);
    EXPECT_EQ(hold.holds(QString::fromLatin1(c.job), QString::fromLatin1(c.status)), c.holds);
    EXPECT_EQ(held.held(), c.holds);
  }
  held.release();
  EXPECT_FALSE(hold.holds(QStringLiteral("StartImport"), QStringLiteral("Import Read/Save: 3/1 Cities")));
  EXPECT_FALSE(held.held());
}

// Without a status to wait for, the named job is held at once.
TEST(JobHoldTest, WithoutAStatusTheJobIsHeldAtOnce) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("job-hold"));
  testing::HeldJob held(file, QStringLiteral("StartNav"));
  EXPECT_TRUE(JobHold(file).holds(QStringLiteral("StartNav"), QString()));
  EXPECT_TRUE(held.held());
  EXPECT_FALSE(JobHold(QString()).holds(QStringLiteral("StartNav"), QString()));
}

// A server reads its hold from its own variable; without the variable nothing is armed, even
// where another server's hold file exists.
TEST(JobHoldTest, AServerReadsItsHoldFromItsOwnVariableOnly) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("job-hold"));
  testing::HeldJob held(file, QStringLiteral("SetZielBild"));
  qputenv("KORVIAN_TEST_JOB_HOLD", QFile::encodeName(file));
  const JobHold named = JobHold::fromEnvironment("KORVIAN_TEST_JOB_HOLD");
  const JobHold other = JobHold::fromEnvironment("KORVIAN_TEST_OTHER_JOB_HOLD");
  qunsetenv("KORVIAN_TEST_JOB_HOLD");
  EXPECT_TRUE(named.armed());
  EXPECT_TRUE(named.holds(QStringLiteral("SetZielBild"), QString()));
  EXPECT_FALSE(other.armed());
  EXPECT_FALSE(other.holds(QStringLiteral("SetZielBild"), QString()));
}

}  // namespace
}  // namespace korvian
