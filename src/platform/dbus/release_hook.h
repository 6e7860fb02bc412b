#pragma once

#include <functional>

namespace korvian::dbus {

// Implemented by a server object whose job may outlive its release. The host has taken the
// object off the bus before it calls release() (no further call reaches it) and keeps it, and
// the process, alive until done() is called: at once to cancel, or when a pending job has ended.
// An object without the hook is deleted as soon as none of its calls runs.
class ReleaseHook {
 public:
  virtual ~ReleaseHook() = default;
  virtual void release(std::function<void()> done) = 0;
};

}  // namespace korvian::dbus
