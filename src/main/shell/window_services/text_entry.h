#pragma once

class QWidget;

namespace korvian {

// A control the user types text into now (a text or number box, an editable list box, an
// enabled text area): keys typed there belong to it alone, none is a shortcut of the program.
bool takesTyping(const QWidget* control);

}  // namespace korvian
