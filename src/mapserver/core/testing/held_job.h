#pragma once

// A hold on a job of the map servers a test starts (common/testing/held_job.h), under the map
// server's variable.

#include "common/testing/held_job.h"
#include "mapserver/core/jobs/job_timer.h"

namespace korvian::mapserver::testing {

using mapserver::kJobHoldVariable;
using korvian::testing::HeldJob;

// This process's environment with the hold's file, for the map servers of a bus.
inline QProcessEnvironment environmentWithJobHold(const QString& file) {
  return korvian::testing::environmentWithJobHold(kJobHoldVariable, file);
}

}  // namespace korvian::mapserver::testing
