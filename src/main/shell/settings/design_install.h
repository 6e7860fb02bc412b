#pragma once

#include <QString>

namespace korvian {

// Installs the files a design brings in its folder into the program folder: Touchmenu.ini (the
// previous one kept as Touchmenu.old, the user's own T_Extra1 to T_Extra3 sections kept, since
// designs never set button commands), the files of Menu/ and the wizard's Wizard.ini and
// Background.jpg. Each file is copied to a temporary file that then replaces the target, so a
// failed copy leaves the current file. Returns true when a Touchmenu.ini was installed.
bool installDesignFiles(const QString& designFolder, const QString& programFolder);

}  // namespace korvian
