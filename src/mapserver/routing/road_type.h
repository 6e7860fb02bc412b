#pragma once

// Reading of the numbers that the tile tables carry for roads: the type number of a way (nine
// digits: road class, flag digit, two speed digits, four digits of the point's number along the
// way) and the composite street number ("1", five digits of the street, four flag digits).

#include <QString>

#include <cstdint>

namespace korvian::mapserver::routing {

// The first two digits of a nine-digit type number.
int RoadClass(std::int32_t typId);
// The third digit: 1 one-way along the point order, 2 against it, 3 restricted access, 6 toll,
// sums of these, 9 no access.
int FlagDigit(std::int32_t typId);
// The fourth and fifth digits as written (00 none; 10 to 19 stand for 100 to 190 km/h).
int SpeedDigits(std::int32_t typId);
// The type number of a row: its first five digits followed by 0000.
std::int32_t TypeNumber(std::int32_t typNr);
// The point's number along its way: the row's number minus its type number.
int PointNumber(std::int32_t typNr);

inline bool OneWayAlong(int flag) { return flag == 1 || flag == 4 || flag == 7; }
inline bool OneWayAgainst(int flag) { return flag == 2 || flag == 5 || flag == 8; }
inline bool OneWay(int flag) { return OneWayAlong(flag) || OneWayAgainst(flag); }
inline bool RestrictedAccess(int flag) { return flag >= 3 && flag <= 5; }
inline bool Toll(int flag) { return flag >= 6 && flag <= 8; }
inline constexpr int kNoAccess = 9;

// Whether a road row may be the start or destination of a route: classes 35 to 48 with any
// flag digit but 9 (no access).
bool IsSnapTarget(std::int32_t typNr);
// Whether a row of the way tables is a road row of the routing table.
inline bool IsRoadRow(std::int32_t typNr) { return typNr > 349000000 && typNr < 490000000; }

// The digit at position (1-based) of the decimal text of a street number; 0 beyond its end.
int StreetDigit(std::int32_t streetId, int position);
// The traffic-light value of a street: digit 7, or 3 on a roundabout (flag bit 4 of the last
// digit, also when the roundabout is a bridge or a tunnel).
int TrafficLight(std::int32_t streetId);
// Whether the street's last digit carries the bridge bit.
bool OnBridge(std::int32_t streetId);

}  // namespace korvian::mapserver::routing
