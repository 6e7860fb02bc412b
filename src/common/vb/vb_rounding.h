#pragma once

#include <QtGlobal>

namespace korvian {

// Whole-number conversions and rounding as the original language does them.

// To a 16-bit whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Raises VbError 6 "Overflow" outside -32768..32767 (and for NaN).
qint16 CInt(double value);
// To a 32-bit whole number, halves to the even neighbour; VbError 6 outside the 32-bit range.
qint32 CLng(double value);

// The largest whole number not above value (Int(-2.5) = -3).
double Int(double value);
// The whole-number part, cut toward zero (Fix(-2.5) = -2).
double Fix(double value);

// A value stored as single precision (what the original kept in a Single variable).
double CSng(double value);

// Layout lengths are in twips: 15 twips make one pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }
inline constexpr double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

}  // namespace korvian
