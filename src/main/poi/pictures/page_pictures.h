#pragma once

class QDir;

namespace korvian::pictures {

// Draws the pictures of the shipped page files into the program folder template `data`: in
// "Data/Intro", "Data/Wizard" and "Data/Menu" each folder's "background.jpg" and the pictures
// its page files name. False when a file could not be written.
bool drawPagePictures(const QDir& data);

}  // namespace korvian::pictures
