#pragma once

#include "common/run/clock.h"

namespace korvian {

// The time budgets of the message decoding: milliseconds after the routine's start tick, on the
// injected clock.
class TmcZeitbudget {
 public:
  explicit TmcZeitbudget(const Clock& uhr) : uhr_(uhr), start_(uhr.tickMs()) {}
  // More than ms have passed since the start tick.
  bool abgelaufen(qint64 ms) const { return uhr_.tickMs() - start_ > ms; }

 private:
  const Clock& uhr_;
  qint64 start_;
};

// The bounds of the routine's loops.
inline constexpr qint64 kLabelBudgetMs = 50;
inline constexpr qint64 kOrtslaufBudgetMs = 120;
inline constexpr qint64 kPositionBudgetMs = 130;
inline constexpr qint64 kGebietBudgetMs = 140;
inline constexpr qint64 kErsetzenBudgetMs = 200;

}  // namespace korvian
