#pragma once

#include "platform/wineprefix/wine_prefix.h"

#include <QString>

#include <optional>

namespace korvian {

// Programs of the prefix start this program through `<programmOrdner>/<name>.exe`, a link to
// the running executable (Wine starts a Linux program, but only under an ".exe" name). Makes
// or renews the link and gives its Windows path through the prefix drive that maps "/"; none
// without such a drive or when the link cannot be made.
std::optional<QString> wineProgrammVerweis(const wine::WinePrefix& prefix, const QString& programmOrdner,
                                           const QString& name, const QString& ausfuehrbar);

}  // namespace korvian
