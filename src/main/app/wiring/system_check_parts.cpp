/*
 * Connects the system check dialog with the running program. It gathers settings, port numbers and
 * the current fix into the bundle the dialog is built from, with callbacks for what must be read
 * or applied while it is open. What the check stores about the integrated navigation program flows
 * back through the registry into the program's values and the map menu.
 */
#include "main/app/wiring/system_check_parts.h"

#include "main/app/connections/gps_connection_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/start_end/syscheck_header.h"
#include "platform/settings/registry.h"

#include <QAction>

namespace korvian {
namespace {

constexpr int kGpsPortWert = 211;
constexpr int kNaviStartEintrag = 3;  // the map menu's item that starts the integrated program

}  // namespace

SystemCheckParts::SystemCheckParts(GPSWindow& window, GpsConnectionParts& gps, Mixer& mixer,
                                   const TemplateEnvironment& templates)
    : window_(window), gps_(gps), mixer_(mixer), templates_(templates) {}

SystemCheckWerte SystemCheckParts::werte() const {
  const ProgramValues& values = window_.values();
  const SettingsArrays& einst = values.settings;
  const auto check = [&einst](int nummer) { return einst.EinstCheck.value(nummer); };
  SystemCheckWerte werte;
  werte.GPSPortNr = values.GPSPortNr;
  werte.TMCAktiv = values.TMCAktiv;
  // Without a traffic object the status keeps the default of `SystemCheckWerte`.
  if (GpsVerkehr* verkehr = gps_.verkehr()) werte.InternetTMCStatus = verkehr->InternetTMCStatus();
  werte.tmcEinstellung217 = check(217);
  werte.tmcEinstellung218 = check(218);
  werte.tmcEinstellung256 = check(256);
  werte.splitterEinstellung215 = check(215);
  werte.XPortNr = values.gps.XPortNr;
  // The bound is the size of the target table, so the program's table must have at least as many
  // slots.
  for (size_t slot = 0; slot < werte.PortTabelle.size(); ++slot) werte.PortTabelle[slot] = values.ports.PortTabelle[slot];
  werte.VirtPortNr = values.gps.VirtPortNr;
  werte.VirtGPSNr = values.gps.VirtGPSNr;
  werte.gpsEinstellung = einst.EinstWerte[1].value(kGpsPortWert);
  werte.TagesKm = gps_.fix().Tageskm;
  return werte;
}

// The callbacks hold `this` and the window's values, so both must outlive the returned bundle and
// a dialog made from it. `werte` is a callback, so each call reads the state of that moment,
// whereas the font settings are taken once here.
SystemCheckTeile SystemCheckParts::teile() {
  ProgramValues& values = window_.values();
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  return SystemCheckTeile{
      .texte = values.texts,
      .prompts = window_.prompts(),
      .programmOrdner = values.ProgrammPfad,
      .werte = [this] { return werte(); },
      .paar = gps_.portpaar(),
      .schreiber = schreiber_,
      .mixer = mixer_,
      .prefix = prefix.vorhanden() ? std::optional(prefix) : std::nullopt,
      .kopf =
          [&values](const QString& programFiles) {
            return syscheckKopf(syscheckKopfDatenLesen(values.ProgrammName, values.ProgrammPfad, programFiles));
          },
      .vorlagen = templates_,
      .schriftart = values.settings.EinstWerte[1].value(5),
      .schriftgroesse = values.settings.EinstWerte[1].value(6),
      .integrationGeaendert = [this] { integrationUebernehmen(); },
      .portGeraet = [&values](int portNr) { return values.portTable ? values.portTable->geraet(portNr) : QString(); }};
}

void SystemCheckParts::showSystemCheck() {
  if (!window_.values().portTable) return;  // the start-up has not made the ports yet
  SystemCheck dialog(teile(), &window_);
  dialog.exec();
  // Runs after every close, even if the dialog reported no change, so values written to the
  // registry without the callback are taken over too.
  integrationUebernehmen();
}

void SystemCheckParts::Balance(int device) {
  // The test is for exactly -999: a day's distance of 3 gives false, and the user is asked.
  korvian::Balance(mixer_, device, gps_.fix().Tageskm == -999, window_.prompts(), window_.values().texts);
}

// Reads the registry afresh and overwrites the program's values, so it can run repeatedly and
// serves integration and undo alike.
void SystemCheckParts::integrationUebernehmen() {
  ProgramValues& values = window_.values();
  const auto gespeichert = [](const char* name, const QString& vorgabe) {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, QLatin1String(name), vorgabe);
  };
  values.NavigationEXE = gespeichert("NavigationEXE", QString());
  bool zahl = false;
  const int art = gespeichert("NavigationID", QStringLiteral("0")).toInt(&zahl);
  // A missing entry reads as "0" and resets the number; text that is no number leaves the old one
  // in place.
  if (zahl) values.NavigationID = art;
  // An empty path means there is nothing to start, so the item is hidden.
  window_.menus().item(MenuArray::MKarte, kNaviStartEintrag)->setVisible(!values.NavigationEXE.isEmpty());
}

}  // namespace korvian
