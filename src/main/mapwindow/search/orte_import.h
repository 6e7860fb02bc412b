#pragma once

#include <QString>

#include <functional>

namespace korvian {

class NoticeSink;
struct SettingsArrays;

// What the import of a GeoNames cities file takes from the window.
struct OrteImportDienste {
  QString programmPfad;
  QString passwort;
  NoticeSink* notices = nullptr;       // nullptr: notices dropped
  SettingsArrays* settings = nullptr;  // check 240 is set after an import
  std::function<void(const QString&)> caption;  // the window caption
  std::function<void()> pumpEvents;              // lets the window process its events
  // Compacts the closed database (path, connect); the database layer's CompactInPlace when empty.
  std::function<void(const QString&, const QString&)> compact;
};

struct OrteImportErgebnis {
  int gespeichert = 0;
  QString fehler;  // why the file was refused, empty when it was read
};

// `DBUpdate`: builds or replaces the table named after the file (its name without the
// extension, ".gz" packed files included) in Maps/Cities_DB.res from a GeoNames cities file.
// Only populated places (feature class "P") are stored; lines are UTF-8, or Windows-1252 when
// not valid UTF-8. The table gets indexes on NAME and LAT; the database is compacted after.
class OrteImport {
 public:
  static constexpr int kFehlerGrenze = 5;
  static constexpr int kFortschrittAlle = 25;

  explicit OrteImport(OrteImportDienste dienste);

  OrteImportErgebnis DBUpdate(const QString& datei);

  // The table name of a file, or empty when the name is not letters, digits and '_'.
  static QString tabellenName(const QString& datei);

 private:
  OrteImportDienste dienste_;
};

}  // namespace korvian
