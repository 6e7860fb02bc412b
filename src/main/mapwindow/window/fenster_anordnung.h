#pragma once

#include <QRect>
#include <QSize>

namespace korvian {

// Where the map window's parts lie for an inner size (twips, the window's scale), in twips.
struct FensterAnordnung {
  bool anordnen = false;  // false: minimised, or too low to be laid out
  int breiteMindestens = 0;  // the window is widened to this inner width first; 0 not
  QRect karte;               // MapPic
  QRect tabs;                // SSTab
  int knopfZeile = 0;        // top of the buttons and "Karte scrollen"
  int boxZeile = 0;          // top of "drehen" and "Autozoom"
  bool trackKnoepfe = true;  // the track page's export, import and delete buttons
};

// The window's layout rules: the map fills the window's height less 800 at the left, the set-up
// pages (4225 wide with their margin) at the right unless the full view is shown; a window
// narrower than 5000 in the set-up view is widened to 7000; below the map the button row
// at height - 670 and the box row at height - 320. Pages lower than 6500 hide the track
// buttons.
FensterAnordnung ordneFensterAn(QSize innenTwips, bool minimiert, bool vollansicht);

}  // namespace korvian
