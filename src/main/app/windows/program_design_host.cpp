/*
 * Forwards what the designs ask of the program to the window services, the GPS connection and the
 * traffic window. It keeps no state beyond the four references, so each answer is the current one
 * and the referenced objects must outlive it.
 */
#include "main/app/windows/program_design_host.h"

#include "main/app/connections/gps_connection_parts.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/app/windows/window_service_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/program_values/program_values.h"

#include <QSystemTrayIcon>

namespace korvian {

QRect ProgramDesignHost::BildschirmBereich() { return services_.services().BildschirmBereich(); }

void ProgramDesignHost::Vollbild(bool on, int mode) {
  // A design chooses only the switch and the mode; the third argument is fixed to false for all of
  // them.
  services_.services().fullScreen.Vollbild(window_, on, false, mode);
}

bool ProgramDesignHost::trayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool ProgramDesignHost::trayIconShown() const { return services_.services().tray.shown(); }

void ProgramDesignHost::showTrayIcon() { services_.services().tray.TrayIcon(); }

void ProgramDesignHost::restoreFromTray() { services_.restoreFromTray(); }

void ProgramDesignHost::Ablauf() { gps_.Ablauf(); }

// A file name that is set counts as playback; nothing here tests whether the file is open or being
// read.
bool ProgramDesignHost::logPlayback() const { return !window_.values().LogAbspielDatei.isEmpty(); }

void ProgramDesignHost::MGPS_Click(int index) { gps_.MGPS_Click(index); }
void ProgramDesignHost::MLOG_Click(int index) { gps_.MLOG_Click(index); }

void ProgramDesignHost::rebuildTrafficWindow() { traffic_.INITForm(); }

void ProgramDesignHost::normaliseTrafficWindow() { traffic_.normalisieren(); }

}  // namespace korvian
