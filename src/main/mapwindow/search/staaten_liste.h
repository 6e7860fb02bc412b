#pragma once

#include <QList>
#include <QString>

namespace korvian {

class DebugLog;

// Where the destination search takes its states and places from; `tag` is the Tag of
// `ComboGarmin` ("Garmin", "OSM", or empty when nothing could be read).
struct StaatenQuelle {
  QString datei;
  QString tag;
};

// The OSM place database "Maps/OSM/OSMCities.mdb" of the program folder.
QString osmCitiesPfad(const QString& programmPfad);

// The source by the last opened Garmin map (setting 121, `garminKarte`) and setting 118
// (`garminBevorzugt`): its per-map database, or OSMCities.mdb when Garmin maps are not preferred
// or that database is missing and OSMCities.mdb exists.
StaatenQuelle staatenQuelle(const QString& programmPfad, const QString& garminKarte, bool garminBevorzugt);

// The shown name of a place: a name of the form "|name|English|import language" gives the
// import-language name in German when it has one, else the English one, else the first.
QString ortsName(const QString& name, bool deutsch);

struct Staat {
  QString name;
  qint64 id = 0;
};

// Every row of the source's table States; empty when the file is missing or unreadable. The
// Garmin per-map database is opened with the Garmin databases' password, both read-only.
QList<Staat> leseStaaten(const StaatenQuelle& quelle, bool deutsch, const DebugLog& log);

}  // namespace korvian
