#pragma once

// The hand-written text tables of the shipped POI definitions (tabellen/ beside this file): tab
// separated, UTF-8, one row a line; lines starting with "#" and empty lines are skipped.

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace korvian::poidata {

// Texts of one row in the three language columns.
struct Sprachen {
  QString german;
  QString english;
  QString french;
};

// POIKey.tsv: a root (POIID below 100) or key node of the tree.
struct PoiSchluessel {
  int POIID = 0;
  int POIIndex = 0;
  Sprachen text;
};

// POIValues.tsv: one POI kind.
struct PoiWert {
  int POIID = 0;
  QString POIValue;
  QString POIIcon;
  Sprachen text;
};

// POIInfo.tsv: the translation of a key or value of POIInfo.
struct PoiUebersetzung {
  QString original;
  Sprachen text;
};

// Symbole.tsv: an icon file and the SVG symbol it is drawn from.
struct PoiSymbol {
  QString name;
  QString svg;  // relative to the symbol folder
  QString farbe;
};

// Familien.tsv: a member of a "#1" icon family.
struct PoiFamilienglied {
  QString icon;  // with "#1"
  QString wert;
  QString marke;  // "stars" or colours separated by blanks

  // The member's file name without ".png": the icon with "#1" filled by the value.
  QString name() const { return QString(icon).replace(QStringLiteral("#1"), wert); }
  // The family's icon: the name with "#1" removed.
  QString basis() const { return QString(icon).remove(QStringLiteral("#1")); }
};

struct PoiTabellen {
  std::vector<PoiSchluessel> schluessel;
  std::vector<PoiWert> werte;
  std::vector<PoiUebersetzung> uebersetzungen;
  std::vector<PoiSymbol> symbole;
  std::vector<PoiFamilienglied> familien;
};

// A table that cannot be read, with the file and line.
class TabellenFehler : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the five tables of `ordner`; throws TabellenFehler on a missing file, a row with the
// wrong number of fields or a number that does not convert.
PoiTabellen ladePoiTabellen(const QString& ordner);

}  // namespace korvian::poidata
