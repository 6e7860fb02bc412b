#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace korvian {

// The colour the icons of the window's image list are drawn on; made transparent when an icon
// becomes a button picture.
inline constexpr unsigned kSymbolSchluessel = 0xFFE4F437;  // RGB(228, 244, 55)

// An icon of the map window's image list ("ok", "up", "down", "delete") on the key colour;
// a null image for another name.
QImage fensterSymbol(const QString& name);

// ShowButtons: each command button of the table (a child named "CButton<index>") that exists
// becomes a flat picture button showing its icon at the table's offset, the key colour
// transparent; a click still presses the command. Answers how many buttons were made.
int ShowButtons(QWidget& fenster);

}  // namespace korvian
