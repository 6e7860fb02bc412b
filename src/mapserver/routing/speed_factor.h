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
  double lon = 0;                   // the step's end, 1/100000 degree
  double lat = 0;
};

// The residential-area marker of a search: on after a step along a living street or a
// residential road, at that step's end, until a step along another class ends more than 2 km
// (air) from there.
class ResidentialMarker {
 public:
  void step(int roadClass, double lon, double lat);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  double lon_ = 0;
  double lat_ = 0;
};

// A town next to the start or the destination: its position and size value (population; 0
// counts as 150000), whose 150000th part is its reach in km.
struct Town {
  double lon = 0;
  double lat = 0;
  std::int32_t size = 0;
};

// What a search knows around a step: the marker, which the step moves, and the two towns.
struct StepArea {
  ResidentialMarker marker;
  Town startCity;
  Town endCity;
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
// lie within 1 km of the start and the destination. With an area: the step moves its marker;
// while the marker is on, primary, trunk roads and their links default to 50 km/h, unnamed roads
// lose their higher default, and within the reach of the nearer town the factor drops by up to
// 0.05 towards the town.
StepSpeed GetFaktor(const StepRoad& step, bool noMaut, float sectionWeight = 1, StepArea* area = nullptr);

}  // namespace korvian::mapserver::routing
