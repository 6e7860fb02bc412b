#pragma once

class QDir;

namespace korvian::pictures {

// Draws the pictures of the shipped designs with the drawing classes into the program folder
// template `data`: for each design the background ("Hintergrund.png"), the altitude box
// ("Hoehe.png"), the speedometer dial ("Tacho.png"), the compass rose ("Kompass.png") and the
// sky plot ("Sats.png") in "Data/Design/<design>". False when a file could not be written.
bool drawDesignPictures(const QDir& data);

}  // namespace korvian::pictures
