#pragma once

#include <QImage>
#include <QString>

class QPrinter;

namespace korvian {

// What the printout of a POI-guide sheet shows.
struct VezezDruck {
  QString titel;       // the window's caption
  QImage blatt;        // the whole sheet bitmap
  int blattHoehe = 0;  // content height in pixels
  QString dank1;       // the provider's credit lines; an empty line is not printed
  QString dank2;
};

// Prints the sheet on one page, places in twips from the printable area's corner: the caption
// at (725, 500) in 12 pt bold underlined, the sheet at (550, 1000) in its natural size, a black
// rule from x 725 to 3800 at 1500 twips below the content, the credit lines at 7 and 6 pt below it.
void VezezDrucken(QPrinter& drucker, const VezezDruck& druck);

}  // namespace korvian
