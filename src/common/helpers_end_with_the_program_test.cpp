// The helper processes of a test program end with it when it aborts, shown on this program run
// again with a disabled helper test that starts a process and aborts.

#include "common/testing/suite_time.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace korvian {
namespace {

using testing::eventWaitMs;

// Waits until the process (not a child of this one) has ended; true when it has.
bool ends(pid_t pid, int timeoutMs) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended{handle, POLLIN, 0};
  const bool gone = ::poll(&ended, 1, timeoutMs) == 1;
  ::close(handle);
  return gone;
}

TEST(HelpersEndWithTheProgramHelpers, DISABLED_StartsAHelperAndAborts) {
  QProcess helper;
  helper.start(QStringLiteral("sleep"), {QStringLiteral("600")});
  ASSERT_TRUE(helper.waitForStarted(eventWaitMs()));
  std::cout << "helper " << helper.processId() << std::endl;
  std::abort();
}

TEST(HelpersEndWithTheProgram, AHelperOfAnAbortedProgramEnds) {
  QProcess self;
  self.setProcessChannelMode(QProcess::MergedChannels);
  self.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
             {QStringLiteral("--gtest_filter=HelpersEndWithTheProgramHelpers.DISABLED_StartsAHelperAndAborts"),
              QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(self.waitForFinished(eventWaitMs()));
  const QString output = QString::fromLocal8Bit(self.readAll());
  EXPECT_EQ(self.exitStatus(), QProcess::CrashExit) << output.toStdString();
  const QRegularExpressionMatch helper = QRegularExpression(QStringLiteral("helper (\\d+)")).match(output);
  ASSERT_TRUE(helper.hasMatch()) << output.toStdString();
  const auto pid = static_cast<pid_t>(helper.captured(1).toLongLong());
  const bool ended = ends(pid, eventWaitMs());
  if (!ended) ::kill(pid, SIGKILL);
  EXPECT_TRUE(ended) << "the helper " << pid << " outlived its aborted program";
}

}  // namespace
}  // namespace korvian
