#pragma once

#include "main/poi/export/export_dienste.h"
#include "main/poi/mapfactor/mapfactor_konfiguration.h"

#include <QImage>
#include <QString>

namespace korvian {

struct PoiExportFenster;
struct PoiExportInfo;

// The export of the chosen group to MapFactor Navigator: a Jet database, an import
// configuration and an icon below the tool's folder Import\<export name>, then the import tool
// DiggerQT. toolFolder: DiggerQT's Windows folder with its closing backslash.
void ExportMapFactor(const PoiExportDienste& dienste, PoiExportInfo& info, const PoiExportFenster& fenster,
                     const QString& toolFolder);

// The configuration of the export name in the export folder (a Linux path), in the binary or
// the XML form. VbError as export_dateien.h.
void ExportMapDCB(const QString& exportOrdner, const QString& toolFolder, const QString& exportName, MapfactorArt art);
void ExportMapXML(const QString& exportOrdner, const QString& toolFolder, const QString& exportName, MapfactorArt art);

// Saves the group picture as PNG; VbError 75 when it cannot.
void ExportPNGFile(const QImage& bild, const QString& datei);

}  // namespace korvian
