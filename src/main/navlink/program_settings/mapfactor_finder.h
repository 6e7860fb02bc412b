#pragma once

#include "platform/wineprefix/wine_folders.h"
#include "platform/wineprefix/wine_prefix.h"

#include <optional>

namespace korvian {

// An installed navigator found by its per-version settings file in the prefix.
struct MapfactorFund {
  QString settingsDatei;  // Linux path of settings.xml
  int major = 0;
  int minor = 0;
  bool osm = false;

  // "12.3", with " OSM" for that edition.
  QString versionText() const;
  // The uninstall key that names its install folder.
  QString deinstallSchluessel() const;
};

// The newest settings file: under the user's AppData, "Application Data" or "Anwendungsdaten",
// versions 17.9 down to 7.0, then the OSM edition's 10.0 up to 15.9.
std::optional<MapfactorFund> mapfactorFinden(const wine::WinePrefix& prefix, const wine::WineOrdner& ordner);

// The install folder (Windows path) from the prefix's uninstall key; "X" when missing.
QString mapfactorInstallOrdner(const wine::WineRegistry& registry, const MapfactorFund& fund);

}  // namespace korvian
