#pragma once

#include "main/mapwindow/view/karten_record.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace korvian {

// The picture maps of the folder Maps and their calibrations in Maps/Maps.ini: one section per
// picture, named after the file without its extension.

// Whether a file name is a picture (extension jpg, gif, bmp, png or tif in any letter case).
bool istKartenbild(const QString& dateiName);
// Whether a file name is a position symbol ("pos_" and ".bmp" in any letter case); its shown
// name is returned in symbolName.
bool istPositionssymbol(const QString& dateiName, QString* symbolName = nullptr);

// What a reading of the folder found.
struct KartenOrdner {
  KartenRecordListe karten;   // the world map and the calibrated pictures, by file name
  QStringList positionssymbole;  // shown names of the position symbols
};

// Reads the folder mapsFolder and its Maps.ini. A picture counts when its section has a
// non-empty LeftTopLon.
KartenOrdner leseKartenOrdner(const QString& mapsFolder);

// The alias a record takes when the user renames it to `text`: an empty text restores the
// section name, and each record that already bears the text puts a "*" in front of it.
QString neuerAlias(const KartenRecordListe& karten, int index, QString text);

// Writes the record's 20 keys into its section of mapsFolder/Maps.ini; numbers with the
// locale's decimal sign.
void MapSave(const QString& mapsFolder, const KartenRecord& karte,
             const QLocale& locale = QLocale::system());

}  // namespace korvian
