/*
 * Computes sunrise and sunset from the sun's position on the day. The declination delta and the
 * horizon depression h0 give the hour angle H of the crossing; half the day's length, Delta, is
 * then laid around noon, shifted by the equation of time E, the longitude and the zone.
 */
#include "main/app/housekeeping/sun_times.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvian {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGrad = kPi / 180;
constexpr double kErsatzBreite = 52.5;
constexpr double kErsatzLaenge = 13.5;

// fmod keeps the sign, so -1.5 h needs the added 24 to become 22.5.
double inDenTag(double stunden) {
  const double rest = std::fmod(stunden, 24.0);
  return rest < 0 ? rest + 24 : rest;
}

}  // namespace

double horizontSenkung(int monat, bool nordhalbkugel) {
  static constexpr std::array<double, 12> kNord{2, 2, 5, 45, 90, 160, 160, 10, 9, 8, 4, 2};
  static constexpr std::array<double, 12> kSued{160, 10, 9, 8, 4, 2, 2, 2, 5, 45, 90, 160};
  const auto index = static_cast<std::size_t>((monat + 11) % 12);
  return nordhalbkugel ? kNord[index] : kSued[index];
}

SonnenZeiten sonnenZeiten(const QDate& tag, double breite, double laenge, double zoneStunden) {
  // Julian centuries of 36525 days since 1 January 2000.
  const double T = static_cast<double>(QDate(2000, 1, 1).daysTo(tag)) / 36525;
  const double M = 2 * kPi * (0.993133 + 99.997361 * T);
  const double L = 2 * kPi * (0.7859453 + M / (2 * kPi) +
                              (6191.2 * T + 6893 * std::sin(M) + 72 * std::sin(2 * M)) / 1296000);
  const double epsilon =
      2 * kPi / 360 * (23.43929111 + (-46.815 * T - 0.00059 * T * T + 0.001813 * T * T * T) / 3600);
  const double delta = std::asin(std::sin(L) * std::sin(epsilon));
  const int N = tag.dayOfYear();
  const double E = -0.1752 * std::sin(0.03343 * N + 0.5474) - 0.134 * std::sin(0.018234 * N - 0.1939);
  const double h0 = -(horizontSenkung(tag.month(), breite > 0) / 60) * kGrad;
  const double phi = (breite == 0 ? kErsatzBreite : breite) * kGrad;
  const double lambda = laenge == 0 ? kErsatzLaenge : laenge;

  const double cosH = (std::sin(h0) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
  SonnenZeiten zeiten;
  zeiten.immerTag = cosH < -1;
  zeiten.immerNacht = cosH > 1;
  // Beyond -1 or 1 the sun does not cross h0 that day. The clamp keeps acos from returning NaN,
  // and the two flags tell the caller.
  const double H = std::acos(std::clamp(cosH, -1.0, 1.0));
  const double Delta = 12 * H / kPi;
  // 15 degrees are one hour: 13.5 degrees east give -0.9 h, with zone 1 thus +0.1 h.
  const double versatz = -lambda / 15 + zoneStunden;
  zeiten.aufgang = inDenTag(12 - Delta - E + versatz);
  zeiten.untergang = inDenTag(12 + Delta - E + versatz);
  return zeiten;
}

}  // namespace korvian
