#pragma once

// Cuts a database file's creation off at one of its moments, as a power cut or kill -9 does.

#include "platform/dao/handles/whole_creation.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace korvian::dao::testing {

// Every moment of a whole creation, in order.
inline constexpr detail::CreationStep kEveryCreationStep[] = {
    detail::CreationStep::FileMade, detail::CreationStep::Built, detail::CreationStep::Closed,
    detail::CreationStep::Synced, detail::CreationStep::Placed};

inline const char* nameOf(detail::CreationStep step) {
  switch (step) {
    case detail::CreationStep::FileMade: return "file made";
    case detail::CreationStep::Built: return "built";
    case detail::CreationStep::Closed: return "closed";
    case detail::CreationStep::Synced: return "synced";
    case detail::CreationStep::Placed: return "placed";
  }
  return "?";
}

// Runs `create` in a forked child that is killed by SIGKILL (nothing flushed, no destructor run)
// once a database file's creation in it reaches `step`. True when the child got there.
inline bool creationKilledAt(detail::CreationStep step, const std::function<void()>& create) {
  const pid_t child = ::fork();
  if (child == 0) {
    detail::setCreationStepWatch([step](detail::CreationStep now) {
      if (now == step) ::raise(SIGKILL);
    });
    create();
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace korvian::dao::testing
