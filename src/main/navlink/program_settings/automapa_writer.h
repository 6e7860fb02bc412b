#pragma once

namespace korvian {

class SystemCheck;

// Sets the port and speed of AutoMapa in the gps.settings of its last profile, agreed by the
// user (row "AutoMapaLabel"), and offers it for the touch menu (kind 7).
void autoMapaKonfigurieren(SystemCheck& dialog);

}  // namespace korvian
