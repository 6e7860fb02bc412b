#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

#include <optional>

namespace korvian {

class Clock;
class NoticeSink;

// The cities database "Maps/Cities_DB.res" of the program folder: one table per imported
// GeoNames file; the readers use CITIES1000. Coordinates are Long in 1/100000 degree.
inline constexpr char kOrteTabelle[] = "CITIES1000";

// Settings of the cities database, in HKEY_CURRENT_USER "Software\Korvian\Maps":
//   "CitiesPassword"  text  database password; its default is the build setting
//                           KORVIAN_CITIES_DB_DEFAULT_PASSWORD
QString orteDatenbankPasswort();

struct OrteZugang {
  QString programmPfad;
  QString passwort;
  NoticeSink* notices = nullptr;  // nullptr: notices dropped
  const Clock* clock = nullptr;   // nullptr: the system clock
};

// Opens the cities database for the readers (exclusive, read-only). A missing file gives the
// notice "Error by loading Maps\Cities_DB.res!" once per window load and no database.
class OrteDatenbank {
 public:
  explicit OrteDatenbank(OrteZugang zugang);

  static QString pfad(const QString& programmPfad);
  QString pfad() const { return pfad(zugang_.programmPfad); }
  const Clock& clock() const;

  // The window loaded again: the next missing file is told once more.
  void fensterGeladen() { hinweisGezeigt_ = false; }

  std::optional<dao::Database> oeffne();

 private:
  OrteZugang zugang_;
  bool hinweisGezeigt_ = false;
};

}  // namespace korvian
