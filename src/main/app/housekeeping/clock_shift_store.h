#pragma once

namespace korvian {

class ClockShift;

// Keeps the PC-clock shift in the registry store ("UhrVersetzt", "UhrVersatzStunden" of the
// program key) from now on, and undoes a shift that a crash left in force. Called once at start-up.
void UhrVersatzBewahren(ClockShift& zeit);

}  // namespace korvian
