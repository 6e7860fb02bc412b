#pragma once

#include <QRect>

namespace korvian {

class GPSWindow;

// Reads the program values, the per-control values of the main window and its labels and
// picture boxes, and the hand-edited sections of the program's INI file (night and day times,
// position link, audio programs). `screenTwips` is the whole screen area in twips; a window
// saved off it is moved back so that at least 500 twips of it show.
void RegEinlesen(GPSWindow& window, const QRect& screenTwips);

// Writes the per-control values of the main window, its labels and its picture boxes whose Tag
// is not "X", and of the registered objects of other windows, then the window state, the window metrics and the last position.
void writeWindowValues(GPSWindow& window, double lastLatitude, double lastLongitude);

// Deletes those per-control keys, so that the design values return at the next start.
void deleteWindowValues(GPSWindow& window);

}  // namespace korvian
