#pragma once

#include <QString>

#include <array>
#include <vector>

namespace korvian {

// The contents of the POI-guide detail sheet of one POI. Lists hold the rows as read (up to
// their size); the sheet shows a list up to its first entry whose first text is empty.
struct VezezBlatt {
  static constexpr int kKontakte = 20;
  static constexpr int kMerkmale = 20;
  static constexpr int kAngebote = 20;
  static constexpr int kOeffnungszeiten = 10;
  static constexpr int kZahlungen = 10;
  // Entries 1..7: name, street, house number, postcode, place, district, country (0 unused).
  std::array<QString, 8> adresse;
  std::vector<std::array<QString, 2>> kontakte;         // kind, value
  std::vector<std::array<QString, 2>> merkmale;         // feature, description
  std::vector<std::array<QString, 3>> angebote;         // offer, price from, price to
  std::vector<std::array<QString, 2>> oeffnungszeiten;  // label, times
  std::vector<QString> zahlungen;
  QString beschreibung;
  // Captions of the link labels `LabMail` and `LabWWW`; empty while the label is hidden.
  QString mail;
  QString www;
};

inline const QString kVezezFehlt =
    QStringLiteral("VEZEZ-Database not found - Please Import the VEZEZ data again.");
inline const QString kVezezPoiFehlt = QStringLiteral("POI Information not found");

// `ReadTxtPOI`: fills `blatt` from the POI-guide database at `pfad` (opened shared and read-only
// with the POI-guide password) for POI `id`. A POI the database does not hold, or a database
// that cannot be opened, leaves only the address line "POI Information not found"; a detail
// table that cannot be read is left out.
void ReadTxtPOI(const QString& pfad, qint32 id, VezezBlatt& blatt);

}  // namespace korvian
