#pragma once

#include "platform/machine/system_clock_setter.h"

namespace korvian::testing {

// A clock setter that records what it was asked to set; `accept` says whether it obeys.
class FakeClockSetter final : public SystemClockSetter {
 public:
  bool isAvailable() const override { return available; }
  bool setDateTime(const QDateTime& localTime) override {
    ++calls;
    last = localTime;
    return available && accept;
  }

  bool available = true;
  bool accept = true;
  int calls = 0;
  QDateTime last;
};

}  // namespace korvian::testing
