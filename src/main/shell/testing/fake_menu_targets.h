/*
 * Stands in for the rest of the program behind the menus, so that tests can compare what a menu
 * click set off with a list of strings. Actions are noted with their arguments and, where it
 * matters, with values read from the window at that moment; const queries leave no note and answer
 * from public members that a test fills beforehand. Some actions also change state, so that a
 * later query or the menu code itself sees their effect.
 */
#pragma once

#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/menu_targets.h"

#include <QStringList>

#include <deque>

namespace korvian::testing {

// Records every call of the menus into `calls`, in order; modal windows also note the state the
// menus left for them (timers, `DialogParameter`).
class FakeMenuTargets final : public MenuTargets {
 public:
  // Only a reference is kept, so the window must outlive this object.
  explicit FakeMenuTargets(GPSWindow& window) : window_(window) {}

  void ComCheck() override { note("ComCheck(port=" + QString::number(window_.values().GPSPortNr) + ")"); }
  void ComPortAuto() override {
    // Both flags are read at the time of the call, which shows whether the menu set them before
    // starting the search.
    note(QStringLiteral("ComPortAuto(aktiv=%1,dialog=%2)")
             .arg(window_.values().GPSAktiv)
             .arg(window_.values().PortDialogAktiv));
  }
  void closeSplitterPort() override { note("closeSplitterPort"); }
  void closeVirtualPort() override { note("closeVirtualPort"); }
  int VirtuellePorts() override {
    note("VirtuellePorts");
    // With {3, 5} the calls answer 3, 5, 5 and so on, since the last entry is never removed. An
    // empty queue answers 99 and must be caught first, because front() needs an element.
    if (virtGpsNr.empty()) return 99;
    const int port = virtGpsNr.front();
    if (virtGpsNr.size() > 1) virtGpsNr.pop_front();
    return port;
  }
  // Answers 1 for a port listed in `freePorts` and 0 for any other, so by default no port is free.
  int PortStatus(int portNr) const override { return freePorts.contains(portNr) ? 1 : 0; }
  int XPortNr() const override { return xPortNr; }
  void setXPortNr(int port) override {
    // Stored as well as noted, so that XPortNr returns the new port afterwards.
    xPortNr = port;
    note("setXPortNr(" + QString::number(port) + ")");
  }
  void Pause(int ms) override { note("Pause(" + QString::number(ms) + ")"); }
  void refreshInstrumentWindow() override { note("refreshInstrumentWindow"); }

  bool poiWarningShown() const override { return warningShown; }
  void showPoiWarning() override {
    // Keeps poiWarningShown in step, as if the window were really open until unloadPoiWarning.
    warningShown = true;
    note("showPoiWarning");
  }
  void unloadPoiWarning() override {
    warningShown = false;
    note("unloadPoiWarning");
  }
  void POIAnzeige() override { note("POIAnzeige"); }
  void showImportWindow() override { note("Import(" + modalState() + ")"); }

  void closeTrafficWindow() override { note("closeTrafficWindow"); }
  void showTrafficWindow(WindowPlacement placement) override { note("TrafficWindow(" + name(placement) + ")"); }
  void clearStationLogo() override { note("clearStationLogo"); }
  void ShowBigMessage() override { note("ShowBigMessage"); }

  void showMapWindow(WindowPlacement placement) override { note("MapWindow(" + name(placement) + ")"); }
  void showNavigationWindow(WindowPlacement placement) override {
    note("NavigationWindow(" + name(placement) + ")");
  }
  void importMap() override { note("importMap"); }

  void showDemoscreen(const QString& caption) override {
    note("Demoscreen(" + caption + ", param=" + window_.values().DialogParameter.toString() + ")");
  }
  void showReceiverDialog() override {
    // The note is made before the port changes, and shows whether `CommTimer` was still running
    // when the dialog opened.
    note(QStringLiteral("ReceiverDialog(comm=%1)").arg(window_.timer(MainTimer::CommTimer).isActive()));
    // Plays the user's choice in the dialog; without a prepared value the port stays as it was.
    if (portAfterReceiverDialog) window_.values().GPSPortNr = *portAfterReceiverDialog;
  }
  void showSystemCheck() override { note("SystemCheck"); }
  void showVirtualPortDialog() override { note("VirtualPortDialog"); }
  std::optional<SplitterWahl> askSplitterPorts(const SplitterWahl& current) override {
    // Only `eingang` of the current choice is noted. The answer is empty unless the test has
    // prepared one.
    note(QStringLiteral("askSplitterPorts(%1)").arg(current.eingang));
    return splitterChoice;
  }
  void OpenEinstellungen(int tab) override { note("OpenEinstellungen(" + QString::number(tab) + ")"); }

  // A key that is not in the map gives an empty text.
  QString fallbackAddress(const QString& linkKey) const override { return fallbacks.value(linkKey); }
  void updateCheckWithReport() override { note("updateCheckWithReport"); }
  QString makerServer() const override { return maker; }
  void showAboutBox() override { note("showAboutBox"); }
  bool ProgrammStarten(const QString& target) override {
    note("ProgrammStarten(" + target + ")");
    return opens;
  }
  void removeTrayIcon() override { note("removeTrayIcon"); }

  QStringList calls;
  bool warningShown = false;
  std::deque<int> virtGpsNr;  // the answers of VirtuellePorts, the last one repeated
  QList<int> freePorts;
  int xPortNr = 99;
  std::optional<int> portAfterReceiverDialog;  // the port the receiver dialog leaves
  std::optional<SplitterWahl> splitterChoice;
  QMap<QString, QString> fallbacks;
  bool opens = true;  // what ProgrammStarten answers
  QString maker;

 private:
  void note(const QString& call) { calls.append(call); }
  QString modalState() {
    // One running timer is enough for "timers on"; "timers off" means that both had been stopped
    // before the modal window opened.
    const bool timers = window_.timer(MainTimer::SplitterTimer).isActive() || window_.timer(MainTimer::WorkTimer).isActive();
    return "param=" + window_.values().DialogParameter.toString() + (timers ? ", timers on" : ", timers off");
  }
  static QString name(WindowPlacement placement) {
    // Without a default branch a compiler can warn when a new placement is not handled here; the
    // return after the switch covers values outside the enumeration.
    switch (placement) {
      case WindowPlacement::Embedded: return "Embedded";
      case WindowPlacement::TouchMenu: return "TouchMenu";
      case WindowPlacement::Free: return "Free";
    }
    return {};
  }

  GPSWindow& window_;
};

// Fills the dispatchers of the GPS and recording menus with a recorder into `calls`.
inline void recordLoopMenus(GPSWindow& window, QStringList& calls) {
  // The handlers hold `calls` by reference, so the list must live as long as the window can still
  // dispatch clicks. Index 2 is recorded as "MGPS 2".
  window.menus().setClickHandler(MenuArray::MGPS, [&calls](int index) { calls.append("MGPS " + QString::number(index)); });
  window.menus().setClickHandler(MenuArray::MLog, [&calls](int index) { calls.append("MLog " + QString::number(index)); });
}

}  // namespace korvian::testing
