#pragma once

#include "main/navlink/navi_writers.h"

namespace korvian {

// The writers built so far; the others run nothing yet.
class NaviKonfiguration : public NaviSchreiber {
 public:
  void ausfuehren(const QString& name, SystemCheck& dialog) override;
};

}  // namespace korvian
