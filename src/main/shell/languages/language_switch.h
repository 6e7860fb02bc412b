#pragma once

#include "common/vb/vb_error.h"

#include <QString>

#include <optional>

namespace korvian {

// Makes the language file named by a language menu caption (caption + ".lng", found in any
// letter case) the active Standard.lng of the language folder; the previous one is kept as
// OldStandard.lng. The new file is read before anything is replaced and Standard.lng is
// replaced atomically, so a failure never leaves the folder without a language file.
// Returns the error (53 file not found, 75 path/file access, 61 disk full) or nullopt.
std::optional<VbError> switchLanguageFile(const QString& languageFolder, const QString& caption);

// The message of a failed switch.
QString languageSwitchErrorText(const VbError& error, const QString& programName);

}  // namespace korvian
