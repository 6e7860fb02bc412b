#pragma once

#include "mapserver/core/nav_point.h"
#include "mapserver/routing/road_graph.h"
#include "mapserver/routing/route_sections.h"
#include "mapserver/routing/step_cost.h"
#include "mapserver/routing/tile_rows.h"
#include "mapserver/routing/turn_restriction.h"
#include "mapserver/routing/way_shapes.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace korvian::mapserver {
class OSMData;
}

namespace korvian::mapserver::routing {

struct SearchOptions {
  bool noMaut = false;
  int routenwahl = 0;
  int course = 0;           // the vehicle's course at the start, degrees
  int* countRichtung = nullptr;  // heading penalties given so far (kept across requests)
  Town startCity;                // the towns next to the start and the destination
  Town endCity;
  int pauseMs = 0;               // a sleep before each expansion (the client's SystemMode)
};

// One route search from a snapped start to a snapped destination over the junction graph: a
// best-first search on the ranking value of node_ranking.h (driving time from the road speed and
// factor of GetFaktor, traffic-light stops and the heading penalty near the start, weighted, plus
// the estimate of the time left over a horizon that depends on the road). A node reached again
// by a faster path is expanded again, unless it lies on the start's way. Nodes are keyed by their
// OSM id, so a route cannot pass a node twice. Turns forbidden by the restriction table of the
// node's tile are never taken. step() expands up to kProgressInterval nodes, so that the caller
// can report progress and let the server's loop run between pieces.
class RouteSearch {
 public:
  enum class State { Running, Found, Exhausted, LimitReached };

  // The graph, the tiles' road points and the way shapes may hold what earlier searches read.
  RouteSearch(OSMData& server, RoadGraph& graph, TileRows& rows, WayShapes& shapes, TurnRules& rules, const col_NavPoint& start,
              const col_NavPoint& end, SearchOptions options);

  static constexpr int kProgressInterval = 20;

  // Expands up to kProgressInterval nodes; the state after it.
  State step();
  State state() const { return state_; }
  int expansions() const { return expansions_; }
  int limit() const { return limit_; }
  // Air distance start-destination, km.
  double airKm() const { return airKm_; }
  // The node expanded last, with EntfLuftStart, EntfLuftZiel, EntfSeitStart and KostenSeitStart.
  col_NavPoint current() const;
  // The path found, start first: per node its position, id, the way of the step into it (WayID,
  // TypID with the point number, ParentTypID the number of the node before on that way),
  // StreetID, Ampel, DriveSpeed and the accumulated KostenSeitStart and EntfSeitStart.
  std::vector<col_NavPoint> path() const;
  // The same for the path to the node expanded last.
  std::vector<col_NavPoint> pathToCurrent() const;
  WayShapes& shapes() { return shapes_; }

 private:
  struct Label {
    WayNode at;                   // the node with the way row of the step into it
    std::int32_t parentTypNr = 0;
    int parent = -1;
    double hours = 0;
    double km = 0;
    float speed = 0;
    float driveSpeed = 0;
    int ampel = 0;
    bool closed = false;
  };
  struct Open {
    double rank;
    int label;
    double hours;
    bool operator>(const Open& other) const { return rank > other.rank; }
  };

  std::vector<col_NavPoint> pathTo(int last) const;
  void expand(int index);
  void relax(int from, const WayNode& entry, const WayNode& to, int direction);
  bool turnForbidden(const Label& at, std::int32_t toWay);
  double airFromStart(double lon, double lat) const;

  OSMData& server_;
  SearchOptions options_;
  RoadGraph& graph_;
  TileRows& rows_;
  WayShapes& shapes_;
  TurnRules& rules_;
  col_NavPoint start_;
  col_NavPoint end_;
  std::vector<TypAbschnitt> sections_;
  int section_ = 1;
  std::optional<HeadingPenalty> heading_;
  StepArea area_;
  int ownCount_ = 0;
  double airKm_ = 0;
  int limit_ = 0;
  int expansions_ = 0;
  int current_ = -1;
  int found_ = -1;
  State state_ = State::Running;
  std::vector<Label> labels_;
  std::unordered_map<double, int> byNode_;
  std::priority_queue<Open, std::vector<Open>, std::greater<>> open_;
};

}  // namespace korvian::mapserver::routing
