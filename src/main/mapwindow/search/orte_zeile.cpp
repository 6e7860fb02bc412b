/*
 * Splits one decoded cities line at its tabs and turns the fields the database keeps into an
 * OrtZeile, with zahl scaling and rounding the numbers.
 */
#include "main/mapwindow/search/orte_zeile.h"

#include "common/text/text_encoding.h"

#include <QStringList>

#include <cmath>

namespace korvian {

namespace {

constexpr int kFelder = 19;
constexpr double kGroessterBetrag = 1e15;  // beyond it a value is no usable number

qint64 zahl(const QString& feld, double faktor) {
  bool ok = false;
  const double wert = feld.toDouble(&ok) * faktor;
  return ok && std::abs(wert) < kGroessterBetrag ? std::llround(wert) : 0;
}

}  // namespace

std::optional<OrtZeile> leseOrtZeile(const QByteArray& zeile) {
  const QStringList f = decodeText(zeile).split(QLatin1Char('\t'));
  if (f.size() != kFelder) return std::nullopt;
  // GeoNames puts latitude (f[4]) before longitude (f[5]), OrtZeile the other way round; 9.52154
  // becomes 952154.
  return OrtZeile{zahl(f[5], 100000), zahl(f[4], 100000), f[6], f[7].isEmpty() ? QStringLiteral(" ") : f[7],
                  zahl(f[14], 1), zahl(f[15], 1), f[1], f[2]};
}

}  // namespace korvian
