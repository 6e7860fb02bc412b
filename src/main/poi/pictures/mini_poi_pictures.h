#pragma once

class QDir;

namespace korvian::pictures {

// Draws the POI warning window's pictures into "Data/Design/MiniPOI" of the program folder
// template `data`: the direction arrow "Arrow.bmp" (40 x 40, pointing up, on the transparent
// key) and the background pictures "Carbon.bmp" and "Asphalt.bmp" (220 x 80), whose text
// colours stand in "Colors.ini" beside them. False when a file could not be written.
bool drawMiniPoiPictures(const QDir& data);

}  // namespace korvian::pictures
