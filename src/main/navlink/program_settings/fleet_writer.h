#pragma once

namespace korvian {

class SystemCheck;

// Sets the GPS and TMC ports of the fleet navigator in its Navigator.INI, agreed by the user;
// the row "TB5Label" shows the result.
void fleetKonfigurieren(SystemCheck& dialog);

// Switches the fleet navigator's intro off, sets its volume to 40 % and adds buttons that start
// this program to its main and navigation menus, agreed by the user.
void fleetWarnungPruefen(SystemCheck& dialog);

}  // namespace korvian
