#pragma once

// A hold on a job of the servers a test starts (common/run/job_hold.h). The servers learn the
// hold's file from the environment of the bus that starts them (environmentWithJobHold while the
// bus is made, under the server's own variable); the file itself exists only while a row holds a
// job, so the other rows of the same bus run free. A row makes a HeldJob before the job starts,
// waits until it is held, does what must happen while the job runs, and releases it.

#include "common/run/job_hold.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

namespace korvian::testing {

// This process's environment with the hold's file under that variable, for the servers of a bus.
inline QProcessEnvironment environmentWithJobHold(const char* variable, const QString& file,
                                                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
  environment.insert(QString::fromLatin1(variable), file);
  return environment;
}

class HeldJob {
 public:
  // Holds the job of that name once its status contains status (empty: at its first step), in
  // the servers that read file.
  HeldJob(QString file, const QString& jobName, const QString& status = {}) : file_(std::move(file)) {
    QFile::remove(JobHold::heldMarker(file_));
    QFile named(file_);
    written_ = named.open(QIODevice::WriteOnly) && named.write((jobName + u'\n' + status).toUtf8()) > 0;
  }
  ~HeldJob() { release(); }
  HeldJob(const HeldJob&) = delete;
  HeldJob& operator=(const HeldJob&) = delete;

  // False when the hold could not be written.
  bool written() const { return written_; }
  // The job has come to its step and waits there.
  bool held() const { return QFileInfo::exists(JobHold::heldMarker(file_)); }
  // The job goes on.
  void release() {
    QFile::remove(file_);
    QFile::remove(JobHold::heldMarker(file_));
  }

 private:
  QString file_;
  bool written_ = false;
};

}  // namespace korvian::testing
