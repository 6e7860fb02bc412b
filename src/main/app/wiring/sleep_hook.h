#pragma once

#include "main/shell/start_end/power_events.h"
#include "main/shell/start_end/program_lifecycle.h"
#include "platform/session/sleep_watch.h"

namespace korvian {

// The main window hook over logind: while installed, a sleep runs the suspend path and then
// lets the sleep go on; a wake runs the resume path and takes a new delay lock.
class SleepHook final : public MainWindowHook {
 public:
  SleepHook(QDBusConnection systemBus, PowerEvents& events);

  void HookMain() override { watch_.start(); }
  void UnhookMain() override { watch_.stop(); }

 private:
  SleepWatch watch_;
  PowerEvents& events_;
};

}  // namespace korvian
