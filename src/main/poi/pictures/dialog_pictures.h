#pragma once

class QDir;

namespace korvian::pictures {

// Draws the dialogs' own pictures into the program folder template `data`: the virtual port
// pair's ("Data/VirtualPort/PortPair.png", two plugs joined by a crossed pair of lines). False
// when a file could not be written.
bool drawDialogPictures(const QDir& data);

}  // namespace korvian::pictures
