#pragma once

#include "platform/wineprefix/wine_registry.h"

#include <QString>

namespace korvian::wine {

// Makes COMn of Windows programs in the prefix the given device: the system.reg value
// `Software\Wine\Ports` "COMn" (Wine rebuilds its dosdevices links from it at each start)
// and, while its server runs, the link dosdevices/comn as well. False when the prefix is
// missing or the value could not be written.
bool comVeroeffentlichen(WineRegistry& registry, int portNr, const QString& geraet);
// Takes the publication back: value and link.
bool comZuruecknehmen(WineRegistry& registry, int portNr);

}  // namespace korvian::wine
