#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/menus/menu_targets.h"
#include "main/shell/menus/splitter_setup.h"

#include <QString>

#include <functional>

namespace korvian {

class GPSWindow;
class TemplateEnvironment;
struct AddressItem;

// The click handlers of the main window's bar, POI, map, settings and info menus, the quick
// start menu and the tray icon's click. They fill the dispatchers of the window's menu arrays;
// the GPS and recording menus they call are those dispatchers too. Every window of another
// part is reached through `targets`.
class MainWindowMenus {
 public:
  MainWindowMenus(GPSWindow& window, MenuTargets& targets, const TemplateEnvironment& templates,
                  const GpsFix& fix, SplitterEinrichtung& splitter);

  // Fills the dispatchers of MPOI, MKarte, MEinst, Minfo and the language menu and makes opening
  // a menu of the bar reach Menu_Click; `orderlyEnd` is the bar's item 16.
  void connect(std::function<void()> orderlyEnd);

  void Menu_Click(int index);
  void MPOI_Click(int index);
  void MKarte_Click(int index);
  void MEinst_Click(int index);
  void MInfo_Click(int index);
  void StarteMenu();
  // The tray icon's mouse message in `x` (the message number times 15).
  void TrayBild_MouseMove(int button, int shift, int x, int y);

  static inline const QString kSplitterFehlerTitel = QStringLiteral("Config error with Xport2");
  static inline const QString kSplitterFehlerText =
      QStringLiteral("Error by open splitter dialog. Please make sure, that no other splitter is running.");

 private:
  enum class Stopp { Voll, NurVerbunden };
  // Stops the GPS loop before a dialog: a playback, else the connection; the full stop also
  // switches the housekeeping and tracking timers off when the loop did not run.
  void schleifeStoppen(Stopp art);
  void hintergrundTimer(bool an);
  // The placement of a window opened from a menu; embedded, the main window steps aside.
  WindowPlacement platzierung();
  // The address an item opens; empty when it has none that is an http(s) address.
  QString adresse(const AddressItem& item) const;
  void adresseOeffnen(const AddressItem& item);
  // The help page; a box tells when nothing can show it.
  void hilfeOeffnen();
  // Enables the items whose address exists.
  void adressenPruefen();

  void poiVerwaltung();
  void importFenster(int dialogParameter, bool poiNeu);
  void positionAlsKml();
  void karteImInternet();

  void empfaengerDialog();
  void systemCheck();
  void softwarePort();
  void splitterEinstellen();
  // The splitter driver's outputs into the port table, packed from entry 1.
  void splitterAusgaengeLesen();
  // Items 4 and 5: the splitter outputs read and the ports searched again.
  void portsNeuSuchen();
  QString freiePortListe() const;

  QString text(int row, int column) const;
  bool check(int number) const;
  void setCheck(int number, bool on);

  GPSWindow& window_;
  MenuTargets& targets_;
  const TemplateEnvironment& templates_;
  const GpsFix& fix_;
  SplitterEinrichtung& splitter_;
  std::function<void()> orderlyEnd_;
};

}  // namespace korvian
