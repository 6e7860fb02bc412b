/*
 * Backs the settings dialog with the running program. The opener gets this object as the dialog's
 * parts, so what the dialog asks for comes back here and is answered from the window's values or
 * passed on to the program's parts.
 */
#include "main/app/wiring/settings_window.h"

#include "main/app/wiring/program_parts.h"
#include "common/run/pause.h"
#include "main/shell/main_window/apply_settings.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/hint_dialog.h"

namespace korvian {

// `opener_` is declared after `pickers_`, so the pickers are already built when it receives them.
SettingsWindow::SettingsWindow(GPSWindow& window, ProgramParts& parts, const TemplateEnvironment& templates)
    : window_(window), parts_(parts), templates_(templates), opener_(window, *this, pickers_) {}

void SettingsWindow::OpenEinstellungen(int tab) {
  // Set before the opener runs; the cast keeps eight bits, so 256 would become tab 0.
  opener_.EinstTabNr = static_cast<quint8>(tab);
  opener_.OpenEinstellungen();
}

void SettingsWindow::EmbView(bool on) { parts_.EmbView(on); }

// Without the qualifier the name would find this member, which takes no arguments.
void SettingsWindow::EinstUmsetzen() { korvian::EinstUmsetzen(window_, parts_); }

void SettingsWindow::StarteMenu() { parts_.StarteMenu(); }

bool SettingsWindow::gpsLoopRunning() const { return window_.values().GPSAktiv; }

double SettingsWindow::totalKilometres() const { return parts_.currentFix().Gesamtkm; }

void SettingsWindow::setTotalKilometres(double kilometres) { parts_.fix().Gesamtkm = kilometres; }

bool SettingsWindow::alternativeDesignActive() const { return window_.values().AltDesignActive; }

void SettingsWindow::testDimming() {
  parts_.windowServices().testDimming([](int ms) { Pause(ms); });
}

void SettingsWindow::showHint(HintDialog& dialog) { dialog.exec(); }

}  // namespace korvian
