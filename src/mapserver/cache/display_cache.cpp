/*
 * Runs the display cache from two server timers: a tick of one does a cache step, a tick of the
 * other a street load. The interval a step finds on its timer picks its stage and is then replaced
 * by the next one, so StartCache steers the schedule by setting that interval. Ticks can arrive
 * while work yields; CacheBusy and the process-wide step count keep steps from nesting, and a
 * cache tick that finds work running sets StopCache and retries. LastError is read before each job
 * and put back after it unless the job left an error itself.
 */
#include "mapserver/cache/display_cache.h"

#include "mapserver/cache/cache_fill.h"
#include "mapserver/cache/cache_streets.h"
#include "mapserver/cache/cache_trim.h"
#include "mapserver/core/jobs/scoped_flag.h"

#include <cmath>

namespace korvian::mapserver {
namespace {

// The interval also selects the stage, so a retry after a busy tick runs as a stage 5 step,
// whatever stage was due.
constexpr int kBusyRetryMs = 500;
constexpr int kQuickStartMs = 2;
constexpr int kRestMs = 1000;
constexpr double kMaxRows = 1000000;
constexpr int kStreetNamesAboveLevel = 4;

// Cache steps running in this process: a step of another object that would start inside one
// (during its yields) waits like a busy tick, so that one step's transaction is all that is
// open on the cache at a time.
int& stepsRunning() {
  static int running = 0;
  return running;
}

// Counts for its own lifetime, so a step left by an exception is still taken off; a copy would
// subtract without having added.
class StepCount {
 public:
  StepCount() { ++stepsRunning(); }
  ~StepCount() { --stepsRunning(); }
  StepCount(const StepCount&) = delete;
  StepCount& operator=(const StepCount&) = delete;
};

}  // namespace

// The slots capture this without a context object of their own, so the kept connections must be
// cut before this object goes.
DisplayCache::DisplayCache(OSMData& server) : cache_(server) {
  stepTick_ = QObject::connect(&server.Timer1().timer(), &QTimer::timeout, [this] { cacheStep(); });
  streetTick_ = QObject::connect(&server.TimerStreets().timer(), &QTimer::timeout, [this] { streetJob(); });
  closed_ = QObject::connect(&server, &OSMData::closedDown, [this] { disconnectTimers(); });
}

DisplayCache::~DisplayCache() {
  disconnectTimers();
  QObject::disconnect(closed_);
}

void DisplayCache::disconnectTimers() {
  QObject::disconnect(stepTick_);
  QObject::disconnect(streetTick_);
}

void DisplayCache::SetZielBild(double topLon, double topLat, double botLon, double botLat, int level) {
  cache_.ZielLevel = level;
  cache_.ziel = {std::trunc(topLon), std::trunc(topLat), std::trunc(botLon), std::trunc(botLat)};
  // Zooming in far shortens a long wait: with LastCacheLevel 7, level 12 and an interval of 10000,
  // the next step comes after 500 ms.
  if (level - cache_.LastCacheLevel > 1 && cache_.LastCacheLevel > 1 && timer().interval() > 5000) {
    timer().setInterval(kBusyRetryMs);
  }
}

bool DisplayCache::viewInsideHeldBoxes() const {
  const int top = std::min(cache_.ZielLevel, kLevelCount);
  for (int level = 1; level <= top; ++level) {
    const std::array<double, 7>& held = cache_.server.CacheLevelBox[static_cast<size_t>(level)];
    if (!Contains({held[1], held[2], held[3], held[4]}, cache_.ziel)) return false;
  }
  return true;
}

void DisplayCache::StartCache(int zeit) {
  if (zeit > 0) {
    if (cache_.CacheBusy && !viewInsideHeldBoxes()) cache_.server.setStopCache(true);
    timer().stop();
    if (zeit == 1) {
      // Set before the call because the step reads its stage from the interval: 2 gives stage 10.
      timer().setInterval(kQuickStartMs);
      cacheStep();
    } else {
      timer().setInterval(zeit);
    }
  }
  timer().start();
}

void DisplayCache::StartLoadStreets() { cache_.server.TimerStreets().timer().start(); }

void DisplayCache::cacheStep() {
  OSMData& server = cache_.server;
  timer().stop();
  if (server.SetMaster() != 0) return;
  if (server.CompactRun || cache_.CacheBusy || stepsRunning() > 0) {
    timer().setInterval(kBusyRetryMs);
    timer().start();
    server.setStopCache(true);
    return;
  }
  runStep();
}

QString DisplayCache::anotherJobsError() const {
  const QString error = cache_.server.LastError();
  return error == ownError_ ? QString() : error;
}

void DisplayCache::endOwnStep(const QString& anotherJobsError) {
  OSMData& server = cache_.server;
  const QString left = server.LastError();
  ownError_ = left == anotherJobsError ? QString() : left;
  if (left.isEmpty()) server.setLastError(anotherJobsError);
}

void DisplayCache::runStep() {
  OSMData& server = cache_.server;
  const QString othersError = anotherJobsError();
  // Outlives the inner block on purpose of order: while WorkEnde's handlers run, CacheBusy is
  // false again, but a step started from them still counts as nested and waits.
  StepCount running;
  double filled = 0;
  double named = 0;
  bool changed = false;
  {
    ScopedFlag busy(cache_.CacheBusy);
    const CacheStep step = StageAfter(timer().interval());
    cache_.CacheStage = step.stage;
    timer().setInterval(step.nextIntervalMs);
    const CacheMargins margins = MarginsOf(cache_.ziel, step.stage);
    CacheShift shift;
    if (step.stage == 1) {
      const std::array<double, 4>& last = server.LastCacheBox;
      shift = ShiftFrom({last[0], last[1], last[2], last[3]}, cache_.ziel);
      server.LastCacheBox = {cache_.ziel.west, cache_.ziel.north, cache_.ziel.east, cache_.ziel.south};
    }
    const CacheBox fill = FillBox(cache_.ziel, margins, shift);
    try {
      if (!server.StopCache() && step.stage != 10 && server.ObjectCollection.Count() > 0 && server.ReadOnly()) {
        if (cache_.ZielLevel > kStreetNamesAboveLevel) {
          named = CacheWays(cache_);
          changed = named > 0;
        } else {
          server.Clear();
        }
      }
      if (!server.StopCache()) {
        const LevelRange levels = FillLevels(cache_.ZielLevel, step.stage);
        filled = LoadCache(cache_, fill, levels.max, levels.min, kMaxRows);
        // Stages 5, 6 and 10 fill a margin of at most a fifth of the extent and count as a change
        // of the view; stages 1 to 3 fill further out and raise WorkEnde 11 unless ways were
        // named.
        if (filled > 0 && step.stage > 4) changed = true;
        if (step.stage == 2 && fill.west != 0 && !server.StopCache()) CacheTrim(cache_, TrimBox(cache_.ziel, margins));
      }
    } catch (const VbError& error) {
      server.setLastError(QStringLiteral("OSM Cache -> %1(%2)").arg(error.description()).arg(error.number()));
    }
    // Stage 3 ends the schedule once it adds nothing: the timer stays stopped, and a later
    // StartCache(0) resumes from 1000 ms, which selects stage 6.
    if (step.stage != 3 || filled + named > 0) {
      timer().start();
    } else {
      timer().setInterval(kRestMs);
    }
  }
  server.setStopCache(false);
  endOwnStep(othersError);
  if (changed) {
    emit server.WorkEnde(1, server.StatusTxt());
  } else if (cache_.CacheStage < 10) {
    emit server.WorkEnde(11, server.StatusTxt());
  }
}

void DisplayCache::streetJob() {
  OSMData& server = cache_.server;
  server.TimerStreets().timer().stop();
  if (cache_.CacheBusy) {
    // a cache step runs (this tick came during one of its yields): load after it
    server.TimerStreets().timer().start();
    return;
  }
  const QString othersError = anotherJobsError();
  LoadCacheStreets(cache_, cache_.ziel);
  endOwnStep(othersError);
  emit server.WorkEnde(10, server.StatusTxt());
}

}  // namespace korvian::mapserver
