/*
 * Writes the input once to a temporary file and times gpsdecode reading it from standard input,
 * with an empty program path as the shared mark, set by the constructor or by a failed run, that
 * makes later runs return none at once.
 */
#pragma once

// gpsdecode, the reference decoder the NMEA benchmarks time on the same input.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>

namespace korvian::bench {

// Runs gpsdecode on one file; its seconds, or none when it cannot run.
class Gpsdecode {
 public:
  explicit Gpsdecode(const QByteArray& input)
      : program_(QStandardPaths::findExecutable(QStringLiteral("gpsdecode"))) {
    if (program_.isEmpty()) {
      std::fprintf(stderr, "gpsdecode not found on PATH (Debian package gpsd-clients)\n");
    } else if (!file_.open() || file_.write(input) != input.size() || !file_.flush()) {
      std::fprintf(stderr, "cannot write the input for gpsdecode to %s\n", qPrintable(file_.fileName()));
      program_.clear();
    }
  }

  std::optional<double> run() {
    if (program_.isEmpty()) {
      return std::nullopt;
    }
    QProcess process;
    // The child opens the file by name, so the constructor's flush must have put all buffered
    // bytes into it first.
    process.setStandardInputFile(file_.fileName());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program_, {QStringLiteral("-d")});
    // With -1 the wait has no time limit; it also returns false when the program could not be
    // started.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
      std::fprintf(stderr, "gpsdecode failed: %s\n", qPrintable(process.errorString()));
      program_.clear();
      return std::nullopt;
    }
    return timer.nsecsElapsed() / 1e9;
  }

 private:
  QString program_;
  // Removed from disk when this object is destroyed, so it lasts for repeated runs.
  QTemporaryFile file_;
};

}  // namespace korvian::bench
