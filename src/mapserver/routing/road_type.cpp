/*
 * Takes packed type and street numbers apart by integer division when they have their full length,
 * and through their decimal text when they are shorter. The class, flag and speed readers share
 * DigitsAt; the street readers use StreetDigit or the last digit itself. Nothing here keeps state,
 * so the functions can be called in any order.
 */
#include "mapserver/routing/road_type.h"

namespace korvian::mapserver::routing {
namespace {

QString NineDigits(std::int32_t typId) { return QString::number(typId); }

bool HasNineDigits(std::int32_t number) { return number >= 100000000; }

constexpr std::int32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Digits from..from+count-1 (0-based) of the decimal text of a number of `digits` digits.
int DigitsOf(std::int32_t number, int digits, int from, int count) {
  // The division drops the digits on the right, the modulo those on the left: for 351502034, from
  // 3 and count 2 give 351502034 / 10000 % 100 = 50.
  return number / kPowersOfTen[digits - from - count] % kPowersOfTen[count];
}

int DigitsAt(std::int32_t typId, int from, int count) {
  if (HasNineDigits(typId)) return DigitsOf(typId, 9, from, count);
  const QString text = NineDigits(typId);
  return text.size() >= from + count ? text.mid(from, count).toInt() : 0;
}

}  // namespace

int RoadClass(std::int32_t typId) { return DigitsAt(typId, 0, 2); }
int FlagDigit(std::int32_t typId) { return DigitsAt(typId, 2, 1); }
int SpeedDigits(std::int32_t typId) { return DigitsAt(typId, 3, 2); }

std::int32_t TypeNumber(std::int32_t typNr) {
  // Integer division clears the last four digits: 351502034 becomes 351500000, which leaves 2034
  // for PointNumber.
  if (HasNineDigits(typNr)) return typNr / 10000 * 10000;
  const QString text = NineDigits(typNr);
  return (text.left(5) + QStringLiteral("0000")).toInt();
}

int PointNumber(std::int32_t typNr) { return typNr - TypeNumber(typNr); }

bool IsSnapTarget(std::int32_t typNr) {
  return typNr >= 350000000 && typNr < 490000000 && FlagDigit(typNr) != kNoAccess;
}

int StreetDigit(std::int32_t streetId, int position) {
  if (streetId >= 1000000000) return position >= 1 && position <= 10 ? DigitsOf(streetId, 10, position - 1, 1) : 0;
  const QString text = QString::number(streetId);
  return position >= 1 && position <= text.size() ? text.at(position - 1).digitValue() : 0;
}

int TrafficLight(std::int32_t streetId) {
  // A last digit of 5 holds the bits 4 and 1, so it gives 3 here and is a bridge for OnBridge too.
  if (streetId > 1000000000 && (streetId % 10 & 4) != 0) return 3;
  return StreetDigit(streetId, 7);
}

bool OnBridge(std::int32_t streetId) { return (streetId % 10 & 1) != 0; }

}  // namespace korvian::mapserver::routing
