#include "mapserver/routing/road_type.h"

namespace korvian::mapserver::routing {
namespace {

QString NineDigits(std::int32_t typId) { return QString::number(typId); }

int DigitsAt(std::int32_t typId, int from, int count) {
  const QString text = NineDigits(typId);
  return text.size() >= from + count ? text.mid(from, count).toInt() : 0;
}

}  // namespace

int RoadClass(std::int32_t typId) { return DigitsAt(typId, 0, 2); }
int FlagDigit(std::int32_t typId) { return DigitsAt(typId, 2, 1); }
int SpeedDigits(std::int32_t typId) { return DigitsAt(typId, 3, 2); }

std::int32_t TypeNumber(std::int32_t typNr) {
  const QString text = NineDigits(typNr);
  return (text.left(5) + QStringLiteral("0000")).toInt();
}

int PointNumber(std::int32_t typNr) { return typNr - TypeNumber(typNr); }

bool IsSnapTarget(std::int32_t typNr) {
  return typNr >= 350000000 && typNr < 490000000 && FlagDigit(typNr) != kNoAccess;
}

int StreetDigit(std::int32_t streetId, int position) {
  const QString text = QString::number(streetId);
  return position >= 1 && position <= text.size() ? text.at(position - 1).digitValue() : 0;
}

int TrafficLight(std::int32_t streetId) {
  if (streetId > 1000000000 && (streetId % 10 & 4) != 0) return 3;
  return StreetDigit(streetId, 7);
}

bool OnBridge(std::int32_t streetId) { return (streetId % 10 & 1) != 0; }

}  // namespace korvian::mapserver::routing
