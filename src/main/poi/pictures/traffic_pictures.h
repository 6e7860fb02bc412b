#pragma once

class QDir;

namespace korvian::pictures {

// Draws the pictures of the traffic window into the program folder template `data`:
// "Data/TMC" (the switch "Traffic.bmp" and the message icons), "POI/POI_Pfeil0..8.bmp" (the
// direction arrows), "Data/TMCInfo" (loudspeaker on and off, the "not" mark, the data-age
// icons and the 13 tray frames) and "Data/RadioPics" ("nologo.jpg", "Search.jpg").
// False when a file could not be written.
bool drawTrafficPictures(const QDir& data);

}  // namespace korvian::pictures
