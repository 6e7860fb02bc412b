/*
 * Decides for one step of a route search whether it may be driven, at what road speed and with
 * what factor. GetFaktor takes class, flag and speed digits from the type number, moves the area's
 * marker, settles the speed and only then looks up the road factor, because that depends on the
 * speed. The marker feeds back into both results: it changes default speeds and lets a nearby town
 * lower the factor. Without an area neither effect applies.
 */
#include "mapserver/routing/speed_factor.h"

#include "common/geo/distance.h"
#include "mapserver/routing/road_type.h"

#include <algorithm>

namespace korvian::mapserver::routing {
namespace {

constexpr double kMarkerReachKm = 2;
constexpr double kTownSizePerKm = 150000;

// Coordinates come in 1/100000 degree, longitude first; the distance call takes degrees, latitude
// first.
double Km(double lon1, double lat1, double lon2, double lat2) {
  return SystemAPI::Entfernung(lat1 / 100000, lon1 / 100000, lat2 / 100000, lon2 / 100000);
}

// Without a street name a road is a through road and keeps its higher default; in a residential
// area main roads are slow.
float DefaultSpeed(int roadClass, bool unnamed, bool residential) {
  switch (roadClass) {
    case 48: return 120;
    case 42: return 110;
    case 46: case 45: case 44: return residential ? 50 : 100;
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

// The drop of the road factor near the nearer of the two towns while the marker is on.
float TownDrop(const StepArea& area, double lon, double lat) {
  if (!area.marker.on()) return 0;
  const double toStart = Km(area.startCity.lon, area.startCity.lat, lon, lat);
  const double toEnd = Km(area.endCity.lon, area.endCity.lat, lon, lat);
  // At equal distances the end town is taken.
  const Town& town = toStart < toEnd ? area.startCity : area.endCity;
  double d = std::min(toStart, toEnd);
  const double size = town.size == 0 ? kTownSizePerKm : town.size;
  // A town of 300000 reaches 2 km: at 1 km the drop is (5 - 1) / 100 = 0.04. A town above 750000
  // reaches beyond 5 km, where the cap on d keeps the drop at 0 instead of turning it into a gain.
  if (!(d < size / kTownSizePerKm)) return 0;
  d = std::min(d, 5.0);
  return static_cast<float>((5 - d) / 100);
}

}  // namespace

void ResidentialMarker::step(int roadClass, double lon, double lat) {
  if (roadClass == 38 || roadClass == 35) {
    on_ = true;
    lon_ = lon;
    lat_ = lat;
  } else if (on_ && Km(lon_, lat_, lon, lat) > kMarkerReachKm) {
    on_ = false;
  }
}

StepSpeed GetFaktor(const StepRoad& step, bool noMaut, float sectionWeight, StepArea* area) {
  const int roadClass = RoadClass(step.typId);
  // The step runs along its own way: that way's class moves the marker.
  if (area) area->marker.step(roadClass, step.lon, step.lat);
  // Read after the move, so a step onto a residential road already counts as residential.
  const bool residential = area && area->marker.on();
  const int flag = FlagDigit(step.typId);
  float speed = static_cast<float>(SpeedDigits(step.typId));
  if (speed == 0 && step.previousTypId != 0 && RoadClass(step.previousTypId) == roadClass) {
    speed = static_cast<float>(SpeedDigits(step.previousTypId));
  }
  if (speed > 9 && speed < 20) speed *= 10;

  bool blocked = (OneWayAlong(flag) && !step.alongPointOrder) || (OneWayAgainst(flag) && step.alongPointOrder);
  if (speed == 0) {
    speed = DefaultSpeed(roadClass, !step.namedStreet && !residential, residential);
    // Only a defaulted speed is capped: a class 44 link, 100 by default, entered from a class 46
    // road at 80 gets 75.
    if (IsLink(roadClass) && RoadClass(step.previousTypId) > 44 && speed > step.previousSpeed && step.previousSpeed > 0) {
      speed = step.previousSpeed - 5;
    }
  }

  StepSpeed result;
  result.speed = speed;
  if (roadClass == 34) blocked = true;
  float roadFactor = RoadFactor(roadClass, speed);
  if (area) roadFactor -= TownDrop(*area, step.lon, step.lat);
  float factor = sectionWeight * roadFactor;
  if (RestrictedAccess(flag) && !(step.dStart <= 1 && step.dZiel <= 1)) factor *= 0.1f;
  if (Toll(flag) && noMaut) blocked = true;
  if (flag == kNoAccess) blocked = true;
  result.passable = !blocked;
  result.factor = blocked ? 0 : factor;
  return result;
}

}  // namespace korvian::mapserver::routing
