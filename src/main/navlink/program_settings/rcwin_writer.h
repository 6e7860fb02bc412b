#pragma once

namespace korvian {

class SystemCheck;

// Sets the ports RC-Win reads the GPS and TMC data from in the settings of its installed
// generation, agreed by the user; the row "RCWinLabel" shows the result.
void rcWinKonfigurieren(SystemCheck& dialog);

// Switches RC-Win's speed-limit area warning off and sets its volume to 40 %, agreed by the
// user; the row "WarnImage" shows the result.
void rcWinWarnungPruefen(SystemCheck& dialog);

}  // namespace korvian
