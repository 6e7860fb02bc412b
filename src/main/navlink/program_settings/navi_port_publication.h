#pragma once

#include <QString>

namespace korvian {

class SystemCheck;

// Publishes COMn in the check's Wine prefix with the device the port table gives it, so the
// program that was just set to it finds it.
void naviPortVeroeffentlichen(const SystemCheck& dialog, int portNr);

}  // namespace korvian
