#include "common/testing/helpers_end_with_the_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace korvian::testing {
namespace {

constexpr int kGraceMs = 5000;  // for the helpers to end on SIGTERM before SIGKILL
constexpr int kStepMs = 20;

pid_t watchedGroup = 0;

// A terminal's or a test runner's signal reaches the watcher, which stays in their group: it goes
// on to the program's group.
extern "C" void forwardToTheGroup(int signal) { ::kill(-watchedGroup, signal); }

// The process group of a process, 0 when unknown.
pid_t groupOf(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
  const std::string::size_type nameEnd = text.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string state;
  long parent = 0;
  long group = 0;
  fields >> state >> parent >> group;
  return static_cast<pid_t>(group);
}

// Whether another process shares the program's group (the other commands of a shell's
// pipeline): that group is not the program's alone to end.
bool groupShared() {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return true;
  const std::string self = std::to_string(::getpid());
  bool shared = false;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos || name == self) continue;
    if (groupOf(name) == ::getpgrp()) shared = true;
  }
  ::closedir(proc);
  return shared;
}

void sleepMs(int ms) {
  const timespec step{0, static_cast<long>(ms) * 1000000};
  ::nanosleep(&step, nullptr);
}

// The watcher: waits for the program's end and ends its group unless the program marked a
// normal end. Only async-signal-safe calls after the fork.
[[noreturn]] void watch(int readEnd, pid_t group) {
  watchedGroup = group;
  if (::getpgrp() == group) ::setpgid(0, 0);  // out of the group it ends
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, forwardToTheGroup);
  // A test runner waits for the program's output to end: only the error output stays, for the note.
  const int nothing = ::open("/dev/null", O_RDWR);
  ::dup2(nothing, STDIN_FILENO);
  ::dup2(nothing, STDOUT_FILENO);
  char mark = 0;
  ssize_t got = 0;
  do {
    got = ::read(readEnd, &mark, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1 && ::kill(-group, SIGTERM) == 0) {
    static const char note[] = "the test program ended abnormally: its helper processes are ended\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, sizeof note - 1);
    for (int waited = 0; waited < kGraceMs && ::kill(-group, 0) == 0; waited += kStepMs) sleepMs(kStepMs);
    ::kill(-group, SIGKILL);
  }
  ::_exit(0);
}

}  // namespace

HelpersEndWithTheProgram::HelpersEndWithTheProgram() {
  const pid_t self = ::getpid();
  if (::getpgrp() == self ? groupShared() : false) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t watcher = ::fork();
  if (watcher == 0) {
    ::close(ends[1]);
    watch(ends[0], self);
  }
  ::close(ends[0]);
  if (watcher < 0 || (::getpgrp() != self && ::setpgid(0, 0) != 0)) {
    ::close(ends[1]);  // without a group of its own nothing is ended; the watcher ends at once
    return;
  }
  normalEnd_ = ends[1];
}

HelpersEndWithTheProgram::~HelpersEndWithTheProgram() {
  if (normalEnd_ < 0) return;
  const char mark = 1;
  [[maybe_unused]] const ssize_t written = ::write(normalEnd_, &mark, 1);
  ::close(normalEnd_);
}

}  // namespace korvian::testing
