#pragma once

#include <cstdint>
#include <optional>

namespace korvian::mapserver::routing {

// What the ranking of a node reached by a step depends on.
struct RankInput {
  double dStart = 0;                // air km from the start node to the node
  double dZiel = 0;                 // air km from the node to the destination
  double startToEnd = 0;            // air km from the start node to the destination
  double factor = 1;                // speed factor of the step
  double driveSpeed = 0;            // km/h of the step
  std::int32_t typId = 0;           // type number of the way stepped along
  bool residentialMarker = false;   // the search is in a residential area
  double kmDriven = 0;              // km from the start along the path to the node
  double hoursBefore = 0;           // time from the start to the node the step starts from
  double stepHours = 0;             // time of the step, traffic lights included
  double headingPenalty = 0;        // hours added for leaving the start against the course
  int routenfaktor = 8;             // 8 minus the route choice
  std::optional<double> dSecondTarget;  // air km to the second target, when there is one
};

struct Ranking {
  double w = 0;  // local horizon, km
  double h = 0;  // time over the horizon at the average speed so far
  double q = 0;  // time beyond the horizon at the route choice's speed
  double s = 0;  // time over the horizon at the road's speed
  double m = 1;  // weight of the time spent: from about 1.83 at the start to 1 at the destination
  double kostenSeitStart = 0;
  double kostenBisZiel = 0;
  double kostenGesamt = 0;
  double kostenZZiel = 0;  // 0 without a second target
};

// The local horizon w in km: far from the start by the step's factor and speed (shorter within
// 10 km of the start), else by the road class; never more than a third of the way left when
// twice it reaches past the destination.
double Horizon(const RankInput& in);

// The ranking of a node: time so far g + t (heading penalty included), the estimate h + q + s of
// the time left, and the ranking value m (g + t) + h + q + s by which the search picks nodes.
Ranking RankNode(const RankInput& in);

}  // namespace korvian::mapserver::routing
