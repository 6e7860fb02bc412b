/*
 * Turns doubles into whole or single-precision values; CInt and CLng share roundHalfEven and
 * differ only in the target type.
 */
#include "common/vb/vb_rounding.h"

#include "common/vb/vb_error.h"

#include <cmath>
#include <limits>

namespace korvian {
namespace {

template <typename Whole>
Whole roundHalfEven(double value) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double rounded = std::nearbyint(value);
  // Tests the rounded value: 32767.4 passes as 32767, 32767.5 becomes 32768 and throws. It must
  // precede the cast, which is undefined out of range.
  if (!(rounded >= std::numeric_limits<Whole>::min() &&
        rounded <= std::numeric_limits<Whole>::max())) {
    throw VbError(6, QStringLiteral("Overflow"));
  }
  return static_cast<Whole>(rounded);
}

}  // namespace

qint16 CInt(double value) { return roundHalfEven<qint16>(value); }

qint32 CLng(double value) { return roundHalfEven<qint32>(value); }

double Int(double value) { return std::floor(value); }

double Fix(double value) { return std::trunc(value); }

double CSng(double value) { return static_cast<double>(static_cast<float>(value)); }

}  // namespace korvian
