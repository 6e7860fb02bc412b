#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <type_traits>

namespace korvian {

// Format as the original language does it, for the patterns the program uses.

// Number pictures such as "0", "00", "00000", "0.0", "0.000", "000.00", "0.0##", "#,##0",
// "0.0 \h", "0.0 MB": each "0" is a digit always written (leading and trailing zeros kept), "#"
// a digit written only when needed, the first "." the decimal point, "," between digits groups
// thousands, "%" multiplies by 100; "\x" and "..." are literal text, as is any other character.
// The value is rounded half away from zero on its 15-digit decimal form (2.675 -> "2.68").
// A negative value keeps its sign even when it rounds to zero ("-0.0"). With the pattern ""
// the value is written in its general form (up to 15 significant digits).
// Decimal point and thousands separator come from the locale: the default C locale gives "."
// and ","; callers that write text in the user's regional format pass QLocale::system().
QString Format(double value, const QString& pattern, const QLocale& locale = QLocale::c());

// Date and time patterns, letters in any case: "d" "dd" day, "ddd" "dddd" day name, "m" "mm"
// month (minute right after an hour or right before a second), "mmm" "mmmm" month name, "y"
// day of the year, "yy" "yyyy" year, "h" "hh" hour (0..23), "n" "nn" minute, "s" "ss" second,
// "ddddd" short date, "dddddd" long date, "ttttt" long time; "\x" and "..." are literal text,
// as is every other character (":" "." "-" "/" are written as they stand). Named formats:
// "Short Date", "Long Date", "Short Time" (hh:nn), "Long Time", "General Date" (short date and,
// when the time is not midnight, long time). Names and the named formats follow the locale
// (default: the system's); the long time has no time-zone part.
QString Format(const QDateTime& moment, const QString& pattern,
               const QLocale& locale = QLocale::system());

// A number or Boolean as text, as a default value turned into text: whole numbers in decimal,
// fractions in the general form with "." as decimal point (15 significant digits, 7 for a
// float), Booleans "True" and "False".
template <typename Value>
requires std::is_arithmetic_v<Value> QString CStr(Value value) {
  if constexpr (std::is_same_v<Value, bool>) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
  } else if constexpr (std::is_integral_v<Value>) {
    return QString::number(value);
  } else if constexpr (std::is_same_v<Value, float>) {
    // A Single shows its 7 significant digits.
    return Format(QString::number(value, 'g', 7).toDouble(), QString());
  } else {
    return Format(static_cast<double>(value), QString());
  }
}

}  // namespace korvian
