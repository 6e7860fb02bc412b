#pragma once

// The route planner
// =================
// Per server object. StartNav stores a request (or cancels the running search) and arms the
// route job on the object's TimerNav; the job runs in steps of at most ~25 ms (job_timer.h), so
// the server's loop serves calls in between, among them a cancelling StartNav and the release of
// the object, which the search obeys at its next step.
//   snap     the start (heading test against the course on two-way roads; on a one-way road
//            the search leaves it only the way the road allows) and the destination, when it
//            changed, to road points (road_snap.h); a point without a road: WorkEnde 1, ~1.5 s,
//            then 5
//   search   best-first over the junctions of the tiles' routing tables (route_search.h), first
//            towards a motorway link or primary road near the start (road_node_search.h), with
//            the progress text in StatusTxt every 20 expansions and, in searches of more than a
//            quarter second, interim routes (WorkEnde 4) written into Nav from 10 percent (5
//            beyond 150 km) on, every 20 percent; a search that fails because an end lies on a
//            piece of road joined to no other snaps that end to the nearest road off such
//            pieces and begins once more (road_piece.h)
//   write    the rows of the route (route_table.h, manoeuvres.h) into Nav in one transaction,
//            the summary into EndID; WorkEnde 1 "#1 100%", then 3
// Every end clears the running marker, so the next request is new and a failed destination is
// snapped again.

#include "mapserver/core/jobs/route_planner_control.h"
#include "mapserver/routing/road_snap.h"
#include "mapserver/routing/route_search.h"
#include "mapserver/routing/route_table.h"
#include "mapserver/routing/tile_rows.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <unordered_set>

namespace korvian::mapserver::routing {

class RoutePlanner final : public RoutePlannerControl {
 public:
  explicit RoutePlanner(OSMData& server) : server_(server), snapRows_(server), graph_(server), shapes_(server), rules_(server) {}
  static std::unique_ptr<RoutePlannerControl> make(OSMData& server) { return std::make_unique<RoutePlanner>(server); }

  void StartNav(qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat, qint32 gpsRichtung, double startNodeID,
                double endNodeID) override;
  const col_NavPoint& EndID() const override { return endID_; }
  bool NavReRoute(double nodeID, int routeDo) override;
  MapJob ReCacheJob(bool selfRun) override;

  // The time the last request spent in its route search proper (setting the search up and
  // expanding nodes), without the snaps, the approach target and the writing of the route: ms.
  double searchMs() const { return static_cast<double>(searchNs_) / 1e6; }

  // The course of the last request and the heading penalties given, one each per process.
  static int& NavRichtung();
  static int& CountRichtung();

 private:
  enum class Stage { Snap, NoRoad, Search, Done };

  bool step();
  void snap();
  void beginSearch();
  bool snapOffIsolatedPieces();
  void searchStep();
  void progress();
  std::optional<RouteRows> writeRoute(const std::vector<col_NavPoint>& path);
  void found();
  void failed();
  void writeFailureRecord();
  QList<QVariant> finish();
  bool cancelled() const;
  static bool StartsFromItsSection(const col_NavPoint& start);

  OSMData& server_;
  std::optional<col_NavPoint> startID_;
  col_NavPoint endID_;
  std::optional<col_NavPoint> startOrig_;
  std::optional<col_NavPoint> endOrig_;
  // Without a course or on a one-way road: the section the start lies on, whose ends the search
  // starts from.
  std::optional<SnapSection> startSection_;
  double givenStartNode_ = 0;  // the node ids the request came with (0: none)
  double givenEndNode_ = 0;
  col_NavPoint endCity_;
  // Ways of pieces that led nowhere, never snapped to again in this request.
  std::unordered_set<std::int32_t> startLeftOut_;
  std::unordered_set<std::int32_t> endLeftOut_;
  bool searchedAgain_ = false;
  Stage stage_ = Stage::Done;
  int code_ = 5;
  int pauseSteps_ = 0;
  double shownPercent_ = 0;
  double estimate_ = 0;     // hours, of the route so far
  double nextInterim_ = 0;  // the percentage of the next interim route
  QElapsedTimer searchClock_;
  qint64 searchNs_ = 0;
  // The road network read by earlier snaps and searches, kept while the tiles stay unchanged.
  TileRows snapRows_;
  RoadGraph graph_;
  WayShapes shapes_;
  TurnRules rules_;
  std::unique_ptr<RouteSearch> search_;
};

}  // namespace korvian::mapserver::routing
