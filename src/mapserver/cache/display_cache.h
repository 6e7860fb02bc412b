#pragma once

#include "mapserver/cache/cache_context.h"
#include "mapserver/core/jobs/import_job.h"

#include <QMetaObject>

namespace korvian::mapserver {

// The display cache job of one server object. SetZielBild stores the view, StartCache arms the
// object's Timer1, whose ticks run cache steps on a stepped schedule kept in the timer's own
// interval (2 ms -> stage 10, 500 -> 5, 5000 -> 1, 10000 -> 2, 15000 -> 3, else 6): each step
// names waiting ways, fills the view widened by a margin of extent / stage, trims at stage 2,
// and raises WorkEnde 1 when the view changed, else 11. StartLoadStreets arms TimerStreets,
// whose tick loads the street rows of the view and raises WorkEnde 10.
class DisplayCache final : public DisplayCacheControl {
 public:
  explicit DisplayCache(OSMData& server);
  ~DisplayCache() override;
  DisplayCache(const DisplayCache&) = delete;
  DisplayCache& operator=(const DisplayCache&) = delete;

  static std::unique_ptr<DisplayCacheControl> make(OSMData& server) { return std::make_unique<DisplayCache>(server); }

  bool CacheBusy() const override { return cache_.CacheBusy; }
  void StartCache(int zeit) override;
  void SetZielBild(double topLon, double topLat, double botLon, double botLat, int level) override;
  void StartLoadStreets() override;

  // The handlers of the timers' ticks (tests call them in place of the timers).
  void cacheStep();
  void streetJob();

  const CacheContext& state() const { return cache_; }
  CacheContext& state() { return cache_; }

 private:
  QTimer& timer() { return cache_.server.Timer1().timer(); }
  void runStep();
  // The cache's own steps empty LastError as they open databases. What another job left there
  // since (an import's failure, which its client reads after the import's end, the end that arms
  // these steps) stays for that client; what the cache's own last step reported is the steps' to
  // clear.
  QString anotherJobsError() const;
  void endOwnStep(const QString& anotherJobsError);
  bool viewInsideHeldBoxes() const;
  void disconnectTimers();

  CacheContext cache_;
  QString ownError_;  // what the last step reported in LastError, "" for none
  QMetaObject::Connection stepTick_;
  QMetaObject::Connection streetTick_;
  QMetaObject::Connection closed_;
};

}  // namespace korvian::mapserver
