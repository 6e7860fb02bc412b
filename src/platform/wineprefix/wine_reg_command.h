#pragma once

#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_prefix.h"
#include "platform/wineprefix/wine_reg_value.h"

#include <QString>

namespace korvian::wine {

// Changes to the registry of a running prefix through its Wine program's `reg` command
// (`wine reg add|delete "HKLM\key" ... /f`), for while the wineserver holds the registry.
// Each returns true when the command ran and succeeded.

// Creates the key; with a name also sets the value (texts, expandable texts, DWORDs and
// bytes; the empty name is the default value).
bool wineRegAnlegen(const WinePrefix& prefix, Registry::RootKey root, const QString& key);
bool wineRegSetzen(const WinePrefix& prefix, Registry::RootKey root, const QString& key, const QString& name,
                   const RegWert& wert);
bool wineRegWertLoeschen(const WinePrefix& prefix, Registry::RootKey root, const QString& key, const QString& name);
// Deletes the key with everything below it: callers check for subkeys first.
bool wineRegSchluesselLoeschen(const WinePrefix& prefix, Registry::RootKey root, const QString& key);

}  // namespace korvian::wine
