/*
 * Turns a step's speed and factor into hours, with time added for traffic lights, and prices a
 * start against the vehicle's course. Both results are in hours, so they can be added up.
 */
#include "mapserver/routing/step_cost.h"

#include "common/geo/map_geometry.h"
#include "mapserver/routing/road_type.h"

#include <cmath>

namespace korvian::mapserver::routing {

std::optional<StepTime> StepHours(double km, const StepSpeed& speed, std::int32_t streetId) {
  if (!speed.passable) return std::nullopt;
  StepTime step;
  step.driveSpeed = (speed.speed + static_cast<float>(StreetDigit(streetId, 9))) * speed.factor;
  if (!(step.driveSpeed > 0)) return std::nullopt;
  step.hours = km / step.driveSpeed;
  step.ampel = TrafficLight(streetId);
  const double f3 = std::pow(speed.factor, 3);
  // At a factor of 0.8 the 5 seconds shrink to 5 x 0.512 = 2.56.
  if (step.ampel == 1) step.hours += 5.0 / 3600 * f3;
  if (step.ampel == 2) step.hours += 2.0 / 3600;
  if (step.ampel == 3) step.hours += 2.0 / 3600 * f3;
  return step;
}

HeadingPenalty::HeadingPenalty(int course, double airDistanceKm, int& counter)
    : course_(course), cap_(std::min(50, static_cast<int>(std::nearbyint(airDistanceKm)) / 20 + 1)), counter_(counter) {}

double HeadingPenalty::operator()(double startLon, double startLat, double lon, double lat) {
  if (course_ == kKeinKurs || counter_ >= cap_) return 0;
  double d = std::fabs(SystemAPI::GiveAngle(static_cast<float>(startLon), static_cast<float>(startLat),
                                            static_cast<float>(lon), static_cast<float>(lat)) - course_);
  // Folds the difference to the shorter way round: course 350 and angle 10 give 340, so 20.
  if (d > 180) d = 360 - d;
  if (d <= 135) return 0;
  ++counter_;
  return 0.05;
}

}  // namespace korvian::mapserver::routing
