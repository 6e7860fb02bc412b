#include "mapserver/routing/speed_factor.h"

#include "mapserver/routing/road_type.h"

namespace korvian::mapserver::routing {
namespace {

// Without a street name a road is a through road and keeps its higher default.
float DefaultSpeed(int roadClass, bool unnamed) {
  switch (roadClass) {
    case 48: return 120;
    case 42: return 110;
    case 46: case 45: case 44: return 100;
    case 43: case 41: return unnamed ? 85 : 50;
    case 40: return unnamed ? 80 : 50;
    case 38: return 50;
    case 37: return unnamed ? 60 : 50;
    case 35: return 15;
    default: return 30;
  }
}

float RoadFactor(int roadClass, float speed) {
  switch (roadClass) {
    case 48: return 1;
    case 42: return 0.999f;
    case 46: case 45: case 44: case 41: return speed > 60 ? 0.97f : 0.93f;
    case 43: return speed > 60 ? 0.95f : 0.92f;
    case 40: return speed > 60 ? 0.85f : 0.8f;
    case 38: return 0.7f;
    default: return 0.8f;
  }
}

bool IsLink(int roadClass) { return roadClass == 41 || roadClass == 44 || roadClass == 42; }

}  // namespace

StepSpeed GetFaktor(const StepRoad& step, bool noMaut, float sectionWeight) {
  const int roadClass = RoadClass(step.typId);
  const int flag = FlagDigit(step.typId);
  float speed = static_cast<float>(SpeedDigits(step.typId));
  if (speed == 0 && step.previousTypId != 0 && RoadClass(step.previousTypId) == roadClass) {
    speed = static_cast<float>(SpeedDigits(step.previousTypId));
  }
  if (speed > 9 && speed < 20) speed *= 10;

  bool blocked = (OneWayAlong(flag) && !step.alongPointOrder) || (OneWayAgainst(flag) && step.alongPointOrder);
  if (speed == 0) {
    speed = DefaultSpeed(roadClass, !step.namedStreet);
    if (IsLink(roadClass) && RoadClass(step.previousTypId) > 44 && speed > step.previousSpeed && step.previousSpeed > 0) {
      speed = step.previousSpeed - 5;
    }
  }

  StepSpeed result;
  result.speed = speed;
  if (roadClass == 34) blocked = true;
  float factor = sectionWeight * RoadFactor(roadClass, speed);
  if (RestrictedAccess(flag) && !(step.dStart <= 1 && step.dZiel <= 1)) factor *= 0.1f;
  if (Toll(flag) && noMaut) blocked = true;
  if (flag == kNoAccess) blocked = true;
  result.passable = !blocked;
  result.factor = blocked ? 0 : factor;
  return result;
}

}  // namespace korvian::mapserver::routing
