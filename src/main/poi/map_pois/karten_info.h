#pragma once

// `Timer_MapInfo`'s pass: the POI or message under the resting pointer of the map window and its
// name and translated details. POIs come from the Garmin cache first, then from the OSM display
// cache, and only kinds the POI tree shows count; without a POI the nearest message record of
// `MeldungsListe` is taken.

#include <QPointF>
#include <QString>

#include <functional>

namespace korvian {

class DebugLog;
class MeldungsListe;
class NoticeSink;
class PoiBaumFilter;
class TemplateEnvironment;

// What a pass reads of the map window. Coordinates are 1/100000 degree, pixels window pixels.
struct KartenInfoLage {
  QString programmPfad;
  QString sprachName;      // `SprachName`
  QString garminPasswort;  // the Garmin databases' password setting
  bool garminAktiv = false;  // the Garmin object is alive
  bool osmAktiv = false;     // the map-server object is alive
  int garminLevel = 0;       // Garmin level of the current zoom
  double s = 1;              // the map's size factor (`SymbolMass`)
  QPointF zeiger;            // X, Y as the map's MouseMove stored them
  std::function<QPointF(QPointF pixel)> bildZuKoord;          // lon, lat
  std::function<QPointF(double lonGrad, double latGrad)> koordZuBild;  // degrees to pixels
};

// What a pass writes: `KartenInfoText`, `KartenInfoPunkt`, the Tag of `Timer_MapInfo` and the
// map context menu's entries 5 to 7 (entry 6 shows `adresse`).
struct KartenInfoStand {
  QString KartenInfoText;
  QPointF KartenInfoPunkt;  // lon, lat
  QString tag;
  QString adresse;
  bool eintrag5 = false;
  bool eintrag6 = false;
  bool eintrag7 = false;
};

// How a pass ended.
enum class KartenInfoFund { Nichts, DerselbePoi, Poi, Meldung, Fehler };

class KartenInfoSuche {
 public:
  KartenInfoSuche(const PoiBaumFilter& filter, const TemplateEnvironment& vorlagen, NoticeSink& hinweise,
                  const DebugLog& log)
      : filter_(filter), vorlagen_(vorlagen), hinweise_(hinweise), log_(log) {}

  // One pass over `stand`. A new POI (Poi) asks the window to stop following the position; the
  // window redraws when `KartenInfoText` changed. A database error ends the pass with the old
  // information (Fehler).
  KartenInfoFund Timer_MapInfo(const KartenInfoLage& lage, const MeldungsListe& meldungen, KartenInfoStand& stand);

  // The details of a POIInfo ("|key|value|..."): each pair translated through POIInfo of the POI
  // definitions; a web address of the pairs goes to `adresse`.
  QString uebersetze(const KartenInfoLage& lage, const QString& poiInfo, QString& adresse) const;

 private:
  struct Treffer;
  bool suchePoi(const KartenInfoLage& lage, const QString& datei, const QString& passwort, const QString& tabelle,
                Treffer& treffer) const;
  bool sucheMeldung(const KartenInfoLage& lage, const MeldungsListe& meldungen, KartenInfoStand& stand) const;

  const PoiBaumFilter& filter_;
  const TemplateEnvironment& vorlagen_;
  NoticeSink& hinweise_;
  const DebugLog& log_;
};

// The name of a POI of the OSM cache: a name starting with "|" holds the native, English and
// import-language names; the import-language one when set and the language is German, else the
// native one, else the English one.
QString osmPoiName(const QString& name, const QString& sprachName);

// A web address as the menu shows it: "www." in front of an address that has neither a scheme
// nor "www".
QString menuAdresse(const QString& wert);

}  // namespace korvian
