/*
 * Runs steps so that a failure becomes a stored number and description instead of ending the
 * sequence. The overload with a checkpoint text runs the step first and then logs the stored
 * number.
 */
#include "common/run/step_runner.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"

#include <new>

namespace korvian {
namespace {

// Numbers for failures that carry none.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;

}  // namespace

// Success leaves the stored error as it is, and a thrown type without a handler here goes on to
// the caller.
bool StepRunner::run(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const VbError& error) {
    lastError_ = error.number();
    lastErrorDescription_ = error.description();
  } catch (const std::bad_alloc&) {
    // bad_alloc is also a std::exception, so its handler must come first, or the number would be
    // 51 instead of 7.
    lastError_ = kOutOfMemory;
    lastErrorDescription_ = QStringLiteral("Out of memory");
  } catch (const std::exception& error) {
    lastError_ = kInternalError;
    lastErrorDescription_ = QString::fromLocal8Bit(error.what());
  }
  return false;
}

bool StepRunner::run(const QString& checkpointText, const std::function<void()>& step) {
  const bool succeeded = run(step);
  checkpoint(checkpointText);
  return succeeded;
}

void StepRunner::checkpoint(const QString& checkpointText) const {
  if (log_ != nullptr) {
    log_->checkpoint(lastError_, checkpointText);
  }
}

void StepRunner::clearError() {
  lastError_ = 0;
  lastErrorDescription_.clear();
}

}  // namespace korvian
