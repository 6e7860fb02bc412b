#pragma once

#include "platform/wineprefix/wine_registry.h"

#include <QString>
#include <QStringList>

namespace korvian::wine {

// The folders of the prefix's Windows as Windows paths (map them with WinePrefix::linuxPfad),
// read from its registry; empty when the registry does not name them.
struct WineOrdner {
  QString userProfile;      // the first user profile ("C:\users\name")
  QString appData;          // the user's roaming application data
  QString programFiles;     // the native program folder
  QString programFilesX86;  // the 32-bit program folder (the native one in a 32-bit prefix)
  QString programData;
  QString allUsersProfile;
  bool abVista = false;     // the prefix's Windows version is 6.0 or later
};

WineOrdner wineOrdnerLesen(const WineRegistry& registry);

// Where a program's default path ("C:\Programme\X\x.exe") may lie in the prefix: as written, then
// with the same tail under the prefix's program folders.
QStringList standardpfadKandidaten(const WineOrdner& ordner, const QString& windowsPfad);

}  // namespace korvian::wine
