/*
 * Writes the program's state away at its end, on a reset or on a suspend, as a chain of separate
 * steps. EndeSpeichern runs each step through a StepRunner, so a failure does not stop the later
 * ones. Mode 1 goes straight to saveSettingsAndTracks; mode 0 first brings windows and design back
 * to normal and closes the ports, then runs the same function, then writes program and window
 * values and restores screen saver, gamma and clock. The steps share the window's ProgramValues,
 * and their order matters: the settings array is updated before it is written.
 */
#include "main/shell/start_end/end_save.h"

#include "common/files/ini_file.h"
#include "common/run/debug_log.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/tmc_frames.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/window_values.h"
#include "main/shell/settings/locale_number.h"
#include "main/shell/settings/settings_store.h"
#include "platform/display/display_gamma.h"
#include "platform/display/screen_saver.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

constexpr int kTmcReceiverCheck = 217;
constexpr int kNoBrighteningAtEndCheck = 208;
constexpr int kLocationServicePort = 49;

// On a reset these go before the settings are written; deleting them after that step would remove
// the new values too.
const char* const kResetKeys[] = {"Kompass", "Tacho",   "Check",    "Options",
                                  "Farben",  "Werte",   "TMCWindow", "TouchMenu",
                                  "SWerte",  "Zielfenster", "TMCAnzeige"};
const char* const kWindowKeys[] = {"GPSWindow", "TMCInfo", "Zielfenster", "TMCAnzeige"};

QString programValue(const QString& name) {
  return Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, name);
}
void writeProgramValue(const QString& name, const QString& text) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, name, text);
}

bool checked(const SettingsArrays& settings, int number) {
  return number < settings.EinstCheck.size() && settings.EinstCheck[number];
}

// Changes the array in memory only; writeSettings stores it later. A number past the end of the
// row is dropped.
void setValue(SettingsArrays& settings, int number, const QString& text) {
  QStringList& row = settings.EinstWerte[1];
  if (number < row.size()) row[number] = text;
}

// MGPS is not among the arrays here; its entry 8 is stored apart, as "AutoGPS" in EndeSpeichern.
QList<std::pair<CheckMenu, int>> tickedMenuItems(const MainMenus& menus) {
  const std::pair<MenuArray, CheckMenu> kStored[] = {
      {MenuArray::MLog, CheckMenu::MLog}, {MenuArray::MEinst, CheckMenu::MEinst},
      {MenuArray::MExtra, CheckMenu::MExtra}};
  QList<std::pair<CheckMenu, int>> ticked;
  for (const auto& [array, stored] : kStored) {
    for (const int index : menus.items(array).indexes()) {
      if (menus.ticked(array, index)) ticked.append({stored, index});
    }
  }
  return ticked;
}

// Sends the receiver's stop frame when a TMC receiver is set up, then closes the port.
void stopAndClose(ProgramValues& values, ComPortRec& port) {
  if (!port.Offen || values.comms == nullptr) return;
  if (checked(values.settings, kTmcReceiverCheck)) values.comms->ComSchreiben(port, TmcFrames::stop());
  values.comms->ComSchliessen(port);
}

void closePort(ProgramValues& values, ComPortRec& port) {
  if (port.Offen && values.comms != nullptr) values.comms->ComSchliessen(port);
}

// Handlers run inside this call, so program state can change between two steps of the save.
void pendingEvents() { QCoreApplication::processEvents(); }

// Steps 11 to 15: what a suspend saves too.
void saveSettingsAndTracks(GPSWindow& window, EndSaveParts& parts, int firstNumber,
                           const std::function<void(const std::function<void()>&)>& step) {
  ProgramValues& values = window.values();
  step([&] {
    const GpsFix& fix = parts.currentFix();
    setValue(values.settings, 200, localeNumberText(fix.Gesamtkm));
    setValue(values.settings, 201, localeNumberText(fix.Tageskm));
    const std::array<double, 4> geometry = parts.speedometerGeometry();
    // Values 13 to 15 keep their decimals; the fourth becomes a whole number with halves to even,
    // so 4.5 is stored as "4".
    for (int i = 0; i < 3; ++i) setValue(values.settings, 13 + i, localeNumberText(geometry[i]));
    setValue(values.settings, 16, QString::number(CLng(geometry[3])));
  });
  step([&] { writeSettings(values.settings, firstNumber); });
  step([&] { writeProgramVersion(kProgramVersion); });
  step([&] {
    const Registry::WriteBatch batch;
    writeCheckMenu(tickedMenuItems(window.menus()));
  });
  step([&] {
    if (values.TrackStatus == 1 && values.TrackObjekt != nullptr) values.TrackObjekt->SaveTrackPoints(true);
  });
}

}  // namespace

void EndeSpeichern(GPSWindow& window, EndSaveParts& parts, int mode) {
  ProgramValues& values = window.values();
  StepRunner runner;
  const auto step = [&runner](const std::function<void()>& body) {
    if (!runner.run(body)) {
      SystemAPI::DebugAusgabe(QString(), QStringLiteral("Err: %1 / Save").arg(runner.lastError()));
      runner.clearError();
    }
  };
  // A suspend leaves windows and ports as they are; 0 as the first number means no settings are
  // held back.
  if (mode == 1) {
    saveSettingsAndTracks(window, parts, 0, step);
    return;
  }
  // Taken once, so InstallDate and LastDate agree on a first run even if midnight passes during
  // the save.
  const QString today = Format(values.clock->now(), QStringLiteral("Short Date"));

  step([&] { parts.leaveTray(); });
  step([&] {
    if (window.isMinimized()) window.showNormal();
    parts.normaliseTrafficWindow();
  });
  step([&] {
    // Written only while empty, so later ends keep the first date.
    if (programValue("InstallDate").isEmpty()) writeProgramValue("InstallDate", today);
  });
  step([&] { parts.loadNormalDesignBack(); });
  step([&] {
    if (values.EmbeddedModus) {
      parts.endEmbeddedView();
    } else if (window.menus().ticked(MenuArray::MOber, 4)) {
      window.menus().click(MenuArray::MOber, 4);
    }
  });
  step([&] {
    if (values.ports.GPSPort.Offen) {
      stopAndClose(values, values.ports.GPSPort);
    } else if (values.GPSPortNr == kLocationServicePort) {
      parts.releaseLocationService();
    }
    pendingEvents();
  });
  step([&] {
    stopAndClose(values, values.ports.TMCPort);
    pendingEvents();
  });
  step([&] {
    // With another instance running, both the "XPort" value and the splitter port are left as they
    // are.
    if (!parts.otherInstanceRunning()) {
      writeProgramValue("XPort", "FALSE");
      closePort(values, values.ports.SplitterPort);
    }
    pendingEvents();
  });
  step([&] {
    closePort(values, values.ports.VirtPort);
    pendingEvents();
  });
  int firstNumber = 0;
  step([&] {
    if (values.EinstBehalten) return;
    const Registry::WriteBatch batch;
    for (const char* key : kResetKeys) {
      Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kProgramKey + '\\' + QLatin1String(key));
    }
    // After a reset the settings are written from 100 on: value 99 is gone from "Werte", value 100
    // is there. Set last, so a step broken off during the deletions leaves 0 and the settings are
    // written from the start.
    firstNumber = 100;
  });
  saveSettingsAndTracks(window, parts, firstNumber, step);
  step([&] {
    const Registry::WriteBatch batch;
    writeProgramValue("AutoGPS", window.menus().ticked(MenuArray::MGPS, 8) ? "1" : "0");
    writeProgramValue("LastDate", today);
  });
  step([&] {
    const Registry::WriteBatch batch;
    if (values.EinstBehalten) {
      const GpsFix& fix = parts.currentFix();
      writeWindowValues(window, fix.Breite, fix.Laenge);
      // Without this return the window values just written would be deleted again below.
      return;
    }
    for (const char* key : kWindowKeys) {
      Registry::SchluesselLoeschen(HKEY_CURRENT_USER, kProgramKey + '\\' + QLatin1String(key));
    }
    deleteWindowValues(window);
    const QString touchMenu = values.ProgrammPfad + QStringLiteral("/Touchmenu.ini");
    // Only an existing file is changed; a reset does not create one.
    if (QFile::exists(touchMenu)) INISchreiben(touchMenu, "Touchscreen", "INIActive", "0");
  });
  step([&] {
    if (values.BildschirmschonerAus == 1 && values.screenSaver != nullptr) {
      values.screenSaver->uninhibit();
      // Cleared so that a second save does not release the screen saver again.
      values.BildschirmschonerAus = 0;
    }
  });
  step([&] {
    // With check 208 set, ramp and "Gamma" value both stay, so a later end without the check can
    // still restore the display.
    if (programValue("Gamma") != QLatin1String("1") || checked(values.settings, kNoBrighteningAtEndCheck)) {
      return;
    }
    // The identity ramp: the table of the brightness control holds the last ramp it applied.
    if (values.displayGamma != nullptr) values.displayGamma->restoreIdentity();
    writeProgramValue("Gamma", "0");
  });
  step([&] {
    if (values.clockShift != nullptr) values.clockShift->UhrZurueckstellen();
  });
  step([&] { parts.saveTrafficMessages(); });
}

}  // namespace korvian
