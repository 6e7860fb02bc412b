/*
 * Ties the sleep watch to the program's power events. The suspend work finishes before the delay
 * lock goes, and the resume work before a new one is requested.
 */
#include "main/app/wiring/sleep_hook.h"

namespace korvian {

SleepHook::SleepHook(QDBusConnection systemBus, PowerEvents& events)
    : watch_(std::move(systemBus)), events_(events) {
  QObject::connect(&watch_, &SleepWatch::suspending, &watch_, [this] {
    events_.suspend();
    watch_.releaseLock();
  });
  QObject::connect(&watch_, &SleepWatch::resumed, &watch_, [this] {
    events_.resume();
    watch_.takeLock();
  });
}

}  // namespace korvian
