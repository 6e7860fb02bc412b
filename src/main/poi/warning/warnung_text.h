#pragma once

#include <QLineF>
#include <QLocale>
#include <QString>

#include <array>

namespace korvian {

// The distance line of the POI warning window: the distance (km, or miles with `meilen`) as a
// whole number above 2, else with one decimal, the unit, and the time to reach it at the fix
// speed plus 4 km/h: "0.8 km (41s)", "3 km (4min)", "200 km (-)". `geschwindigkeit` is the fix
// speed as the program keeps it (miles per hour with `meilen`).
QString WarnEntfText(double entfernungKm, double geschwindigkeit, bool meilen,
                     const QLocale& locale = QLocale::system());

// The three strokes of the plain-mode arrow in a box of `breite` x `hoehe` pixels, turned by the
// record's arrow angle (0 points straight up, positive to the left): shaft, left and right barb,
// each starting at the tip.
std::array<QLineF, 3> WarnPfeil(double breite, double hoehe, double pfeilWinkel);

}  // namespace korvian
