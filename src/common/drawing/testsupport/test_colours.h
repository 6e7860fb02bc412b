#pragma once

#include <QColor>

namespace korvian::drawtest::colours {

// Windows colour values (red in the low byte), as the drawing members take them.
constexpr qint32 kRed = 0x0000FF;
constexpr qint32 kBlue = 0xFF0000;

// The ARGB pixels they become.
constexpr QRgb kRedArgb = 0xFFFF0000u;
constexpr QRgb kBlueArgb = 0xFF0000FFu;
constexpr QRgb kGreenArgb = 0xFF00FF00u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

}  // namespace korvian::drawtest::colours
