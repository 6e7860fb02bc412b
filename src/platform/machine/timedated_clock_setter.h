#pragma once

#include "platform/machine/system_clock_setter.h"

#include <QDBusConnection>

namespace korvian {

// Sets the clock through timedated (org.freedesktop.timedate1 on the system bus). Whether the
// change is allowed is the service's decision (its policy, automatic time synchronisation); a
// refusal leaves the clock as it is. The caller needs the outcome at once: both questions wait, with
// a short time-out.
class TimedatedClockSetter final : public SystemClockSetter {
 public:
  explicit TimedatedClockSetter(QDBusConnection bus = QDBusConnection::systemBus());

  bool isAvailable() const override;
  bool setDateTime(const QDateTime& localTime) override;

 private:
  QDBusConnection bus_;
};

}  // namespace korvian
