/*
 * Derives courses, axis angles and segment distances from positions in degrees. Kurs takes a hop
 * as flat, with longitude shrunk by latitude; the segment distance uses plane lengths only. ArcSin
 * and ArcCos share one root helper that throws for arguments beyond 1, so Peilung and LinienWinkel
 * cap their ratios before calling.
 */
#include "common/geo/navigation.h"

#include "common/geo/distance.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_error.h"

#include <algorithm>
#include <cmath>

namespace korvian::Navigation {
namespace {

constexpr float kHalbPi = 1.5707964f;

double grad(double radiant) { return radiant * 180.0 / kPi; }

double bogen(double grad) { return grad * kPi / 180.0; }

// Longitude difference the short way round, -180..180.
double laengenDifferenz(double lon1, double lon2) {
  // fmod leaves a value between -360 and 360, so one correction is enough: 179.9 to -179.9 gives
  // -359.8, then 0.2.
  double d = std::fmod(lon2 - lon1, 360.0);
  if (d > 180.0) {
    d -= 360.0;
  } else if (d < -180.0) {
    d += 360.0;
  }
  return d;
}

// Square root of 1 - x^2 in single precision; raises as the original did for |x| > 1.
float wurzelEinsMinusQuadrat(float x) {
  const float radikand = 1.0f - x * x;
  // The negated test also catches NaN, which a plain comparison with 0 would let through.
  if (!(radikand >= 0.0f)) {
    throw VbError(5, QStringLiteral("Invalid procedure call or argument"),
                  QStringLiteral("Navigation"));
  }
  return std::sqrt(radikand);
}

float abstand(PunktXY a, PunktXY b) {
  return SystemAPI::EbenerAbstand(a.x, a.y, b.x, b.y);
}

}  // namespace

std::optional<int> Kurs(double lat1, double lon1, double lat2, double lon2) {
  const double nord = lat2 - lat1;
  const double ost = laengenDifferenz(lon1, lon2) * std::cos(bogen((lat1 + lat2) / 2.0));
  if (!std::isfinite(nord) || !std::isfinite(ost) || (nord == 0.0 && ost == 0.0)) {
    return std::nullopt;
  }
  // Passing east before north measures the angle clockwise from north; due west comes out as -90
  // and is lifted to 270.
  double kurs = grad(std::atan2(ost, nord));
  if (kurs < 0.0) {
    kurs += 360.0;
  }
  return CInt(kurs);
}

float AbstandZurStrecke(PunktXY p1, PunktXY p2, PunktXY p, bool strict) {
  const double a = abstand(p1, p2);
  const double b = abstand(p, p1);
  const double c = abstand(p, p2);
  const double s = (a + b + c) / 2.0;
  // Heron's formula; rounding can turn the product slightly negative for points on one line, hence
  // fabs. For a base of 4 and p three above its middle, the area is 6 and the height 2 * 6 / 4 =
  // 3.
  const double flaeche = std::sqrt(std::fabs(s * (s - a) * (s - b) * (s - c)));
  double distanz = a > 0.0 ? 2.0 * flaeche / a : b;
  if (strict) {
    // The order matters when p is farther than a from both ends: only the distance to p2 is then
    // considered.
    if (b > a) {
      if (distanz < c) {
        distanz = c;
      }
    } else if (c > a) {
      if (distanz < b) {
        distanz = b;
      }
    }
  }
  return static_cast<float>(distanz);
}

float Peilung(PunktXY p1, PunktXY p2) {
  // The east-west leg is taken along the equator, so it does not shrink with the latitude of the
  // points.
  const double ew = SystemAPI::Entfernung(0, p1.x, 0, p2.x);
  const double ns = SystemAPI::Entfernung(p1.y, 0, p2.y, 0);
  if (ew == 0.0 && ns == 0.0) {
    return 181;
  }
  const double d = std::sqrt(ew * ew + ns * ns);
  const float verhaeltnis = static_cast<float>(std::min(ns / d, 1.0));
  return CInt(90.0 - grad(ArcSin(verhaeltnis)));
}

float LinienWinkel(PunktXY p1, PunktXY p2) {
  const double dx = std::fabs(static_cast<double>(p2.x) - p1.x);
  const double dy = static_cast<double>(p2.y) - p1.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  // The negated test sends NaN to 91 as well as equal points.
  if (!(d + dx > 0.0)) {
    return 91;
  }
  const float verhaeltnis = static_cast<float>(std::min(dx / d, 1.0));
  return static_cast<float>(grad(ArcSin(verhaeltnis)));
}

double ArcTan2(double x, double y) {
  if (x == 0.0 && y == 0.0) {
    return 0;
  }
  if (x == 0.0) {
    // Stands in for zero to avoid the division; the sign of y still decides between about pi/2 and
    // -pi/2.
    x = 1e-11;
  }
  const double winkel = std::atan(y / x);
  return x < 0.0 ? winkel - kPi : winkel;
}

float ArcSin(float x) {
  const float r = wurzelEinsMinusQuadrat(x);
  // At the ends the quotient would divide by zero, so the limit is returned with the sign of x.
  if (r == 0.0f) {
    return std::copysign(kHalbPi, x);
  }
  return std::atan(x / r);
}

float ArcCos(float x) {
  const float r = wurzelEinsMinusQuadrat(x);
  if (r == 0.0f) {
    return x > 0.0f ? 0.0f : 2.0f * kHalbPi;
  }
  // The arc cosine is pi/2 minus the arc sine, with 2 * atan(1) as pi/2.
  return std::atan(-x / r) + 2.0f * std::atan(1.0f);
}

}  // namespace korvian::Navigation
