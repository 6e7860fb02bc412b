/*
 * Reads numbers from variants without regard to the locale and narrows 32-bit integers to 16 bits.
 */
#include "common/text/number_text.h"

#include <QLocale>

#include <cmath>

namespace korvian::SystemAPI {

double ZahlAusText(const QVariant& wert) {
  if (wert.isNull()) {
    return 0;
  }
  if (wert.typeId() != QMetaType::QString && wert.canConvert<double>()) {
    const double zahl = wert.toDouble();
    return std::isfinite(zahl) ? zahl : 0;
  }
  QString text = wert.toString().trimmed();
  // With both marks present, 1.000,5 becomes 1.000.5, which does not parse and gives 0.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double zahl = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(zahl) ? zahl : 0;
}

std::int16_t LongZuInteger(std::int32_t wert) {
  // 51200 becomes 51200 - 65536 = -14336.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(wert) & 0xFFFFu));
}

}  // namespace korvian::SystemAPI
