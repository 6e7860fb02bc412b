#pragma once

namespace korvian {

class SystemCheck;

// Sets the port, speed and TMC receiver use of the Navigon program in its INI files, agreed by
// the user; the row "NavLabel" shows the result.
void navigonKonfigurieren(SystemCheck& dialog);

// Switches Navigon's safety hint off and sets its volume to 40 %, agreed by the user (newer
// versions only).
void navigonWarnungPruefen(SystemCheck& dialog);

}  // namespace korvian
