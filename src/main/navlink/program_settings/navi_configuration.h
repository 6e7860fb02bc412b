#pragma once

#include "main/navlink/system_check/navi_writers.h"

namespace korvian {

// The writers of the six navigation programs and their warning checks.
class NaviKonfiguration : public NaviSchreiber {
 public:
  void ausfuehren(const QString& name, SystemCheck& dialog) override;
};

}  // namespace korvian
