#pragma once

#include <QString>

#include <functional>

namespace korvian {

class DebugLog;

// Runs the steps of a long sequence one by one: a step that fails (throws VbError or a
// std::exception) is skipped and the sequence goes on with the next. The number of the last
// error stays until cleared, and a step's checkpoint line "Err: " + that number + the
// checkpoint text is written through the debug log in debug mode.
class StepRunner {
 public:
  // Without a log no checkpoint lines are written.
  explicit StepRunner(const DebugLog* log = nullptr) : log_(log) {}

  // Runs one step; returns false when it failed. Errors are trapped for this step only.
  bool run(const std::function<void()>& step);
  // Runs one step and then writes its checkpoint line (e.g. " / Code 5").
  bool run(const QString& checkpointText, const std::function<void()>& step);
  // Writes a checkpoint line with the current error number (0 when none).
  void checkpoint(const QString& checkpointText) const;

  // The last trapped error, 0 and "" when none.
  int lastError() const { return lastError_; }
  const QString& lastErrorDescription() const { return lastErrorDescription_; }
  void clearError();

 private:
  const DebugLog* log_;
  int lastError_ = 0;
  QString lastErrorDescription_;
};

}  // namespace korvian
