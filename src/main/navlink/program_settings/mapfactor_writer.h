#pragma once

namespace korvian {

class SystemCheck;

// Finds the navigator in the prefix and, agreed by the user, sets the port it reads the GPS
// (and TMC) data from in its settings.xml; the row "MapDir7Label" shows the result.
void mapfactorKonfigurieren(SystemCheck& dialog);

}  // namespace korvian
