/*
 * Hands each start request, with its Windows path unchanged, to the launcher of the Wine prefix
 * and returns the launcher's result. Only oeffnen chooses between two launcher calls, by the file
 * ending.
 */
#include "main/poi/export/export_starter.h"

#include "platform/wineprefix/wine_launcher.h"

namespace korvian {

bool WinePoiExportStarter::programm(const QString& windowsPfad) { return wine::wineStarten(prefix_, windowsPfad); }

bool WinePoiExportStarter::batch(const QString& windowsPfad) { return wine::wineBatchStarten(prefix_, windowsPfad); }

bool WinePoiExportStarter::oeffnen(const QString& windowsPfad) {
  if (windowsPfad.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return wine::wineStarten(prefix_, windowsPfad);
  return wine::wineOeffnen(prefix_, windowsPfad);
}

}  // namespace korvian
