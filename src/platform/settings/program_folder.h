#pragma once

#include <QString>

namespace korvian {

// The program folder of the current user (`ProgrammPfad`): the registry value "Directory" of
// HKEY_CURRENT_USER "Software\Korvian\Programm" when it names an existing folder, else
// $XDG_DATA_HOME/Korvian (default ~/.local/share/Korvian). The folder is created when missing
// and seeded from the template folder (the shipped data/): files missing in the program folder
// are copied, a user's file is never overwritten. An empty templateFolder seeds nothing.
QString programFolder(const QString& templateFolder);

// $XDG_DATA_HOME/Korvian, or ~/.local/share/Korvian without $XDG_DATA_HOME.
QString defaultProgramFolder();

// Copies every file and folder of templateFolder that is missing below folder. Returns false
// when something could not be copied.
bool seedProgramFolder(const QString& folder, const QString& templateFolder);

// A path written with backslashes ("\Data\Language\Standard.lng", "LOG\Statistic") below base:
// forward slashes, the same names, each component matched case-insensitively against what
// exists (the exact spelling wins when it exists); components that do not exist yet keep the
// given spelling. "." and ".." components and empty ones are dropped, so the result stays
// below base. An empty base (no program folder) gives an empty path, never one below the root.
QString programPath(const QString& base, const QString& windowsPath);

}  // namespace korvian
