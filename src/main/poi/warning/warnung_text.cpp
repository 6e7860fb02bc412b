/*
 * Builds the text and the arrow strokes for a POI warning. WarnEntfText shows the distance in the
 * chosen unit but gives zeitText kilometres and km/h, so the time does not depend on the display
 * unit.
 */
#include "main/poi/warning/warnung_text.h"

#include "common/vb/vb_format.h"
#include "main/poi/warning/ganze_zahl.h"

#include <QtMath>

namespace korvian {

namespace {

constexpr double kMeileFaktor = 0.621;
constexpr double kSekundenAnzeige = 90;
constexpr double kMinutenAnzeige = 5400;

QString zeitText(double km, double kmh) {
  if (kmh + 4 <= 0) return QStringLiteral(" (-)");
  // Seconds to arrival. The added 4 keeps a result at standstill: 3 km at speed 0 gives 2700 s,
  // shown as 45min, while 5400 s and above end as a dash.
  const double t = km * 3600 / (kmh + 4);
  if (t <= kSekundenAnzeige) return QStringLiteral(" (%1s)").arg(ganzeZahl(t));
  if (t < kMinutenAnzeige) return QStringLiteral(" (%1min)").arg(ganzeZahl(t / 60));
  return QStringLiteral(" (-)");
}

}  // namespace

QString WarnEntfText(double entfernungKm, double geschwindigkeit, bool meilen, const QLocale& locale) {
  const double wert = meilen ? entfernungKm * kMeileFaktor : entfernungKm;
  const double kmh = meilen ? geschwindigkeit / kMeileFaktor : geschwindigkeit;
  const QString zahl = wert > 2 ? QString::number(ganzeZahl(wert)) : Format(wert, QStringLiteral("0.0"), locale);
  return zahl + QLatin1Char(' ') + (meilen ? QStringLiteral("mi") : QStringLiteral("km")) + zeitText(entfernungKm, kmh);
}

std::array<QLineF, 3> WarnPfeil(double breite, double hoehe, double pfeilWinkel) {
  // Angle 0 gives a = 90 degrees, which puts the tip at (cx, 3), top centre. The barbs end on an
  // ellipse 10 pixels inside the box, 1 radian either side of the shaft.
  const double a = qDegreesToRadians(90 - pfeilWinkel);
  const double cx = breite / 2;
  const double cy = hoehe / 2;
  const QPointF spitze(cx - (cx - 3) * qCos(a), cy - (cy - 3) * qSin(a));
  const auto widerhaken = [&](double winkel) {
    return QLineF(spitze, QPointF(cx - (cx - 10) * qCos(winkel), cy - (cy - 10) * qSin(winkel)));
  };
  return {QLineF(spitze, QPointF(cx + (cx - 3) * qCos(a), cy + (cy - 3) * qSin(a))), widerhaken(a + 1),
          widerhaken(a - 1)};
}

}  // namespace korvian
