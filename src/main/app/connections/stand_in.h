#pragma once

#include "common/run/debug_log.h"

namespace korvian {

// A member whose part the program has not set (as in tests that wire a few parts): it does
// nothing and, in debug mode, writes one line naming itself.
inline void standIn(const char* member) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), QStringLiteral("Stand-in: ") + QLatin1String(member));
}

}  // namespace korvian
