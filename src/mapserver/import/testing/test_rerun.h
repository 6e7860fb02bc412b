#pragma once

// A test that needs a process of its own (one it kills, one in namespaces of its own) runs itself
// again: this test program, filtered to the test, with a variable that tells the child its part.

#include "common/testing/skipped_exit_code.h"
#include "common/testing/suite_time.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <iostream>

namespace korvian::mapserver::testing {

struct RerunOutcome {
  bool ended = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  QByteArray output;  // standard output and error together
  bool passed() const {
    return ended && status == QProcess::NormalExit && exitCode == 0 && output.contains("[  PASSED  ] 1 test.");
  }
  // The child skipped the test (a missing tool or shared file): the test skips too.
  bool skipped() const {
    return ended && status == QProcess::NormalExit && exitCode == korvian::testing::kSkippedExitCode;
  }
};

// Runs the current test again with variable set to value, started through the command wrapper
// (a program and its arguments, before this program's path) when one is given. The child's
// output becomes this test's output. The ceiling is for a whole test with its imports.
inline RerunOutcome rerunThisTest(const QString& variable, const QString& value, const QStringList& wrapper = {},
                                  int timeoutMs = korvian::testing::longWorkWaitMs()) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(variable, value);
  QStringList command = wrapper;
  command << QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() << QStringLiteral("--gtest_filter=") + filter;
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(command.takeFirst(), command);
  RerunOutcome outcome;
  if (!child.waitForStarted(korvian::testing::eventWaitMs())) return outcome;
  outcome.ended = child.waitForFinished(timeoutMs);
  if (!outcome.ended) {
    child.kill();
    child.waitForFinished(korvian::testing::eventWaitMs());
  }
  outcome.status = child.exitStatus();
  outcome.exitCode = child.exitCode();
  outcome.output = child.readAll();
  std::cout << outcome.output.toStdString() << std::flush;
  return outcome;
}

}  // namespace korvian::mapserver::testing
