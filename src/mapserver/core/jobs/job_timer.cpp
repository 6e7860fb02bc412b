/*
 * Runs one job at a time on the event loop, in slices driven by a QTimer. arm stores the job, and
 * tick runs a slice and rearms at zero delay until a step reports the end or throws. Then the job
 * is taken out of the timer, its finish supplies the values, and the result goes first to a
 * waiting D-Bus reply and then to the ended handler.
 */
#include "mapserver/core/jobs/job_timer.h"

#include "common/run/job_hold.h"

#include <QElapsedTimer>
#include <QThread>

namespace korvian::mapserver {
namespace {

// Visual Basic's "Internal error", for an exception of another kind.
constexpr int kInternalError = 51;
// Visual Basic's "This array is fixed or temporarily locked", for a second job on one timer.
constexpr int kLockedError = 10;

// Turns an exception into a value, so none leaves the timer's slot into Qt's event loop; nullopt
// means the work went through.
template <class Work>
std::optional<VbError> trapped(const QString& jobName, Work&& work) {
  try {
    work();
  } catch (const VbError& error) {
    return error;
  } catch (const std::exception& error) {
    return VbError(kInternalError, QString::fromLocal8Bit(error.what()), jobName);
  }
  return std::nullopt;
}

}  // namespace

JobTimer::JobTimer(int intervalMs, EndedHandler ended, std::function<QString()> status)
    : intervalMs_(intervalMs), ended_(std::move(ended)), status_(std::move(status)) {
  timer_.setInterval(intervalMs);
  timer_.setSingleShot(false);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void JobTimer::checkFree(const QString& name) const {
  if (armed_) {
    throw VbError(kLockedError, QStringLiteral("%1 cannot start while %2 runs").arg(name, armed_->name));
  }
}

void JobTimer::arm(MapJob job, std::optional<dbus::DelayedReply> reply, const QString& name, FirstTick first) {
  checkFree(name);
  // The status at arming is kept so that held can tell an old status from one that this job
  // reported.
  armed_.emplace(Armed{std::move(job), std::move(reply), name, status_ ? status_() : QString()});
  timer_.start(first == FirstTick::AtOnce ? 0 : intervalMs_);
}

void JobTimer::tick() {
  // The timer repeats, so it is stopped first; each path that needs another tick starts it again.
  timer_.stop();
  // A tick without a job still calls the handler, with neither values nor an error.
  if (!armed_) {
    ended_(std::nullopt, nullptr);
    return;
  }
  if (armed_->job.waits && armed_->job.waits()) {
    timer_.start(0);
    return;
  }
  bool finished = false;
  std::optional<VbError> error = trapped(armed_->name, [this, &finished] { finished = runSlice(); });
  if (!error && !finished) {
    timer_.start(0);
    return;
  }
  // The job's state goes before anyone hears of its end; its finish may arm the next job.
  Armed ended = std::move(*armed_);
  armed_.reset();
  // start(0) has overwritten the interval, so the normal one is put back before the handler can
  // start the timer again.
  timer_.setInterval(intervalMs_);
  QList<QVariant> values;
  if (!error) error = trapped(ended.name, [&] { values = ended.job.finish(); });
  // Frees what the job's functions hold before the reply and the handler run.
  ended.job = {};
  if (error) {
    if (ended.reply) ended.reply->sendError(*error);
    ended_(std::nullopt, &*error);
    return;
  }
  if (ended.reply) ended.reply->send(values);
  ended_(values, nullptr);
}

bool JobTimer::runSlice() {
  // The time is checked after a step, so a slice does at least one step unless held, and a long
  // step can overrun kSliceMs.
  QElapsedTimer slice;
  slice.start();
  do {
    if (held()) {
      // The short sleep keeps the zero-delay ticks from spinning; returning false lets the event
      // loop run between looks.
      QThread::msleep(JobHold::kLookMs);
      return false;
    }
    if (armed_->job.step()) return true;
  } while (slice.elapsed() < kSliceMs);
  return false;
}

bool JobTimer::held() const {
  static const JobHold hold = JobHold::fromEnvironment(kJobHoldVariable);
  if (!hold.armed()) return false;
  const QString status = status_ ? status_() : QString();
  // A status equal to the one at arming is passed as empty, meaning that this job has reported
  // nothing yet.
  return hold.holds(armed_->name, status != armed_->statusAtArm ? status : QString());
}

// Drops the job without calling its finish or the ended handler.
void JobTimer::cancel() {
  timer_.stop();
  armed_.reset();
}

}  // namespace korvian::mapserver
