#pragma once

#include "main/mapwindow/picture_maps/kalibrierung.h"

namespace korvian::testing {

// A picture of 1000 x 800 pixels in a map box of 400 x 300.
inline constexpr KalibMasse kMasse{1000, 800, 400, 300};

}  // namespace korvian::testing
