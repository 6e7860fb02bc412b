/*
 * Runs one tick of the map cache timer: it hands the visible area to the Garmin and OSM servers
 * and starts the OSM cache. Each server has its own step, so a failed one is logged and the tick
 * goes on.
 */
#include "main/mapwindow/view/cache_anforderung.h"

#include "common/run/debug_log.h"
#include "common/run/step_runner.h"
#include "main/mapwindow/view/kompositor.h"

namespace korvian {

void ladeCacheTick(FensterTimer& timer, QString& tag, const CacheLage& lage, const KartenServerLage& lebt,
                   CacheServer& server, const DebugLog& log, const std::function<void(int)>& schlafe) {
  const auto gefangen = [&](const std::function<void()>& schritt) {
    StepRunner runner;
    if (!runner.run(schritt)) {
      log.DebugAusgabe(QString(), QStringLiteral("Err: ") + QString::number(runner.lastError()) +
                                      QStringLiteral(" / Map Cache"));
    }
  };
  // Switched off before the early return too, so a skipped tick also leaves the timer stopped.
  timer.an = false;
  if (lage.programmende || lage.zeichnet) return;
  const SichtBoxRec& s = lage.sicht;
  gefangen([&] {
    // Every test is made, in this order.
    const bool garmin1 = lage.garminBevorzugt && lebt.GarminOK();
    const bool garmin2 = lebt.GarminOK();
    const bool osm = lebt.OSMOK();
    if (garmin1 || (garmin2 && (!osm || lage.kartenQuelle == 1))) {
      server.garminSetZielBild(s.rechtsUnten.lon, s.linksOben.lat, s.linksOben.lon, s.rechtsUnten.lat,
                               lage.garminStufe);
    }
  });
  gefangen([&] {
    // One tick can serve both: with both servers up, no Garmin preference and kartenQuelle 1, each
    // gets the area.
    const bool nurGarmin = lage.garminBevorzugt && lebt.GarminOK() && lage.kartenQuelle != 2;
    if (nurGarmin || !lebt.OSMOK()) return;
    server.osmSetZielBild(s.linksOben.lon, s.linksOben.lat, s.rechtsUnten.lon, s.rechtsUnten.lat, lage.zoomStufe);
    // The tag survives ticks in which OSM is down and is cleared once its start has gone through.
    if (tag == QLatin1String("Fast")) {
      server.osmStartCache(2);
      tag.clear();
    } else {
      server.osmStartCache(0);
    }
  });
  if (schlafe) schlafe(lage.systemMode);
}

}  // namespace korvian
