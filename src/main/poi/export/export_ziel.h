#pragma once

#include "main/poi/export/export_dienste.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace korvian {

struct PoiExportInfo;

// What an exporter reads of the POI window: its group list `POIAuswahl` (a group's number is
// its position from 1) and its category list `ComboCat`; for the export of one group, the
// group chosen in `POIAuswahl`, the display name in `POIName` and the picture box `Picture1`
// as shown.
struct PoiExportFenster {
  QStringList gruppen;
  QStringList kategorien;
  QString gewaehlt = {};
  QString exportName = {};
  QImage bild = {};
};

// The Windows folder part of a Windows path, with its closing backslash ("C:\a\b.exe" ->
// "C:\a\"); the whole text when it holds no backslash.
QString windowsOrdner(const QString& windowsPfad);

// The exporters: each writes the input files of its target, starts it and reports on the info
// line and by a notice. `ExportNavigon` takes the Windows path of the import console,
// `ExportRCWin` that of the POI creator, `ExportGarmin` POI Loader's location.
void ExportNavigon(const PoiExportDienste& dienste, PoiExportInfo& info, const PoiExportFenster& fenster,
                   const QString& consoleFile);
void ExportRCWin(const PoiExportDienste& dienste, PoiExportInfo& info, const PoiExportFenster& fenster,
                 const QString& creatorFile, const QString& rcWinOrdner);
void ExportGarmin(const PoiExportDienste& dienste, PoiExportInfo& info, const PoiExportFenster& fenster,
                  const QString& poiLoader);

}  // namespace korvian
