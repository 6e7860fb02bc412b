#pragma once

#include "common/run/step_runner.h"

#include <QString>

namespace korvian {

// The report of a trapped failure: prefix, number, "/" and description.
inline QString failureText(const QString& prefix, const StepRunner& runner) {
  return prefix + QString::number(runner.lastError()) + QStringLiteral("/") + runner.lastErrorDescription();
}

}  // namespace korvian
