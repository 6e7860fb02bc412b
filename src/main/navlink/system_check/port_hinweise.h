#pragma once

#include "main/shell/languages/text_templates.h"
#include "platform/serial/serial_port_access.h"

#include <QStringList>

namespace korvian {

// What keeps the receiver's port COM`portNr` (`geraet`) from the program, one text with its
// remedy for each finding ([Messages] 140, 141, 144 to 147, filled as message templates); empty
// when nothing does.
QStringList portHinweise(const SerialPortZugang& zugang, int portNr, const QString& geraet,
                         const TemplateEnvironment& vorlagen);

}  // namespace korvian
