#pragma once

// Runs part of a test with the process in another local time zone.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace korvian::testing {

class ScopedLocalZone {
 public:
  explicit ScopedLocalZone(const char* zone) : old_(qgetenv("TZ")), hadOld_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    ::tzset();
  }
  ~ScopedLocalZone() {
    if (hadOld_) {
      qputenv("TZ", old_);
    } else {
      qunsetenv("TZ");
    }
    ::tzset();
  }
  ScopedLocalZone(const ScopedLocalZone&) = delete;
  ScopedLocalZone& operator=(const ScopedLocalZone&) = delete;

 private:
  QByteArray old_;
  bool hadOld_;
};

}  // namespace korvian::testing
