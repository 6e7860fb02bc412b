/*
 * Carries the numbered settings over into the running program, as a fixed series of steps that
 * each read the shared ProgramValues and change the window, the timers, the platform services or
 * the GPS evaluation. EinstUmsetzen runs the steps through a StepRunner, so one that fails does
 * not keep the later ones from running. The order matters: the drawing mode is settled before the
 * parts that depend on it are drawn, and the time zone is stored before the track filter reads it
 * back.
 */
#include "main/shell/main_window/apply_settings.h"

#include "common/run/debug_log.h"
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/evaluation_settings.h"
#include "main/shell/settings/automatic_values.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/display/display_gamma.h"
#include "platform/settings/registry.h"
#include "platform/display/screen_saver.h"
#include "tracks/track_point.h"

#include <QAction>
#include <QFile>
#include <QTimeZone>

#include <optional>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// Modes below this value draw the GDI parts; the ones set here are 0 and 7.
constexpr int kFastDrawing = 10;

// One check can rule two controls. A row that names only one leaves the second pointer null, which
// show() skips.
struct Visibility {
  int check;
  const char* controls[2];
};

constexpr Visibility kVisibility[] = {
    {20, {"Nav_Data"}},         {21, {"Nav_Destination"}},        {30, {"Anzeige_Empfang"}},
    {35, {"GPS_Lgrad", "GPS_Bgrad"}}, {40, {"GPS_Daten", "Buffer"}}, {38, {"RDS_Info"}},
    {41, {"GPS_Status"}},       {42, {"GPS_DGPS"}},               {43, {"GPS_Satelliten"}},
    {44, {"Geschwindigkeit"}},  {45, {"GPS_FIX"}},                {46, {"Uhrzeit"}},
    {47, {"GPS_Empfang"}},      {48, {"GPS_Hoehe"}},              {50, {"Hoehenwerte"}},
    {51, {"Kilometer"}},        {60, {"Anzeige_Tacho"}},          {64, {"Geschwindigkeit2"}},
    {65, {"Anzeige_Kompass"}},  {70, {"Anzeige_Sats"}},
};

// A number past the end of the list counts as switched off, so a short settings list is no error.
bool on(const QList<bool>& flags, int number) { return number < flags.size() && flags[number]; }

// Reads row 1 of the values. A missing entry gives an empty string, which the callers treat like a
// value not given.
QString value(const SettingsArrays& settings, int number) {
  const QStringList& row = settings.EinstWerte[1];
  return number < row.size() ? row[number] : QString();
}

void applyVisibility(GPSWindow& window) {
  const QList<bool>& checks = window.values().settings.EinstCheck;
  const auto show = [&window](const char* name, bool visible) {
    if (name == nullptr) return;
    if (WindowControl* control = window.control(QLatin1String(name))) control->setVisible(visible);
  };
  // Not in the table because two checks share this control: either one is enough to show it.
  show("Anzeige_Hoehe", on(checks, 0) || on(checks, 2));
  for (const Visibility& row : kVisibility) {
    for (const char* name : row.controls) show(name, on(checks, row.check));
  }
}

void applyDrawingMode(GPSWindow& window, ApplySettingsParts& parts) {
  ProgramValues& values = window.values();
  QList<bool>& options = values.settings.EinstOptions;
  // While this menu item is ticked, outside debug mode, option 202 wins over the user's choice.
  // The size test covers all three writes, since 202 is the highest index.
  if (window.menus().ticked(MenuArray::MOber, 25) && !values.DebugModus && options.size() > 202) {
    options[202] = true;
    options[201] = false;
    options[200] = false;
  }
  // Fast drawing cannot be left while the program runs. The return keeps GrafikModus at 10, so the
  // message comes again at each apply until the restart or until option 200 is back on.
  if (values.GrafikModus == kFastDrawing && !on(options, 200)) {
    const bool german = values.texts.german();
    window.prompts().message(
        WindowPrompts::Icon::Information,
        german ? QStringLiteral("Neustart erforderlich") : QStringLiteral("Restart"),
        german ? QStringLiteral("Bitte starten sie das Programm neu, um die Änderung zu übernehmen.")
               : QStringLiteral("Please restart the program, to make changes activ."));
    return;
  }
  if (on(options, 200)) {
    // Remembered before the mode is overwritten, so that the controls are laid out anew only on
    // the change into fast drawing and not at each apply.
    const bool wasBelow = values.GrafikModus < kFastDrawing;
    values.GrafikModus = kFastDrawing;
    if (wasBelow) parts.arrangeControls();
  } else if (on(options, 201)) {
    values.GrafikModus = 0;
  } else if (on(options, 202)) {
    values.GrafikModus = 7;
  }
}

void applyScreenSaver(ProgramValues& values) {
  if (values.screenSaver == nullptr) return;
  const bool switchOff = on(values.settings.EinstCheck, 252);
  // BildschirmschonerAus is 1 only while this program holds the screen saver off. It is set after
  // a successful inhibit and is the condition for releasing, so a screen saver that was already
  // off for another reason is left alone.
  if (values.screenSaver->ScreenSaveActive() == 1 && switchOff) {
    if (values.screenSaver->inhibit(QStringLiteral("Korvian keeps the screen on while driving"))) {
      values.BildschirmschonerAus = 1;
    }
  } else if (!switchOff && values.BildschirmschonerAus == 1) {
    values.screenSaver->uninhibit();
    values.BildschirmschonerAus = 0;
  }
}

void loadSpeechProfile(ProgramValues& values) {
  QList<bool>& options = values.settings.EinstOptions;
  // Option 207 is a one-time request. It is cleared at the end, so later applies do not load the
  // texts again.
  if (!on(options, 207)) return;
  QString profile;
  for (int i = 1; i <= 4; ++i) {
    // Options 203 to 206 stand for profiles 1 to 4; if several are on, the highest wins.
    if (on(options, 202 + i)) profile = QString::number(i);
  }
  // Shuffle overrides the chosen profile by the current second: 0 to 14 gives 1, and 47 / 15 = 3
  // gives 4.
  if (on(options, 208)) profile = QString::number(1 + values.clock->now().time().second() / 15);
  const QString file = values.ProgrammPfad + QStringLiteral("/Data/Language/Standard.lng");
  const QString section = QStringLiteral("Speak_Messages_") + profile;
  for (int t = 0; t < kLanguageTextRows; ++t) {
    QString& text = values.texts.SprachTexte[t][kSpokenColumn];
    // The present text is the default, so a key that the section lacks keeps what was loaded
    // before.
    text = SystemAPI::Zeilenumbrueche(SystemAPI::INILesen(file, section, QString::number(t), text));
  }
  options[207] = false;
}

// The hours added to GPS times and the whole hours of the clock shift; the GeoID default.
void applyTimeZoneAndGeoId(ProgramValues& values) {
  const QDateTime now = values.clock->now();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  double zoneHours = 0;
  int shiftHours = 0;
  // A number in value 214 replaces the system's time zone. The evaluation keeps fractions while
  // the clock shift needs whole hours, halves going to the even neighbour: 1.5 becomes 2 and 2.5
  // becomes 2 too.
  if (const std::optional<double> hours = givenNumber(value(values.settings, 214))) {
    zoneHours = *hours;
    shiftHours = CInt(*hours);
  } else {
    zoneHours = ZeitzonenOffset(false, zone, now) / 60.0;
    shiftHours = CInt(ZeitzonenOffset(true, zone, now) / 60.0);
  }
  if (values.clockShift != nullptr) values.clockShift->UhrVersatzStunden = shiftHours;
  if (values.auswertung != nullptr) {
    values.auswertung->einstellungen.zeitzoneStunden = zoneHours;
    values.auswertung->einstellungen.geoIdVorgabe = givenNumber(value(values.settings, 215)).value_or(0);
  }
}

// The recording filter of the track store: one sensitivity for altitude, speed and course;
// above 9 the altitude test is off, above 14 the speed test too.
void applyTrackFilter(ProgramValues& values) {
  if (values.TrackStatus != 1 || values.TrackObjekt == nullptr) return;
  TrackPoint& track = *values.TrackObjekt;
  const double sensitivity = SystemAPI::ZahlAusText(value(values.settings, 157));
  const qint16 s = CInt(sensitivity);
  // The limits are compared with the unrounded value: 9.4 is stored as 9 for speed and course but
  // already switches the altitude test off.
  track.setTr_H(sensitivity > 9 ? 0 : s);
  track.setTr_K(sensitivity > 14 ? 0 : s);
  track.setTr_R(s);
  // Takes the hours that applyTimeZoneAndGeoId stored, so that step has to come first. The track
  // holds whole hours.
  const double zoneHours =
      values.auswertung != nullptr ? values.auswertung->einstellungen.zeitzoneStunden : 0;
  track.setZeitZone(CInt(zoneHours));
}

}  // namespace

void EinstUmsetzen(GPSWindow& window, ApplySettingsParts& parts) {
  ProgramValues& values = window.values();
  SettingsArrays& settings = values.settings;
  StepRunner runner;
  // Decided by the mode before this apply and the option wanted now. Updates stay on if either of
  // them is fast drawing.
  const bool lockUpdates = values.GrafikModus < kFastDrawing && !on(settings.EinstOptions, 200);
  if (lockUpdates) window.setUpdatesEnabled(false);
  runner.run([&] { applyVisibility(window); });
  runner.run([&] { parts.switchTransparency(); });
  runner.run([&] { applyDrawingMode(window, parts); });
  runner.run([&] {
    if (values.GrafikModus < kFastDrawing) parts.drawGdiParts();
  });
  // Stands outside the runner and has no condition, so the window repaints again even if a step
  // above failed.
  window.setUpdatesEnabled(true);
  runner.run([&] {
    const bool nightFile = QFile::exists(value(settings, 50));
    window.menus().item(MenuArray::MOber, 6)->setEnabled(nightFile || parts.nightDesignLoaded());
  });
  runner.run([&] {
    const int manualPort = static_cast<int>(SystemAPI::ZahlAusText(value(settings, 210)));
    // The manual port is taken over only while no port is open and GPS is not active, so a running
    // connection keeps its number.
    if (!values.ports.GPSPort.Offen && !values.GPSAktiv && on(settings.EinstCheck, 200) && manualPort > 0) {
      values.GPSPortNr = manualPort;
      values.ports.GPSPort.PortNr = static_cast<qint16>(manualPort);
    }
  });
  runner.run([&] {
    if (values.GammaStand == -2 || on(settings.EinstCheck, 207)) return;
    // The stored "1" marks a changed ramp. Writing "0" below makes the reset happen once and not
    // at each apply.
    if (Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "0") != QLatin1String("1")) return;
    // The identity ramp: the brightness control's table holds the last ramp it applied.
    if (values.displayGamma != nullptr) values.displayGamma->restoreIdentity();
    Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "0");
    parts.unloadDimmingWindow();
  });
  runner.run([&] { applyScreenSaver(values); });
  runner.run([&] {
    QTimer& hideTimer = window.timer(MainTimer::Maustimer);
    if (on(settings.EinstCheck, 251)) {
      hideTimer.start();
    } else {
      // Stopping the timer alone would leave a pointer that is already hidden invisible.
      window.unsetCursor();
      hideTimer.stop();
    }
  });
  runner.run([&] { loadSpeechProfile(values); });
  runner.run([&] { window.menus().item(MenuArray::MKarte, 3)->setVisible(!values.NavigationEXE.isEmpty()); });
  // Runs before the next step overwrites UhrVersatzStunden, so it still works with the shift of
  // the previous settings.
  runner.run([&] {
    if (values.clockShift != nullptr) values.clockShift->UhrZurueckstellen();
  });
  runner.run([&] { applyTimeZoneAndGeoId(values); });
  runner.run([&] {
    if (on(settings.EinstCheck, 255) && !on(settings.EinstCheck, 217)) parts.stopInternetTrafficReplay();
  });
  runner.run([&] { applyTrackFilter(values); });
  runner.run([&] {
    // Set with or without GPS; only the restart of the loop depends on an active connection.
    values.AnzeigeAuftrag = 1;
    if (values.GPSAktiv) parts.restartGpsLoop();
  });
  // Comes last so that the entry can name an error from any of the steps.
  if (values.DebugModus) {
    SystemAPI::DebugAusgabe(QString(), QStringLiteral("Einstellungen gesetzt (Error:") +
                                           runner.lastErrorDescription() + QStringLiteral(")"));
  }
}

}  // namespace korvian
