#pragma once

#include <QString>

namespace korvian {

// The number at the start of a text, read the way the original's Val does: blanks, tabs and
// line feeds anywhere are skipped; "." is the decimal point whatever the locale; an optional
// sign, digits, decimals and an exponent ("E", "e", "D" or "d") are read up to the first
// character that cannot continue the number; "&H" and "&O" (or "&" and a digit) read hex and
// octal whole numbers, 16-bit when they fit four hex digits (so "&HFFFF" is -1), else 32-bit.
// A text without a number gives 0. Raises VbError 6 "Overflow" for a number beyond a Double.
double Val(const QString& text);

}  // namespace korvian
