#pragma once

#include "common/run/clock.h"
#include "platform/jet/jet_database_writer.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korvian {

// One row of the exported group; what is left empty stays Null in the database.
struct MapfactorZeile {
  double longitude = 0;
  double latitude = 0;
  QVariant speed;
  std::optional<QString> ort;
  std::optional<QString> text;
};

// The POI database of the MapFactor export: a Jet 4 file (";LANGID=0x0409;CP=1252;COUNTRY=0",
// no password) with one table named after the export name, columns Longitude and Latitude
// (Double), Speed (Integer), Ort and Text (Text of 255). VbError as the Jet writer; 6 for a
// speed outside the Integer range.
class MapfactorDatenbank {
 public:
  MapfactorDatenbank(const QString& pfad, const QString& tabelle, const Clock& clock);
  void zeile(const MapfactorZeile& zeile);
  // Writes the file.
  void schliessen();

 private:
  jet::JetDatabaseWriter writer_;
  int tabelle_;
};

}  // namespace korvian
