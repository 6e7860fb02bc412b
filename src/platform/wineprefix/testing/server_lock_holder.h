/*
 * Forks a child that write-locks a file and sleeps until the destructor kills it, which releases
 * the lock. It has to be another process, because fcntl locks never conflict with requests of the
 * process that owns them. The child reports its result through a pipe, so held() is settled once
 * the constructor returns.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::wine::testing {

// A child process that holds the fcntl lock of a wineserver lock file, as a running server
// does, until the holder ends.
class ServerLockHolder {
 public:
  explicit ServerLockHolder(const QString& lockFile) {
    QDir().mkpath(QFileInfo(lockFile).path());
    const QByteArray pfad = QFile::encodeName(lockFile);
    int bereit[2];
    if (::pipe(bereit) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(bereit[0]);
      const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT, 0600);
      struct flock sperre {};
      // Start and length stay zero, which locks the whole file.
      sperre.l_type = F_WRLCK;
      sperre.l_whence = SEEK_SET;
      const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &sperre) == 0 ? '1' : '0';
      [[maybe_unused]] const ssize_t n = ::write(bereit[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(bereit[1]);
    char ok = '0';
    // Blocks until the child has tried the lock; if it dies first, the pipe closes and held_ stays
    // false.
    held_ = pid_ > 0 && ::read(bereit[0], &ok, 1) == 1 && ok == '1';
    ::close(bereit[0]);
  }
  ~ServerLockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ServerLockHolder(const ServerLockHolder&) = delete;
  ServerLockHolder& operator=(const ServerLockHolder&) = delete;

  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace korvian::wine::testing
