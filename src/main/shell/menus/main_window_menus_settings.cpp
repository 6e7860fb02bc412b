// The settings menu: the wizard, the receiver, system check, virtual port and splitter dialogs,
// the start-up switches and the settings dialog.
#include "main/shell/menus/main_window_menus.h"

#include "main/shell/gps_values/virtual_ports.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/settings_store.h"
#include "platform/settings/registry.h"

namespace korvian {
namespace {

constexpr int kWizardParameter = 1;
constexpr int kLastReceiverPort = 54;
constexpr int kCheckPortAutomatisch = 200;
constexpr int kCheckSplitter = 215;
constexpr int kCheckTmcEmpfaenger = 217;
constexpr int kCheckTmcAnSplitter = 218;
// The value that SplitterEingang is compared with to see that no splitter is there.
constexpr int kKeinSplitter = 99;
constexpr int kLetzterEchterPort = 16;
constexpr int kSystemCheck = 3;

}  // namespace

void MainWindowMenus::MEinst_Click(int index) {
  MainMenus& menus = window_.menus();
  switch (index) {
    case 0:
      // The wizard needs only a running loop stopped; if nothing ran, the background timers go on.
      schleifeStoppen(Stopp::NurVerbunden);
      window_.values().DialogParameter = kWizardParameter;
      targets_.showDemoscreen(QString());
      window_.values().DialogParameter = 0;
      return;
    case 2: return empfaengerDialog();
    case kSystemCheck: return systemCheck();
    case 4: return softwarePort();
    case 5: return splitterEinstellen();
    case 8:
    case 9: {
      // "Vollbild bei Start" and "Minimiert starten" exclude each other.
      const bool an = !menus.ticked(MenuArray::MEinst, index);
      menus.setTicked(MenuArray::MEinst, index, an);
      // Only switching on clears the other item. Clicking 8 and then 9 leaves 9 ticked; clicking 9
      // once more leaves neither, which is allowed.
      if (an) menus.setTicked(MenuArray::MEinst, index == 8 ? 9 : 8, false);
      return;
    }
    case 10:
    case 11:
    case 12:
    case 15: return menus.setTicked(MenuArray::MEinst, index, !menus.ticked(MenuArray::MEinst, index));
    case 20: return targets_.OpenEinstellungen(0);
    default: return;
  }
}

void MainWindowMenus::empfaengerDialog() {
  ProgramValues& values = window_.values();
  // The dialog needs the port: a connection it ends comes back when the dialog closes.
  const bool warVerbunden = values.GPSAktiv && values.LogAbspielDatei.isEmpty();
  schleifeStoppen(Stopp::NurVerbunden);
  targets_.ComCheck();
  // Ports 1 to 54 open the dialog; 0, 55 or 99 bring the message instead.
  if (values.GPSPortNr < 1 || values.GPSPortNr > kLastReceiverPort) {
    window_.prompts().message(WindowPrompts::Icon::Critical, text(107, 2), text(108, 2));
  } else {
    QTimer& comm = window_.timer(MainTimer::CommTimer);
    // CommTimer stands still while the dialog has the port and is started again when the dialog
    // returns.
    comm.stop();
    targets_.showReceiverDialog();
    comm.start();
    // A dialog that leaves port 0 switches the automatic port setting on, so that a receiver can
    // still be found.
    if (values.GPSPortNr == 0 && !check(kCheckPortAutomatisch)) setCheck(kCheckPortAutomatisch, true);
  }
  // Reached after the message box too, so a connection ended for nothing also comes back. The item
  // toggles, so it must not be clicked if the connection is already running.
  if (warVerbunden && !values.GPSAktiv) window_.menus().click(MenuArray::MGPS, 2);
}

void MainWindowMenus::systemCheck() {
  ProgramValues& values = window_.values();
  schleifeStoppen(Stopp::Voll);
  // Must come before ComCheck, which is to see the cleared port. With check 217 or 218 set and TMC
  // not active, port 6 becomes 0; with TMC active it stays 6.
  if (!values.TMCAktiv && (check(kCheckTmcEmpfaenger) || check(kCheckTmcAnSplitter))) values.GPSPortNr = 0;
  targets_.ComCheck();
  targets_.showSystemCheck();
}

void MainWindowMenus::softwarePort() {
  schleifeStoppen(Stopp::Voll);
  // Marks the port search as part of a dialog; portsNeuSuchen clears it again before the dialog
  // itself opens.
  window_.values().PortDialogAktiv = true;
  targets_.closeSplitterPort();
  targets_.closeVirtualPort();
  portsNeuSuchen();
  // Taken after the new search, so that only a change made in the dialog counts: 21 before and 23
  // after starts the system check, 21 and 21 does not.
  const int vorher = targets_.VirtuellePorts();
  targets_.showVirtualPortDialog();
  targets_.Pause(0);
  if (targets_.VirtuellePorts() != vorher) MEinst_Click(kSystemCheck);
}

void MainWindowMenus::splitterAusgaengeLesen() {
  std::array<quint8, 11>& tabelle = window_.values().ports.PortTabelle;
  // Clears the old outputs first, so a shorter new list leaves no leftovers behind it. Entry 0 is
  // not touched.
  std::fill(tabelle.begin() + 1, tabelle.begin() + 1 + PtySplitter::kMaxAusgaenge, 0);
  int frei = 1;
  for (const quint8 ausgang : SystemAPI::SplitterAusgaenge()) tabelle[frei++] = ausgang;
}

void MainWindowMenus::portsNeuSuchen() {
  ProgramValues& values = window_.values();
  splitterAusgaengeLesen();
  targets_.VirtuellePorts();
  // Set only for the length of the search and then cleared without restoring an earlier value.
  // Callers must therefore have stopped the loop, as both do with the full stop.
  values.GPSAktiv = true;
  targets_.ComPortAuto();
  values.GPSAktiv = false;
  values.PortDialogAktiv = false;
}

void MainWindowMenus::splitterEinstellen() {
  schleifeStoppen(Stopp::Voll);
  window_.values().PortDialogAktiv = true;
  targets_.closeSplitterPort();
  Registry::StringSchreiben(Registry::RootKey::HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("XPort"),
                            QStringLiteral("FALSE"));
  portsNeuSuchen();
  const std::optional<SplitterWahl> wahl = targets_.askSplitterPorts(SplitterEinrichtung::gespeichert());
  // No choice means the dialog was cancelled; the ports have been closed and searched again by
  // then, and nothing else changes.
  if (!wahl) return;
  QString fehler;
  if (!splitter_.einrichten(*wahl, &fehler)) {
    window_.prompts().message(WindowPrompts::Icon::Critical, kSplitterFehlerTitel, kSplitterFehlerText);
    return;
  }
  window_.prompts().message(WindowPrompts::Icon::Information, text(158, 2),
                            text(159, 2) + freiePortListe() + QLatin1Char('\n') +
                                SystemAPI::TextVorlage(templates_, text(160, 2)));
  // The new outputs replace the old ones in the port table; none while the splitter is down.
  splitterAusgaengeLesen();
  const int eingang = SystemAPI::SplitterEingang();
  // Without a splitter the switch keeps its value, but the comparison below still runs, so a lost
  // input is noticed as well.
  if (eingang != kKeinSplitter) setCheck(kCheckSplitter, true);
  if (eingang != targets_.XPortNr()) {
    // Stored before the system check starts, so the check works with the new input.
    targets_.setXPortNr(eingang);
    MEinst_Click(kSystemCheck);
  }
}

QString MainWindowMenus::freiePortListe() const {
  QString liste;
  for (int port = 1; port <= kLetzterEchterPort; ++port) {
    // Lists ports with status 1 except the receiver's own. With 3 and 5 free and the receiver on 4
    // the list is "3,5,", and its last comma leads into " 17 + " below.
    if (port != window_.values().GPSPortNr && targets_.PortStatus(port) == 1) liste += QString::number(port) + u',';
  }
  return liste + QStringLiteral(" 17 + ") + text(24, 1);
}

}  // namespace korvian
