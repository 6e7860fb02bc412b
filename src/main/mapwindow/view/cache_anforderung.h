#pragma once

#include "main/mapwindow/view/fenster_timer.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>

#include <functional>

namespace korvian {

class DebugLog;
class KartenServerLage;

// The servers' view requests: the Garmin reader's and the OSM map server's target box, and the
// OSM server's cache run (2: fast, 0: its normal schedule).
class CacheServer {
 public:
  virtual ~CacheServer() = default;
  virtual void garminSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) = 0;
  virtual void osmSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) = 0;
  virtual void osmStartCache(int zeit) = 0;
};

// What the refresh request reads of the window and the program.
struct CacheLage {
  bool programmende = false;
  bool zeichnet = false;         // the compositor is drawing
  bool garminBevorzugt = false;  // setting 118
  quint8 kartenQuelle = 0;       // 0 vector data, 1 Garmin for missing OSM data, 2 OSM refill
  int zoomStufe = 1;
  int garminStufe = 0;  // the Garmin level of the zoom
  SichtBoxRec sicht;
  int systemMode = 0;  // pause in ms after a request
};

// The handler of Timer_LoadOSMCache: one run per arming. Hands the view box to the servers that
// are alive and whose map is to be shown; a "Fast" tag asks the OSM server for an immediate run
// and is used up by it. A failing step is logged ("Err: n / Map Cache") and the next runs.
void ladeCacheTick(FensterTimer& timer, QString& tag, const CacheLage& lage, const KartenServerLage& lebt,
                   CacheServer& server, const DebugLog& log, const std::function<void(int)>& schlafe);

}  // namespace korvian
