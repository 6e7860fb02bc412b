#include "platform/jet/jet_converter.h"

#include "common/files/file_stamp.h"
#include "common/run/user_input_pause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace korvian::jet {
namespace {

// Kept of the child's error output: its last messages, the reader's reason among them.
constexpr qsizetype kKeptErrorOutput = 4096;

// libmdb's settings that would change how it decodes text or what it prints.
QProcessEnvironment converterEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"MDBICONV", "MDB_JET3_CHARSET", "MDBOPTS"}) environment.remove(QString::fromLatin1(name));
  return environment;
}

QString lastLine(const QByteArray& output) {
  const QList<QByteArray> lines = output.trimmed().split('\n');
  return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

// A failure text with the child's last message, when it left one.
JetConversionResult failureWithMessage(const QString& reason, const QByteArray& errorOutput) {
  const QString message = lastLine(errorOutput);
  return JetConversionResult::failure(message.isEmpty() ? reason : reason + QStringLiteral(" (") + message + QLatin1Char(')'));
}

// How often a wait for the child looks whether the program's end was asked.
constexpr std::chrono::milliseconds kEndCheck{20};

// How a wait for the child ended.
enum class ChildWait { Finished, PastTheLimit, ProgramEnding };

// Waits until the child ends, the limit passes or the program's end is asked. Waits in a local
// event loop when the program has one, so its timers and events go on meanwhile.
ChildWait waitForChild(QProcess& child, std::chrono::milliseconds limit) {
  if (!QCoreApplication::instance()) {
    child.waitForFinished(int(limit.count()));
  } else if (child.state() != QProcess::NotRunning && !UserInputPause::endPending()) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer endCheck;
    QObject::connect(&endCheck, &QTimer::timeout, &loop, [&loop] {
      if (UserInputPause::endPending()) loop.quit();
    });
    timer.start(limit);
    endCheck.start(kEndCheck);
    loop.exec();
  }
  if (child.state() == QProcess::NotRunning) return ChildWait::Finished;
  return UserInputPause::endPending() ? ChildWait::ProgramEnding : ChildWait::PastTheLimit;
}

// Whether the file at path is another one than the file that stood there before (none, when
// before is empty).
bool anotherFileThan(const QString& path, const std::optional<FileStamp>& before) {
  const std::optional<FileStamp> now = fileStamp(path);
  if (!now) return false;
  return !before || now->device != before->device || now->inode != before->inode;
}

}  // namespace

JetConverterProcess::JetConverterProcess(QString program, std::chrono::milliseconds timeLimit)
    : program_(std::move(program)), timeLimit_(timeLimit) {}

QString JetConverterProcess::defaultProgram() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/korvian-jetconvert");
}

JetConversionResult JetConverterProcess::Convert(const QString& source, const QString& target, const QString& connect,
                                                 bool replace) {
  // The child builds the file in this folder; whatever a killed child leaves goes with it.
  QTemporaryDir work(QFileInfo(target).absolutePath() + QStringLiteral("/.jetconvert-run-XXXXXX"));
  if (!work.isValid()) return JetConversionResult::failure(QStringLiteral("cannot create a temporary folder beside the target"));

  QStringList arguments{QStringLiteral("--work-folder"), work.path()};
  if (replace) arguments << QStringLiteral("--replace");
  arguments << QStringLiteral("--") << source << target << QStringLiteral("-");

  // A child stopped after it placed its file has not reported it: that file goes too.
  const std::optional<FileStamp> targetBefore = fileStamp(target);
  QProcess child;
  child.setProcessEnvironment(converterEnvironment());
  QByteArray errorOutput;
  QObject::connect(&child, &QProcess::readyReadStandardError, [&] {
    errorOutput += child.readAllStandardError();
    if (errorOutput.size() > kKeptErrorOutput) errorOutput = errorOutput.right(kKeptErrorOutput);
  });
  child.start(program_, arguments);
  if (!child.waitForStarted()) {
    return JetConversionResult::failure(QStringLiteral("cannot start the converter %1: %2").arg(program_, child.errorString()));
  }
  // The password goes through the pipe, never through the argument list.
  child.write(connect.toUtf8() + '\n');
  child.closeWriteChannel();
  const ChildWait waited = waitForChild(child, timeLimit_);
  if (waited != ChildWait::Finished) {
    child.kill();
    child.waitForFinished();
    if (anotherFileThan(target, targetBefore)) QFile::remove(target);
    return JetConversionResult::failure(
        waited == ChildWait::ProgramEnding
            ? QStringLiteral("the conversion was stopped by the program's end")
            : QStringLiteral("the conversion took longer than %1 s and was stopped").arg(timeLimit_.count() / 1000.0));
  }
  errorOutput += child.readAllStandardError();
  if (child.exitStatus() == QProcess::CrashExit)
    return failureWithMessage(QStringLiteral("the converter ended abnormally"), errorOutput);
  const std::optional<JetConversionResult> result = parseReportLine(child.readAllStandardOutput().trimmed().split('\n').last());
  if (!result) return failureWithMessage(QStringLiteral("the converter gave no report"), errorOutput);
  if (!result->ok) return failureWithMessage(result->error, errorOutput);
  return *result;
}

}  // namespace korvian::jet
