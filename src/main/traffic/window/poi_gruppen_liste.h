#pragma once

#include "main/traffic/window/schluessel_baum.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <QColor>
#include <QString>

namespace korvian {

// The list of POI groups in the traffic window's left bar: a click switches a group on or off,
// a double-click chooses it alone (the message list then shows that group at any distance).
// "Active" goes to the group's section of "\POI\POI_Settings.ini".
class PoiGruppenListe {
 public:
  static constexpr qint32 kInaktivHintergrund = 11513775;  // grey 175, 175, 175
  static constexpr qint32 kInaktivSchrift = 16711680;      // blue

  struct Farben {
    qint32 baum = 0xFFFFFF;       // tree colour of an active row
    qint32 schrift = 0;           // text colour of an active row (`EinstFarben` 15)
    QColor fensterHintergrund;    // rows beside a chosen one
    QColor fensterSchrift;
  };

  PoiGruppenListe(SchluesselBaum& baum, TmcPoiGruppen& gruppen, QString settingsDatei);

  // `POI_aktualisieren`: one node "P"n per listed row with a display name, in category
  // `kategorie` (0 all). Finds `TrafficZeile` among the listed rows.
  void POI_aktualisieren(int kategorie, const Farben& farben);
  // The node click: remembers the row from the node's tag.
  void knotenGeklickt(const QString& key);
  // The click and the double-click on the remembered row; both rebuild the list.
  void Click(int kategorie, const Farben& farben);
  void DblClick(int kategorie, const Farben& farben);

  // The display name padded to 10 characters.
  static QString anzeigeName(const QString& name);

  int POIZeile = -1;
  int TrafficZeile = -1;

 private:
  TmcGruppenZeile* zeile(int row);
  void aktivSchreiben(const TmcGruppenZeile& row, const QString& wert);

  SchluesselBaum& baum_;
  TmcPoiGruppen& gruppen_;
  QString settingsDatei_;
};

}  // namespace korvian
