#pragma once

#include <QString>

#include <cstdint>

namespace korvian::mapserver::routing {

// One step of a route search along a way: what decides whether it may be driven and how fast.
struct StepRoad {
  std::int32_t typId = 0;           // type number of the way stepped along
  bool alongPointOrder = true;      // the step runs towards higher point numbers of the way
  bool namedStreet = false;         // the way has a street name
  std::int32_t previousTypId = 0;   // type number of the way the search arrived on (0: none)
  float previousSpeed = 0;          // road speed on that way, km/h
  float dStart = 0;                 // air distance of the step's end from the start, km
  float dZiel = 0;                  // and from the destination
};

struct StepSpeed {
  bool passable = false;
  float speed = 0;   // road speed, km/h (set also for a blocked step)
  float factor = 0;  // multiplies the road speed into the driving speed
};

// The road speed and the speed factor of a step (GetFaktor): speed digits (10 to 19 read as
// 100 to 190, 00 inherited from the arrival way of the same class or defaulted by class), the
// link cap after a faster road, the road factor by class, one-way and access flags. A step
// against a one-way, on a pedestrian way, with no access, or on a toll road while noMaut is set
// is not passable. Restricted access multiplies the factor by 0.1 unless both ends of the step
// lie within 1 km of the start and the destination.
StepSpeed GetFaktor(const StepRoad& step, bool noMaut, float sectionWeight = 1);

}  // namespace korvian::mapserver::routing
