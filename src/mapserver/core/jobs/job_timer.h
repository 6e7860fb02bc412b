#pragma once

// Jobs of a map server object
// ===========================
// A job is a step function that does one bounded piece of work (a tile, a table, a file) and
// returns true when the job has finished, and a finish function that ends it: it may raise
// WorkEnde and gives the values of the reply (the member's result, then its by-reference
// arguments). A job is armed on one of its object's job timers; each tick of that timer runs
// steps for at most kSliceMs and, while the job goes on, ticks again at once, so the event loop
// serves every client between slices. Each object has timers of its own, so a tick runs only its
// own object's job.
//
// A member called over the bus that arms a job answers when the job ends (its delayed reply);
// called in-process it returns at once and the owner learns the end from its ended handler. A
// step or finish that throws ends the job: the call is answered with the error, and no event is
// raised. The job's functions and what they capture are destroyed when it ends either way, so a
// job keeps its files and flags in captured RAII state.
//
// Plugging in a job (the import, for example):
//   void OSMData::StartImport(const QString& file) {
//     ImportFile = file;
//     armJob(timerImport_, {[run = std::make_shared<ImportRun>(...)] { return run->step(); },
//                           [this] { ImportFile.clear(); emit WorkEnde(2, statusTxt_); return QList<QVariant>{}; }});
//   }

#include "common/vb/vb_error.h"
#include "platform/dbus/delayed_reply.h"

#include <QList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

namespace korvian::mapserver {

// The variable under which a test names its hold on the jobs of a map server process
// (common/run/job_hold.h).
inline constexpr char kJobHoldVariable[] = "GEOLOOM_JOB_HOLD";

struct MapJob {
  // One bounded piece of work; true when the job has finished.
  std::function<bool()> step;
  // Ends the job after the last step: the values of the reply.
  std::function<QList<QVariant>()> finish;
  // When set and true, a tick runs no step and ticks again at once (a job that must not run
  // inside another job's yield waits for its end).
  std::function<bool()> waits{};
};

class JobTimer {
 public:
  // Longest run of steps in one tick.
  static constexpr int kSliceMs = 10;
  // Called after each tick: the reply values of a job that ended by it, or its error.
  using EndedHandler = std::function<void(const std::optional<QList<QVariant>>& values, const VbError* error)>;

  // The timer's first tick comes intervalMs after arming; ended runs after every tick. status
  // reads the owning object's status, which a test's hold on a job may wait for
  // (common/run/job_hold.h).
  JobTimer(int intervalMs, EndedHandler ended, std::function<QString()> status = {});
  JobTimer(const JobTimer&) = delete;
  JobTimer& operator=(const JobTimer&) = delete;

  QTimer& timer() { return timer_; }
  bool isActive() const { return timer_.isActive(); }
  bool hasJob() const { return armed_.has_value(); }
  // Refuses a job named name with a numbered error while another is armed.
  void checkFree(const QString& name) const;
  // When an armed job's first tick comes: after the timer's interval, or at once for a member
  // that runs its job as soon as it is called.
  enum class FirstTick { AfterInterval, AtOnce };
  // Arms the job with the reply it answers (none in-process) and starts the timer. A job that is
  // armed already is refused with a numbered error.
  void arm(MapJob job, std::optional<dbus::DelayedReply> reply, const QString& name,
           FirstTick first = FirstTick::AfterInterval);
  // The timer's handler: stops the timer, runs a slice of the armed job and starts the timer
  // again at once while the job goes on. Tests call it in place of the timer.
  void tick();
  // Ends the armed job unanswered (the close-down); its caller gets an error.
  void cancel();

 private:
  struct Armed {
    MapJob job;
    std::optional<dbus::DelayedReply> reply;
    QString name;
    QString statusAtArm;  // the object's status when the job was armed
  };
  // A test's hold on the armed job (common/run/job_hold.h).
  bool held() const;
  // Runs steps for at most kSliceMs; true when the job has finished.
  bool runSlice();

  QTimer timer_;
  int intervalMs_;
  EndedHandler ended_;
  std::function<QString()> status_;
  std::optional<Armed> armed_;
};

}  // namespace korvian::mapserver
