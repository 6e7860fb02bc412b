#pragma once

// A test program started with GEOLOOM_HOLD=<file> holds that database open exclusively in a
// process of its own until it is killed; holdFile starts such a process and waits until it holds.

#include "common/testing/suite_time.h"
#include "platform/dao/handles/dao.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::mapserver::testing {

inline QString heldMarker(const QString& file) { return file + QStringLiteral(".held"); }

inline const int kHolderRun = [] {
  const char* file = std::getenv("GEOLOOM_HOLD");
  if (!file) return 0;
  const QString path = QString::fromUtf8(file);
  try {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(path, true);
    QFile marker(heldMarker(path));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    for (;;) ::pause();
  } catch (const std::exception&) {
    std::_Exit(2);
  }
}();

// A process holding a database file exclusively; killed when this object goes.
class HeldFile {
 public:
  explicit HeldFile(const QString& file) {
    const QByteArray setting = file.toUtf8();
    child_ = ::fork();
    if (child_ == 0) {
      ::setenv("GEOLOOM_HOLD", setting.constData(), 1);
      ::execl("/proc/self/exe", "holder", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits for the holder's marker; a holder that ended leaves held() false.
    const QDeadlineTimer ceiling(korvian::testing::eventWaitMs());
    while (!QFileInfo::exists(heldMarker(file)) && !ceiling.hasExpired()) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return;
      }
      QThread::msleep(10);
    }
    held_ = QFileInfo::exists(heldMarker(file));
  }
  ~HeldFile() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return held_; }

 private:
  pid_t child_ = -1;
  bool held_ = false;
};

}  // namespace korvian::mapserver::testing
