#pragma once

class QDir;

namespace korvian::pictures {

// Draws the touch bar's buttons into "Data/Touch" of the program folder template `data`: the
// drag handle ("Move"), open ("Maxm"), collapse ("Minim"), and the player's stop, pause, play and
// next title, each a light symbol on a dark rounded button. False when a file could not be
// written.
bool drawTouchPictures(const QDir& data);

}  // namespace korvian::pictures
