#pragma once

#include "platform/wineprefix/wine_reg_file.h"

#include <QString>

#include <functional>

namespace korvian::wine {

// The parsed registry files, shared by every WineRegistry and re-read when their size or
// modification time changes.
// Runs the reader on the file's current contents (empty when missing or unreadable).
void regDateiLesen(const QString& pfad, const std::function<void(const RegDatei&)>& leser);
// Applies a change and, when it reports true, writes the file atomically (keeping its mode).
// False when the file is missing, the change reported false or the write failed.
bool regDateiAendern(const QString& pfad, const std::function<bool(RegDatei&)>& aenderung);

}  // namespace korvian::wine
