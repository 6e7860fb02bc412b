#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QLocale>
#include <QString>

namespace korvian {

struct LanguageTexts;
struct SettingsArrays;

// The coordinate text of a destination box: the number (degrees as text) in the format the
// options 15 to 18 choose, a blank and the hemisphere word of the language texts.
QString MakeCoordinates(const QString& zahlGrad, bool longitude, const SettingsArrays& settings,
                        const LanguageTexts& texts, const QLocale& locale = QLocale::system());

// The position (degrees: lon, lat) of a latitude and a longitude text as typed into the
// destination boxes: plain numbers with comma or point, or degrees with ° and minutes and
// seconds with ' and "; "S"/"s" in the latitude and "W"/"w" in the longitude make it negative.
KoordPaar ReadCoordinates(const QString& latitudeText, const QString& longitudeText);

}  // namespace korvian
