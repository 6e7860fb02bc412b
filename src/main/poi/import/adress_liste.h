#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace korvian {

// Address lists: text files with one postal address per line, fields separated by "," or ";".
// A field in double quotes may hold the separator; the quotes themselves are dropped.

// The fields of a line at the separator, quotes honoured, then every double quote removed.
QStringList adressFelder(const QString& zeile, QChar trenner);

// The separator of a list by its first line: "," when that gives four fields or more, else
// ";" when that does; nullopt when neither does ("Wrong file format or separator").
std::optional<QChar> adressTrenner(const QString& ersteZeile);

// Which column holds which part of the address (0-based, -1 for none), and the separator;
// stored per import name under HKEY_CURRENT_USER Software\Korvian\ImportAdd as
// <name>_Name1, _Name2, _Street, _Zip, _City, _Land, _B1, _B2 and _Sep.
struct AdressZuordnung {
  enum Rolle { Name1, Name2, Strasse, Plz, Ort, Land, B1, B2, kRollen };
  std::array<int, kRollen> spalte{-1, -1, -1, -1, -1, -1, -1, -1};
  QChar trenner = u',';

  // The field of a role; empty when the role has no column or the line is shorter.
  QString feld(const QStringList& felder, Rolle rolle) const;
  // Street and town are needed to find an address.
  bool vollstaendig() const { return spalte[Strasse] >= 0 && spalte[Ort] >= 0; }

  static std::optional<AdressZuordnung> laden(const QString& importName);
  void speichern(const QString& importName) const;
};

inline const QString kImportAddKey = QStringLiteral("Software\\Korvian\\ImportAdd");

// One address of the list as the program link sends it, with the text of its POI.
struct Adresse {
  QString name;  // first name part, a blank, second name part
  QString strasse, hausnummer, plz, ort, land;
  QString poiText;
};
Adresse adresseAus(const QStringList& felder, const AdressZuordnung& zuordnung);

// The POI line of a found address: longitude, latitude ("." as decimal point), quoted text.
QString adressPoiZeile(double lon, double lat, const QString& text);

// The clipboard table for the web geocoder: its column-name line and one line per address.
QString geocoderKopf();
QString geocoderZeile(const Adresse& adresse);

// The POI lines of the web geocoder's answer; nullopt when its text holds no "bg_lat".
std::optional<QStringList> geocoderAntwort(const QString& text);

}  // namespace korvian
