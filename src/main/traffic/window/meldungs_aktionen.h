#pragma once

#include "common/run/clock.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <QString>

class QTreeWidgetItem;

namespace korvian {

class MeldungsListe;

// The actions on the selected entry of the message tree: show it on the map, navigate to it
// (a linked navigator, a running RC-Win, or the map window's own route), open a POI-guide sheet.
class MeldungsAktionen {
 public:
  // Registry value of the RC-Win program (a Windows path) and its default place.
  static constexpr char kRcWinWert[] = "RCWinPfad";
  static constexpr char kRcWinStandard[] = "C:\\Programme\\Kraemer Automotive\\RC-Win\\RC-Win.exe";
  static constexpr int kKartenansicht = 2;

  // `clock` gives the tick count remembered with the window to bring back.
  MeldungsAktionen(MeldungsListe& meldungen, TmcNachbarn nachbarn, const Clock& clock = systemClock());

  // The entry of a node: a root's tag, or the tag of a line's root; 0 for none.
  int eintragVon(const QTreeWidgetItem* node) const;

  void BShowKarte_Click(const QTreeWidgetItem* selected);
  void TMCAnzeige_DblClick(const QTreeWidgetItem* node);
  void BNaviZiel_Click(const QTreeWidgetItem* selected);

  // The title up to its first "-"; a title without "-" stays whole.
  static QString bisZumStrich(const QString& titel);

 private:
  bool aufKarteZeigen(int index);
  bool anNavigator(int index);
  bool anRcWin(int index);
  void anKarte(int index);
  QString rcWinOrdner() const;

  MeldungsListe& meldungen_;
  TmcNachbarn n_;
  const Clock& clock_;
};

}  // namespace korvian
