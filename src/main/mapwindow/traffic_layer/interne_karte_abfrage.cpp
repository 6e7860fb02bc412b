/*
 * Decides from the symbol scale which rows of POINTS a pass reads and how a road is drawn. Both
 * query texts get the same condition, so they select the same rows and share one list of bounds.
 * Reading and drawing have separate limits: at scale 5 roads "B" are read, but strassenStil leaves
 * them undrawn.
 */
#include "main/mapwindow/traffic_layer/interne_karte_abfrage.h"

#include "common/vb/vb_rounding.h"

#include <algorithm>

namespace korvian {

namespace {

constexpr qint32 farbwert(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The lower and the upper of v x (1 - rand) and v x (1 + rand), rounded: the bound moves outwards
// also where v is negative.
qint32 unten(double v, double rand) { return CLng(std::min(v * (1 - rand), v * (1 + rand))); }
qint32 oben(double v, double rand) { return CLng(std::max(v * (1 - rand), v * (1 + rand))); }

}  // namespace

InterneKartenAbfrage interneKartenAbfrage(float s, const SichtBoxRec& sicht) {
  const QString spalten = QStringLiteral(
      "SELECT LOCATIONCODE, X_KOORD, Y_KOORD, POSITIVE_OFFSET, ROADNUMBER, ROADNAME, FIRST_NAME, TYPE, SUBTYPE, "
      "IN_POSITIVE, URBAN");
  const QString positionen = QStringLiteral("SELECT LOCATIONCODE, X_KOORD, Y_KOORD");
  QString bedingung = QStringLiteral(
      " FROM [POINTS] WHERE (LOCATIONCODE>9999) and (X_KOORD is not null and Y_KOORD is not null)");
  // This text has no '?', so the list of bounds stays empty.
  if (s <= 1) {
    bedingung += QStringLiteral(" and (ROADNUMBER LIKE 'A*')");
    return {spalten + bedingung, {}, positionen + bedingung};
  }
  const double rand = s > 15 ? 0.02 : 0.005;
  bedingung += QStringLiteral(" and (X_KOORD>? and X_KOORD<?) and (Y_KOORD>? and Y_KOORD<?)");
  if (s <= 4) {
    bedingung += QStringLiteral(" and (ROADNUMBER LIKE 'A*')");
  } else if (s <= 15) {
    bedingung += QStringLiteral(" and (ROADNUMBER LIKE 'A*' or ROADNUMBER LIKE 'B*')");
  }
  // The bounds follow the order of the '?': X lower, X upper, Y lower, Y upper. The lower Y bound
  // is the southern edge and so comes from rechtsUnten.
  return {spalten + bedingung,
          {unten(sicht.linksOben.lon, rand), oben(sicht.rechtsUnten.lon, rand), unten(sicht.rechtsUnten.lat, rand),
           oben(sicht.linksOben.lat, rand)},
          positionen + bedingung};
}

StrassenStil strassenStil(const QString& strassenText, float s) {
  if (strassenText.startsWith(QLatin1Char('A'))) {
    // CInt rounds halves to the even number: at scale 17.5, 17.5 / 7 = 2.5 gives 2 and a width of
    // 3.
    return {StrassenKlasse::A, farbwert(255, 82, 34), CInt(s / 7.0) + 1, true, s > 4};
  }
  if (strassenText.startsWith(QLatin1Char('B'))) {
    return {StrassenKlasse::B, farbwert(252, 200, 40), CInt(s / 12.0) + 1, s > 5, s > 6};
  }
  return {StrassenKlasse::Andere, farbwert(245, 240, 95), CInt(s / 20.0) + 1, s > 20, false};
}

}  // namespace korvian
