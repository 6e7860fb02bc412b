#pragma once

#include "main/mapwindow/search/such_datenbanken.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvian {

// What the destination search needs of the map window: its state, its timers, the map view and
// the servers. Positions are degrees unless said otherwise.
class SuchFenster {
 public:
  virtual ~SuchFenster() = default;
  virtual bool vollansicht() const = 0;
  virtual bool tastaturSichtbar() const = 0;
  virtual int leistungsKlasse() const = 0;
  virtual bool garminBevorzugt() const = 0;  // check setting 118
  virtual bool osmServerDa() const = 0;
  virtual bool garminServerDa() const = 0;
  // A text of the language file: [Messages] when `meldung`, else [Text].
  virtual QString sprachText(int nummer, bool meldung) const = 0;

  // `Timer_Suche` started anew with the interval, or stopped; `Timer_Hausnummer` restarted.
  virtual void suchTimerStarten(int ms) = 0;
  virtual void suchTimerStoppen() = 0;
  virtual void hausnummerTimerStarten() = 0;

  virtual double zoomWert() const = 0;
  // `ZoomWert` set and `ZoomStufe` taken from it.
  virtual void setzeZoomWert(double wert) = 0;
  virtual int zoomStufe() const = 0;
  // One zoom step in (+1) or out (-1).
  virtual void zoomSchritt(int richtung) = 0;
  // The visible map area in 1/100000 degree.
  virtual SuchBoxGrenzen sichtBox() const = 0;
  // The map redrawn anew (`KartenSignatur` 0) centred on the position.
  virtual void zeigeKarte(double lon, double lat) = 0;
  // A chosen place became the destination: its text and data shown and the map moved there.
  virtual void zeigeOrt(const OrtsLage& ort) = 0;
  // A chosen street or number became the destination: its text and data shown, the map redrawn
  // where it is when the point lies inside the view, else centred on it.
  virtual void zeigeZiel(const OrtsLage& ziel) = 0;

  // The display-cache refresh at once (`Timer_LoadOSMCache` "Fast").
  virtual void cacheSofortAnfordern() = 0;
  // `Garmin_IMG.Search`(1); with `zielBild` also `SetZielBild` with the view and its level.
  virtual void garminSuchen(bool zielBild) = 0;
  // The Garmin per-map database was unreadable: the Garmin map object is released.
  virtual void garminFreigeben() = 0;
  // The letters the on-screen keyboard offers for the field ("City", "Street"); empty clears.
  virtual void bieteBuchstabenAn(const QString& feld, const QString& buchstaben) = 0;
};

// The destination search of the map window as a state machine: the tags of `SuchBox` (a city
// search is due), `SuchStr` (empty, TRUE..TRUE4 a street query is due, LOAD..LOAD4 waiting for
// the streets of the area, FALSE finished) and `Suchergebnis2` (source of the street list), the
// three result lists and the destination they give. The window copies the box texts in before a
// call and shows the lists after it.
class ZielSuche {
 public:
  ZielSuche(SuchFenster& fenster, SuchDatenbanken& datenbanken) : fenster_(fenster), db_(datenbanken) {}

  // The texts of the city and street boxes (typed characters "[", ";", "'" come back as ü ö ä).
  QString stadtText;
  QString strassenText;

  // The source of the state and city lists ("OSM", "Garmin", empty): the Tag of `ComboGarmin`.
  QString ortsQuelle;
  // The chosen state: its index in the list (-1 none) and its StateID.
  int staatIndex = -1;
  qint64 staatId = 0;
  // The city list came from all states because the chosen state had no match.
  bool staatAlleStaaten = false;
  // A text the state box shows instead of the chosen state (the cities database was searched).
  QString staatText;

  QString suchBoxTag = QStringLiteral("FALSE");
  QString suchStrTag;
  QString ergebnis2Tag;
  bool kartenKlickSuche = false;  // the map picture's Tag "MapClickSearch"

  QList<SuchEintrag> orte;
  QList<SuchEintrag> strassen;
  QList<Hausnummer> nummern;
  int ortWahl = -1;
  int strassenWahl = -1;
  int nummerWahl = -1;
  bool nummernSichtbar = false;
  QString nummerText;    // the text of `SuchNr`
  qint32 strassenNummer = 0;  // the Tag of `SuchNr`

  // The destination and the destination fields of `NaviStatus`. The destination's text is what
  // the map's destination box shows: the place, with a chosen street "place / street".
  std::optional<OrtsLage> ziel;
  OrtsLage stadtPunkt;
  // The place the destination lies in, which names a street chosen there: the chosen place, the
  // traffic location or the place nearest to a point clicked on the map.
  QString zielOrt;
  // The place chosen from the place list, whose streets the street search lists; none after an
  // entry of the cities database or a traffic location.
  std::optional<StrassenOrt> strassenOrt;
  QString naviStrasse;
  QString naviHausnummer;

  // `SuchBox` KeyUp and Click (city typing).
  void stadtGetippt();
  // `SuchState` Click: the places of the chosen state.
  void staatGewaehlt();
  // `SuchStr` KeyUp and Click (street typing).
  void strasseGetippt();
  // `Timer_Suche` ticked (the window stopped it).
  void suchTick();
  // `Suchergebnis` Click, `Suchergebnis2` Click, `SuchNr` Click.
  void stadtGewaehlt(int index);
  void strasseGewaehlt(int index);
  void hausnummerGewaehlt(int index);
  // `Timer_Hausnummer` ticked (the window stopped it).
  void hausnummerTick();
  // A point clicked on the map became the destination, named by the place nearest to it (empty
  // when none): a street found there names that place.
  void kartenZiel(double lon, double lat, const QString& ort);

  // The map server's events: while this holds, `WorkEnde` 1 and 11 ask it for the streets of the
  // area; `WorkEnde` 10 (the streets are loaded) then calls strassenGeladen, which changes nothing
  // while no street search waits.
  bool strassenLadenFaellig() const { return suchStrTag.startsWith(QLatin1String("LOAD")); }
  // A street query is due (the tag is "TRUE"): a follow tick redraws the view for it.
  bool strassenAbfrageFaellig() const { return suchStrTag == QLatin1String("TRUE"); }
  void strassenGeladen();
  // After a switch of the language: the lines that stand in for results take the new texts;
  // true when a list holds such a line.
  bool spracheGewechselt();
  // The Garmin cache holds a new view: a finished street search with text runs again.
  bool wartetAufGarmin() const { return suchStrTag == QLatin1String("FALSE") && !strassenText.isEmpty(); }

  static constexpr int kLadenWartenMs = 500;
  static constexpr int kGarminWartenMs = 2000;

 private:
  KartenArt ortsArt() const;
  void stadtSuche();
  void strassenSuche();
  // No street was found: the rounds that wait for the streets of the area, then the end.
  void nachLeererStrassenSuche(KartenArt art);
  void ortGewaehlt(const OrtsLage& lage, double naechsteBreite);
  // `DatenbankSuch1` by name: the cities database, then the traffic locations.
  OrtsErgebnis datenbankSuche(const QString& text);
  void waehleErstenTreffer(const QString& getippt);
  QString meldung(int nummer, bool ausMeldungen) const { return fenster_.sprachText(nummer, ausMeldungen); }
  SuchEintrag sprachZeile(int nummer, bool ausMeldungen) const {
    return {meldung(nummer, ausMeldungen), 0, nummer, ausMeldungen};
  }

  SuchFenster& fenster_;
  SuchDatenbanken& db_;
};

}  // namespace korvian
