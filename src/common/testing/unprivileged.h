#pragma once

// Checks of file permissions that mean nothing to root, who reads and writes any file. CI runs
// the tests as root, so such a check runs in a child process that drops to an unprivileged
// user; run by an ordinary user it runs right here.

#include <QFile>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::testing {

// The user and group the child takes ("nobody" on Debian).
inline constexpr uid_t kUnprivilegedId = 65534;

// Runs check without root's rights and returns what it returns: "" when it passed, else what
// failed. The paths in handOver (say, a test's temporary folder, which only its owner may
// enter) are given to the unprivileged user first. The check's side effects on files are seen
// afterwards; its other state stays in the child.
inline std::string withoutRootRights(const std::vector<QString>& handOver, const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  for (const QString& path : handOver) {
    if (::chown(QFile::encodeName(path).constData(), kUnprivilegedId, kUnprivilegedId) != 0) {
      return "cannot hand " + path.toStdString() + " to the unprivileged user";
    }
  }
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe for the unprivileged check";
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork the unprivileged check";
  if (child == 0) {
    ::close(channel[0]);
    std::string outcome;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0 ||
        ::geteuid() == 0) {
      outcome = "cannot drop root's rights";
    } else {
      outcome = check();
    }
    for (std::size_t sent = 0; sent < outcome.size();) {
      const ssize_t n = ::write(channel[1], outcome.data() + sent, outcome.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no test framework teardown in the child
  }
  ::close(channel[1]);
  std::string outcome;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) outcome.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome += " (the unprivileged check ended abnormally)";
  return outcome;
}

}  // namespace korvian::testing
