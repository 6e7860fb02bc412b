#pragma once

#include <QEvent>

namespace korvian {

// The event every window of the program gets once the user switched the interface's language
// and the new texts are loaded: a window that shows language texts takes them again
// (`customEvent`), whether it is shown or hidden.
QEvent::Type languageSwitchedEvent();

// Sends the event to every window of the program.
void announceLanguageSwitch();

}  // namespace korvian
