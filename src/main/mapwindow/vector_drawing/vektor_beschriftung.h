#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

// Whether a way is labelled: A when it ended because the next record is another way, B when it
// was the last way of a level table (debug mode does not count there).
bool beschriftungA(int zoom, int klasse, bool debugModus);
bool beschriftungB(int zoom, int klasse);

// A road number longer than the zoom value: its first `zoom` characters and "..".
QString kurzeStrassenNummer(const QString& nummer, int zoom);

// The shown part of a name that may begin with "|" (part 1 default, 2 second name or road
// number, 3 the import language's name, taken when not empty and the language is German).
QString mehrsprachigerName(const QString& name, bool deutsch);

// The shown name of a POI: as mehrsprachigerName, falling back to part 2 when parts 3 and 1
// are empty.
QString poiName(const QString& name, bool deutsch);

// The highest level of place nodes read at a zoom.
int hoechsteOrtsstufe(int zoom, double diagonaleKm, bool hausnummern);

// The text size of a place node (class klasse, level, population); nothing for a house
// number below zoom 15.
std::optional<float> ortsnodeGroesse(float symbolMass, int klasse, int level, qint64 pop, int zoom);
// Its colour with alpha.
QColor ortsnodeFarbe(int klasse, int zoom, qint64 pop);

// The icon file of a POI: iconName is its category's icon name (may hold "#1"); poiInfo the
// "|"-separated key/value pairs. A "cuisine" or "stars" value fills "#1" only when it is a plain
// file-name part; every path stays in the program's POI icon folder.
QString poiIconDatei(const QString& programmPfad, int poiId, const QString& iconName, const QString& poiInfo,
                     const std::function<bool(const QString&)>& existiert);

}  // namespace korvian
