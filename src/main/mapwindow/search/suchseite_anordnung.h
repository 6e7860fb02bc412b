#pragma once

#include <QRect>

namespace korvian {

// Where the destination-search page's parts lie for the height of the tab control (twips, in
// the page's coordinates), and which of them a low tab control hides.
struct SuchseitenAnordnung {
  QRect SuchState, LabelSuche, SuchBox, Suchergebnis, LabelSuche2, SuchStr, Suchergebnis2, LabelNr, SuchNr;
  QRect Navigation, Home, Favorit, CheckMaut;
  QRect Koordinaten;  // the frame of the coordinate boxes
  QRect ComboGarmin;
  bool favoritZeile = true;  // "Favorit", "Mautstrassen vermeiden" and the coordinates
  int hoehe = 0;             // the page's height to its last part shown, with the margin
};

// The stack from the top: each part a fixed gap below the one before; the two result lists
// 1020 high (610 and 612 below a tab control of 5500); "Favorit" 700 below "Home". When the
// "Favorit" row would end within 650 of the tab control's height, that row and the coordinates
// are hidden. The coordinates' frame is 800 high, or `koordinatenMindestens` where its title and
// boxes ask for more; the Garmin map choice lies below the frame, or below "Home" while the frame
// is hidden. The parts are 3900 wide, less where the page (`seitenBreite`, twips) is narrower
// than they and their margins.
SuchseitenAnordnung ordneSuchseiteAn(int tabHoehe, int seitenBreite, int koordinatenMindestens);

}  // namespace korvian
