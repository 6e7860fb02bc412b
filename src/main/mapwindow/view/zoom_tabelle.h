#pragma once

namespace korvian {

// Highest zoom level of the table.
inline constexpr int kHoechsteZoomStufe = 15;

// The zoom table of the map window. With giveZoomLevel a scale value (window pixels per
// 1/100 degree) gives its level 1..15 (the first level whose bound it does not exceed); else a
// level (clamped to 1..15) gives its scale value, level 1 giving 0 (the whole map).
float SelectZoom(double wert, bool giveZoomLevel);

}  // namespace korvian
