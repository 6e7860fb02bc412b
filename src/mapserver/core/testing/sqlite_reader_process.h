#pragma once

// A reader of one of the server's SQLite files in another process, as a second program reads
// the file while the server writes it: a Python loop over the file, opened read-only, that
// prints what it sees until a stop file appears or the test program is gone.

#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace korvian::mapserver::testing {

class SqliteReaderProcess {
 public:
  explicit SqliteReaderProcess(QString stopFile) : stopFile_(std::move(stopFile)) {}

  // Runs `loopBody` (Python lines indented by four, with `db` the open file) over and over and
  // returns once the reader has opened the file.
  ::testing::AssertionResult start(const QString& file, const QString& loopBody) {
    QFile::remove(stopFile_);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import os, sqlite3, sys, time\n"
                                   "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                   "test = os.getppid()\n"
                                   "print('ready', flush=True)\n"
                                   "while os.getppid() == test and not os.path.exists(sys.argv[2]):\n") +
                        loopBody + QStringLiteral("sys.stdout.flush()\n"),
                    file, stopFile_});
    if (!korvian::testing::waitForLine(process_, korvian::testing::eventWaitMs())) {
      return ::testing::AssertionFailure() << errors().toStdString();
    }
    return ::testing::AssertionSuccess();
  }

  // Ends the loop by the stop file and waits for the reader to end.
  ::testing::AssertionResult stop() {
    QFile stop(stopFile_);
    if (!stop.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "no stop file";
    stop.close();
    if (!process_.waitForFinished(korvian::testing::eventWaitMs())) {
      return ::testing::AssertionFailure() << "the reader did not end";
    }
    return ::testing::AssertionSuccess();
  }

  // The lines the loop printed, after the reader's "ready".
  QList<QByteArray> printedLines() { return process_.readAllStandardOutput().split('\n').mid(1); }
  QByteArray errors() { return process_.readAllStandardError(); }

 private:
  QString stopFile_;
  QProcess process_;
};

}  // namespace korvian::mapserver::testing
