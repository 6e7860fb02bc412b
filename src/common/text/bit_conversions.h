#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace korvian {

// Numbers as fixed-width strings of the digits "0" and "1", most significant digit first
// (the last character is bit 0), and hex texts read as numbers.

// A conversion result that also says whether the input was acceptable. On bad input `value`
// holds what the conversion had at that moment, so callers that tolerate it can go on.
template <typename T>
struct Checked {
  T value;
  bool ok = true;
};

// The hex text (up to eight digits, either case) as a bit string of `width` digits. Not ok
// for an empty text, a non-hex character or more than eight digits (value: empty text), or
// for a value that needs more than `width` digits (value: `width` zeros).
Checked<QString> Hex2Dual(QStringView hex, int width);
// As above with four digits per hex digit.
Checked<QString> Hex2Dual(QStringView hex);

// `value` right-aligned in `width` digits; a value that needs more digits (or width 0) gives
// `width` zeros. A negative value gives `width` - 1 zeros and the digit of its last remainder.
QString Dez2Dual(qint32 value, int width);
// The `width`-digit two's complement of `value`; otherwise as Dez2Dual.
QString Dez2DualV(qint32 value, int width);

// The digit string read as an unsigned number ("1" counts, any other character is 0). Not ok
// when a counted digit stands 32 or more places from the right end; value is the sum so far.
Checked<qint32> Dual2Dez(QStringView bits);
// The digit string read as two's complement (a leading "1" is negative); "" gives 0. A counted
// digit 32 or more places from the right end stops the walk with the sum so far.
qint32 Dual2DezV(QStringView bits);

// The hex text (up to 16 digits, either case) as an unsigned number; "" gives 0; nullopt for
// a non-hex character or a longer text.
std::optional<quint64> Hex2Dez(QStringView hex);

}  // namespace korvian
