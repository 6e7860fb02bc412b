#pragma once

#include <QString>

namespace korvian {

// True when the file or folder exists. Unless leer is set, an empty file whose name holds a "."
// counts as missing (an empty data file is treated as absent); a folder counts as empty. Dots
// in the folders above the name do not count.
bool DateiExistiert(const QString& pfad, bool leer = false);

}  // namespace korvian
