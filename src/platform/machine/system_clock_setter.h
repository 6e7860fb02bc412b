#pragma once

#include <QDateTime>

namespace korvian {

// Changes the machine's clock. The default one reports "not available".
class SystemClockSetter {
 public:
  virtual ~SystemClockSetter() = default;
  virtual bool isAvailable() const = 0;
  // Sets date and time; false when refused or not available.
  virtual bool setDateTime(const QDateTime& localTime) = 0;
};

class UnavailableClockSetter final : public SystemClockSetter {
 public:
  bool isAvailable() const override { return false; }
  bool setDateTime(const QDateTime&) override { return false; }
};

}  // namespace korvian
