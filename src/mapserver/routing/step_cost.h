#pragma once

#include "mapserver/core/client/osm_data_api.h"
#include "mapserver/routing/speed_factor.h"

#include <cstdint>
#include <optional>

namespace korvian::mapserver::routing {

// The driving time of one step.
struct StepTime {
  float driveSpeed = 0;  // km/h: (road speed + the street's speed bonus, digit 9) x factor
  int ampel = 0;         // traffic-light value of the street (road_type.h TrafficLight)
  double hours = 0;      // km / driveSpeed plus the stop at a traffic light or roundabout
};

// The time of a step of km along a street; nothing when the step cannot be driven (blocked,
// or a driving speed of 0 or less).
std::optional<StepTime> StepHours(double km, const StepSpeed& speed, std::int32_t streetId);

// The penalty for leaving the start against the course of the vehicle: a step whose end lies
// more than 135 degrees off the course (plane angle from the start) costs 0.05 h, at most
// round(air distance) \ 20 + 1 times and never more than 50 times per process (the counter is
// kept by the caller across requests). A vehicle without a course (kKeinKurs) pays none.
class HeadingPenalty {
 public:
  HeadingPenalty(int course, double airDistanceKm, int& counter);
  double operator()(double startLon, double startLat, double lon, double lat);

 private:
  int course_;
  int cap_;
  int& counter_;
};

}  // namespace korvian::mapserver::routing
