#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace korvian {

namespace jet {
class JetConverter;
}

// A POI-guide provider database (a Jet file) converted into a file of the database layer.
// The copy is written to `target` (replaced), protected with the POI-guide password.
struct PoiFuehrerDaten {
  QString target;
  long long count = 0;       // rows of table poi
  QString firstCategory;     // kategorie of its first row
};

// Converts `source`; nullopt when the conversion or the reading of table poi failed.
std::optional<PoiFuehrerDaten> convertPoiGuide(jet::JetConverter& converter, const QString& source,
                                               const QString& target);

// One POI of table poi that the import stores.
struct PoiFuehrerEintrag {
  double longitude = 0;
  double latitude = 0;
  QString text;  // "bezeichnung - strasse hausnummer, ort"
  QString plz;
  QString ort;
  int id = 0;
};

// The rows of table poi of a converted file; rows with a Null in bezeichnung, strasse,
// hausnummer or ort are skipped.
std::vector<PoiFuehrerEintrag> readPoiGuide(const QString& converted);

// Indexes for the detail sheet: on poi.id and on every other table's poiid column.
void indexPoiGuide(const QString& converted);

}  // namespace korvian
