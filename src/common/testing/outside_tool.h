#pragma once

// Outside programs that tests compare with (geod, gpsbabel, xmllint). A test skips only when
// the program is not installed; a program that fails to start, crashes or runs past its time
// is a failure of the test, not a missing tool.

#include "common/testing/suite_time.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace korvian::testing {

struct ToolRun {
  bool installed = false;
  // Ended by itself within the time limit.
  bool ended = false;
  int exitCode = -1;
  QByteArray output;
  QByteArray errors;
  // Why the run did not end normally; empty when it did.
  QString problem;
};

// Runs the program found on the PATH to its end, with input on its stdin.
inline ToolRun runTool(const QString& name, const QStringList& arguments, const QByteArray& input = {},
                       int timeoutMs = eventWaitMs()) {
  ToolRun run;
  const QString program = QStandardPaths::findExecutable(name);
  run.installed = !program.isEmpty();
  if (!run.installed) {
    run.problem = name + QStringLiteral(" is not installed");
    return run;
  }
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(timeoutMs)) {
    run.problem = name + QStringLiteral(" did not start: ") + process.errorString();
    return run;
  }
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.problem = name + QStringLiteral(" did not end within %1 ms").arg(timeoutMs);
  } else if (process.exitStatus() != QProcess::NormalExit) {
    run.problem = name + QStringLiteral(" crashed");
  } else {
    run.ended = true;
    run.exitCode = process.exitCode();
  }
  run.output = process.readAllStandardOutput();
  run.errors = process.readAllStandardError();
  return run;
}

}  // namespace korvian::testing
