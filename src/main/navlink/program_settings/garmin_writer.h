#pragma once

namespace korvian {

class SystemCheck;

// Sets the port Garmin Mobile PC reads the GPS data from in the prefix's registry, agreed by the
// user (row "GarminLabel"), and offers it for the touch menu (kind 6).
void garminKonfigurieren(SystemCheck& dialog);

}  // namespace korvian
