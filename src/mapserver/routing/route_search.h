#pragma once

#include "mapserver/core/records/nav_point.h"
#include "mapserver/routing/nav_row.h"
#include "mapserver/routing/road_graph.h"
#include "mapserver/routing/road_snap.h"
#include "mapserver/routing/route_sections.h"
#include "mapserver/routing/step_cost.h"
#include "mapserver/routing/tile_rows.h"
#include "mapserver/routing/turn_restriction.h"
#include "mapserver/routing/way_shapes.h"

#include <cstdint>
#include <functional>
#include <optional>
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
  col_NavPoint approach;         // the junction to head for first (road_node_search.h); NodeID 0: none
  bool debugRows = false;        // keep a route-table row of every node met (takeDebugRows)
  // The section the start lies on, for a vehicle without a course or on a one-way road: the
  // search then starts from its ends, each with its share of the section's length, as if left
  // from the foot, and only towards those the road allows.
  std::optional<SnapSection> startSection;
};

// One route search from a snapped start to a snapped destination over the junction graph: a
// best-first search on the ranking value of node_ranking.h (driving time from the road speed and
// factor of GetFaktor, traffic-light stops and the heading penalty near the start, weighted, plus
// the estimate of the time left over a horizon that depends on the road). With an approach
// junction (a motorway link or primary road near the start) the search first heads for it on
// the ranking value towards it (at most a tenth of the expansion limit); once there, it sets the
// nodes met so far aside, goes on from the junction for half a km farther from the start (up to
// a ninth of the limit in all, else it starts over from the start), takes the nodes set aside
// back and searches on towards the destination. A node reached again by a faster path is
// expanded again, unless it lies on the start's way. Nodes are keyed by their OSM id, and at the
// via nodes of turn restrictions by the way they are reached on too, so that a route may pass
// such a node twice when the turn it needs is forbidden at the first pass. Turns forbidden by the
// restriction table of the node's tile are never taken. Among nodes of equal rank the one met
// first is expanded first. step() expands up to kProgressInterval nodes, so that the caller can
// report progress and let the server's loop run between pieces.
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
  // With debugRows: the rows of the nodes met since the last call, for the route table beside
  // the route: Status 20, Number 100000 + their count in the search, Anweisung the time so far and
  // the ranking value ("0.000/0.000" in the regional format; -1 for a step that cannot be driven).
  std::vector<NavRow> takeDebugRows();

 private:
  enum class Phase { Approach, Continuation, Main };
  struct Label {
    WayNode at;                   // the node with the way row of the step into it
    std::int32_t parentTypNr = 0;
    int parent = -1;
    double hours = 0;
    double gesamt = 0;            // the ranking value towards the destination
    double km = 0;
    float speed = 0;
    float driveSpeed = 0;
    int ampel = 0;
    bool closed = false;
  };
  struct Open {
    double rank = 0;
    std::uint64_t order = 0;  // among equal ranks the node met first goes first
    int label = 0;
    double hours = 0;
  };
  // A node of the search: the node, and at a via node the way it is reached on.
  struct NodeKey {
    double nodeId;
    std::int32_t wayId;
    bool operator==(const NodeKey& other) const { return nodeId == other.nodeId && wayId == other.wayId; }
  };
  struct NodeKeyHash {
    std::size_t operator()(const NodeKey& key) const {
      return std::hash<double>()(key.nodeId) ^ (std::hash<std::int32_t>()(key.wayId) * 31);
    }
  };

  void seed();
  bool popOpen(Open& top);
  void pushOpen(double rank, int label, double hours);
  void reRank();
  // Whether the phases before the main one let the search go on with top (else it is handed on).
  bool approachOrContinue(const Open& top);
  void endApproach(const Open& top);
  void endContinuation();
  NodeKey keyOf(const WayNode& node);
  std::vector<col_NavPoint> pathTo(int last) const;
  void expand(int index);
  // A step from the node of label from over the way row entry to the next point to: km when
  // known, else read along the way.
  void relax(int from, const WayNode& entry, const WayNode& to, int direction, std::optional<double> knownKm = std::nullopt);
  bool turnForbidden(const Label& at, std::int32_t toWay);
  double airFromStart(double lon, double lat) const;
  void debugRow(const WayNode& node, double hours, double gesamt);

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
  Phase phase_ = Phase::Main;
  double continueUpToKm_ = 0;  // the continuation's reach: km of air from the start
  std::uint64_t met_ = 0;
  std::vector<Label> labels_;  // with a start section, the first is its foot, a point of no node
  std::unordered_map<NodeKey, int, NodeKeyHash> byNode_;
  std::vector<Open> open_;    // a heap on (rank, order)
  std::vector<Open> parked_;  // the open nodes set aside while the search goes on from the approach junction
  int debugCount_ = 0;
  std::vector<NavRow> debugRows_;
};

}  // namespace korvian::mapserver::routing
