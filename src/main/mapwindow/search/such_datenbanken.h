#pragma once

#include "main/mapwindow/search/such_hausnummer.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvian {

// An entry of a result list with its item data (NodeID, CityID, WayID, or -1 for an entry of the
// cities database).
struct SuchEintrag {
  QString text;
  qint64 daten = 0;
  // A line of the language file in place of results ("Keine Daten", "Bitte warten..."): its
  // number ([Messages] when `ausMeldungen`, else [Text]); 0 for an entry found.
  int sprachZeile = 0;
  bool ausMeldungen = false;
};

// Where the first row of a place search lies (degrees), the map scale that suits the place
// (window pixels per 1/100 degree; smaller for larger places; 0 keeps the scale) and its text.
struct OrtsLage {
  double lon = 0;
  double lat = 0;
  double breite = 100;
  QString text;
};

struct OrtsErgebnis {
  QList<SuchEintrag> eintraege;
  std::optional<OrtsLage> erster;  // set when at least one row was read
  bool alleStaaten = false;        // the chosen state had no match: all states were searched
  bool datenbankDefekt = false;    // the Garmin per-map database was unreadable and is removed
};

enum class KartenArt { OSM, Garmin };

// The column of the traffic-location table a search compares: the place name or the code.
enum class VerkehrsSpalte { FIRST_NAME, LOCATIONCODE };

// What a place search asks for: `modus` 0 the typed text, 1 the places of the state, 2 the place
// with the id `id`; `staat` the chosen StateID (0 none).
struct OrtsAnfrage {
  KartenArt art = KartenArt::OSM;
  int modus = 0;
  qint64 staat = 0;
  QString text;
  qint64 id = 0;
};

// A search box in 1/100000 degree.
struct SuchBoxGrenzen {
  qint32 west = 0, ost = 0, sued = 0, nord = 0;
};

// The place whose streets a street search lists: the source of its place list and its id there
// (NodeID or CityID).
struct StrassenOrt {
  KartenArt quelle = KartenArt::OSM;
  qint64 id = 0;
};

// A street found by its WayID: its first point in degrees and, for OSM ways, its StreetTyp.
struct GefundenerWeg {
  double lon = 0;
  double lat = 0;
  qint64 streetTyp = 0;
};

// The databases behind the destination search; every query binds the typed and listed texts and
// matches them literally.
class SuchDatenbanken {
 public:
  virtual ~SuchDatenbanken() = default;
  // `SearchOSMCities` / `SearchGarminCities`.
  virtual OrtsErgebnis sucheOrte(const OrtsAnfrage& anfrage) = 0;
  // The places of the cities database whose name begins with the text (an entry "name   Pop:n"
  // finds that name with that population), up to 200.
  virtual OrtsErgebnis sucheOrtsdatenbank(const QString& text) = 0;
  // The traffic locations with coordinates whose column begins with the text, ordered by it,
  // until `bisher` + their number reaches 100; the first gives its position and the chain of its
  // areas. Nothing while the traffic-location database cannot be opened.
  virtual OrtsErgebnis sucheVerkehrsorte(VerkehrsSpalte spalte, const QString& text, qsizetype bisher) = 0;
  // The roads of the traffic locations of that name (a "   Pop:" part cut off), each once per
  // position, with the name of its nearest area; item data the LOCATIONCODE. Nothing at all
  // (no list) while the traffic-location database cannot be opened.
  virtual std::optional<QList<SuchEintrag>> sucheVerkehrsstrassen(const QString& ort) = 0;
  // Whether the display cache of the map kind exists.
  virtual bool cacheDa(KartenArt art) const = 0;
  // The streets in the box whose name, or one of its languages, begins with the text; up to 3000.
  // With a place, only the streets that belong to it (OrtsZuordnung).
  virtual QList<SuchEintrag> sucheStrassen(KartenArt art, const SuchBoxGrenzen& box, const QString& text,
                                           const std::optional<StrassenOrt>& ort) = 0;
  virtual std::optional<GefundenerWeg> sucheWeg(KartenArt art, qint64 wayId) = 0;
  virtual QList<Hausnummer> sucheHausnummern(qint32 strassenNummer, double lon, double lat) = 0;
};

}  // namespace korvian
