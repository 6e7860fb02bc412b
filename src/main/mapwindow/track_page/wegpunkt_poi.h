#pragma once

#include <QDateTime>
#include <QString>

namespace korvian {

class MeldungsListe;
class TemplateEnvironment;
struct Meldung;

// Most way points loaded as warning points at once.
inline constexpr qint32 kWegpunkteGrenze = 200;

// What the way-point loader needs of the main program's warning table.
class WegpunktTabelle {
 public:
  virtual ~WegpunktTabelle() = default;
  // The one table of traffic messages, POIs and way points.
  virtual MeldungsListe& meldungen() = 0;
  // Distance and angle of a newly added entry to the position (`TMC_Meld_aktualisieren`).
  virtual void TMC_Meld_aktualisieren(Meldung& eintrag) = 0;
  // The row of the group "WayPoints" in the POI group table.
  virtual int wayPointsGruppe() const = 0;
};

// Where the way points come from and what they are given.
struct WegpunktQuelle {
  QString programmPfad;  // the program folder (POI/POI_Settings.ini, "#1" in paths)
  QString dbFile;        // the track database; empty: the own one
  QString TrackTabelle;
  qint16 TrackNummer = 0;
  QDateTime jetzt;
  bool fensterOffen = true;  // the map window is shown: they last 3.5 minutes, else 1.5
};

// The result of one load: the way points found, or the track store's failure.
struct WegpunktErgebnis {
  int anzahl = 0;
  QString fehler;
};

// Turns the way points of a day (or of one of its tracks) into warning entries (EventCode -2)
// with the settings of section [WayPoints]. A way point already in the table with the same
// spoken text and position is refreshed, not added again; no entry is added once the table
// holds 199.
WegpunktErgebnis LoadWPasPOI(const WegpunktQuelle& quelle, WegpunktTabelle& tabelle,
                             const TemplateEnvironment& vorlagen);

}  // namespace korvian
