/*
 * Carries out the commands of the main window's menus by passing them on to the parts that do the
 * work, such as the GPS connection, the traffic and map windows and the window services. Port
 * numbers, texts and the display's state come from the window's shared values at the moment of
 * each call, so a command acts on the current state. Some parts are held as pointers that may be
 * null, and most commands for them then do nothing. Dialogs are either built for one call or, like
 * the about box, kept after their first use.
 */
#include "main/app/wiring/menu_parts.h"

#include "common/run/pause.h"
#include "download/maker_addresses.h"
#include "main/app/windows/demoscreen_opener.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/app/wiring/housekeeping_parts.h"
#include "main/app/windows/navi_window_parts.h"
#include "main/app/wiring/internet_parts.h"
#include "main/app/traffic_poi/poi_parts.h"
#include "main/app/traffic_poi/poi_warnung_parts.h"
#include "main/app/wiring/settings_window.h"
#include "main/app/wiring/system_check_parts.h"
#include "main/app/connections/stand_in.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/app/windows/window_service_parts.h"
#include "main/mapwindow/window/kartenfenster.h"
#include "main/navlink/system_check/emul_port.h"
#include "platform/wineprefix/wine_prefix.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/player/player_command_start.h"
#include "main/shell/menus/splitter_dialog.h"
#include "platform/session/program_start.h"
#include "platform/machine/system_info.h"

namespace korvian {

// KorvianProgram declares its window, notices, templates, settings window, system check and demo
// screens before its MenuParts member, so they are built before it and destroyed after it. Keep
// that order when adding a part here.
MenuParts::MenuParts(GPSWindow& window, GpsConnectionParts& gps, NoticeChannel& notices, Kartenfenster& karte,
                     InternetParts& internet, TrafficWindowParts& traffic, const TemplateEnvironment& templates,
                     SettingsWindow& settings, SystemCheckParts& systemCheck, WindowServiceParts& windowServices,
                     DemoscreenOpener& demoscreens, NaviWindowParts& naviWindow)
    : window_(window),
      gps_(gps),
      notices_(notices),
      karte_(karte),
      internet_(internet),
      traffic_(traffic),
      templates_(templates),
      settings_(settings),
      systemCheck_(systemCheck),
      windowServices_(windowServices),
      demoscreens_(demoscreens),
      naviWindow_(naviWindow),
      loopSplitter_(gps) {}

void MenuParts::ComCheck() { gps_.ComCheck(); }

void MenuParts::closeTrafficWindow() { traffic_.schliessen(); }

void MenuParts::showTrafficWindow(WindowPlacement placement) { traffic_.zeigen(placement); }

void MenuParts::clearStationLogo() { traffic_.senderLogoLoeschen(); }

void MenuParts::ComPortAuto() { gps_.ComPortAuto(); }

// Does nothing as long as the values hold no `comms`. The port number is read at the time of the
// call, so a port changed in the meantime is the one closed.
void MenuParts::closeSplitterPort() {
  ProgramValues& values = window_.values();
  if (values.comms) values.comms->ComSchliessen(values.ports.SplitterPort);
}

void MenuParts::closeVirtualPort() {
  ProgramValues& values = window_.values();
  if (values.comms) values.comms->ComSchliessen(values.ports.VirtPort);
}

int MenuParts::VirtuellePorts() { return gps_.VirtuellePorts(); }

int MenuParts::PortStatus(int portNr) const { return gps_.PortStatus(portNr); }

int MenuParts::XPortNr() const { return gps_.XPortNr(); }

void MenuParts::setXPortNr(int port) { gps_.setXPortNr(port); }

// The namespace is needed: a bare Pause(ms) would find this method first and call itself without
// end.
void MenuParts::Pause(int ms) { korvian::Pause(ms); }

void MenuParts::refreshInstrumentWindow() {
  ProgramValues& values = window_.values();
  // Set before Ablauf(), so that the request is already in place when the pass runs.
  values.AnzeigeAuftrag = 2;
  // Without active GPS the pass is made here directly; with it, the running loop is left to do the
  // work.
  if (!values.GPSAktiv) gps_.Ablauf();
  // Lines that a running loop refreshes only with new data (altitude values, buffer fill).
  gps_.anzeigeSpracheNeu();
  // The labels are drawn into the window's picture.
  if (zeichnen_) zeichnen_();
}

std::optional<SplitterWahl> MenuParts::askSplitterPorts(const SplitterWahl& current) {
  return SplitterDialog::fragen(current, window_.values().texts.german(), &window_);
}

// Reduces the detailed result to yes or no. A started program and an opened target both count as
// success, every other outcome as failure.
bool MenuParts::ProgrammStarten(const QString& target) {
  const SystemAPI::StartErgebnis ergebnis = SystemAPI::ProgrammStarten(target);
  return ergebnis == SystemAPI::StartErgebnis::Gestartet || ergebnis == SystemAPI::StartErgebnis::Geoeffnet;
}

// Goes by whether the bar is loaded, and creates nothing by asking.
bool MenuParts::touchBarShown() const { return windowServices_.touch().loader().loaded(); }

void MenuParts::TouchscreenZeigen(bool show) { windowServices_.services().TouchscreenZeigen(show); }

void MenuParts::repeatLastAnnouncement() { notices_.letzteAnsageWiederholen(); }

void MenuParts::startCommand(const QString& command) { PlayerCommandStart(players_).ProgrammStarten(command); }

int MenuParts::WiedergabeFaktor() const { return gps_.wiedergabeFaktor(); }

void MenuParts::setWiedergabeFaktor(int faktor) { gps_.setWiedergabeFaktor(faktor); }

// The map window knows only two cases: TouchMenu gives true, and every other placement gives
// false.
void MenuParts::showMapWindow(WindowPlacement placement) { karte_.zeige(placement == WindowPlacement::TouchMenu); }

void MenuParts::showNavigationWindow(WindowPlacement placement) { naviWindow_.zeigen(placement); }

void MenuParts::importMap() { karte_.zeigeModal(); }

void MenuParts::showReceiverDialog() { gps_.GPSEmpfZeigen(); }

// The POI list's help over the instrument window (its texts are German; the menu asks only then).
void MenuParts::ShowBigMessage() {
  bool line = false;
  windowServices_.dimming().ShowBigMessage(2, QString(), QString(), QString(), 3000, line, 0);
}

void MenuParts::showDemoscreen(const QString& caption) { demoscreens_.show(caption); }

void MenuParts::removeTrayIcon() { windowServices_.services().tray.remove(); }

void MenuParts::OpenEinstellungen(int tab) { settings_.OpenEinstellungen(tab); }

void MenuParts::showAboutBox() {
  // Made at the first call and kept for later ones. The callback captures this object, which owns
  // the box and so outlives it.
  if (!aboutBox_) aboutBox_ = std::make_unique<AboutBox>(window_, templates_, [this] { demoscreens_.showModal(); });
  // Set at every call, also when the box already exists, so the text is renewed each time it is
  // shown.
  aboutBox_->setSystemInformation(QStringLiteral("\n\n") + SystemAPI::WindowsVersion());
  aboutBox_->show();
  // Brings the box to the front if it was already open behind another window.
  aboutBox_->raise();
}

void MenuParts::showSystemCheck() { systemCheck_.showSystemCheck(); }

void MenuParts::showVirtualPortDialog() {
  ProgramValues& values = window_.values();
  if (!values.portTable) return;  // the start-up has not made the ports yet
  // Read anew each time the dialog opens, so a prefix set up since the last time is noticed. If
  // there is none, the dialog gets an empty optional.
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  // The dialog lives on the stack and exec() returns only when it is closed, so the captured
  // reference to `values` stays valid throughout. The GPS port number goes in as a function, which
  // lets the dialog ask for the current number while it is open.
  EmulPort dialog(EmulPortTeile{values.texts, window_.prompts(), values.ProgrammName, *values.portTable,
                                gps_.portpaar(), prefix.vorhanden() ? std::optional(prefix) : std::nullopt,
                                [&values] { return values.GPSPortNr; }, values.ProgrammPfad,
                                values.settings.EinstWerte[1].value(5), values.settings.EinstWerte[1].value(6)},
                  &window_);
  dialog.exec();
}

// Keys are compared exactly, including case: "MapDownload" finds its address, while "mapdownload"
// gets the empty string, as any unknown key does. Only the homepage depends on the language.
QString MenuParts::fallbackAddress(const QString& linkKey) const {
  const MakerAddresses addresses = readMakerAddresses();
  if (linkKey == QLatin1String("POIDownload")) return addresses.POIDownloadURL;
  if (linkKey == QLatin1String("MapDownload")) return addresses.MapDownloadURL;
  if (linkKey == QLatin1String("Homepage")) return addresses.homepage(window_.values().texts.SprachName);
  return {};
}

void MenuParts::updateCheckWithReport() { internet_.updateCheckWithReport(templates_); }

void MenuParts::GPS_Tracking(bool upload, bool final) { gps_.trackingSenden(upload, final); }

void MenuParts::navigationWindowAlpha() {
  constexpr int kNaviAlpha = 150;
  WindowServices& services = windowServices_.services();
  const WindowHandle navigation = services.NaviFensterSuchen(-1);
  // A handle of 0 means that no navigation window was found, and nothing is changed then.
  if (navigation != 0) services.transparency.FensterAlpha(navigation, 0, kNaviAlpha, kAlpha);
}

// Without the housekeeping part the request is dropped, not kept for later.
void MenuParts::announceNavigationAgain() {
  if (housekeeping_ != nullptr) housekeeping_->senderErneutAnkuendigen();
}

QString MenuParts::makerServer() const { return readMakerAddresses().MakerServer; }

// The three LoopSplitter methods ask the GPS connection for its splitter at each call and keep no
// reference to it themselves.
bool MenuParts::LoopSplitter::hochfahren() { return gps_.splitter().hochfahren(); }

void MenuParts::LoopSplitter::herunterfahren() { gps_.splitter().herunterfahren(); }

QString MenuParts::LoopSplitter::fehler() const { return gps_.splitter().fehler(); }


// The null test comes first, so a missing warning part reads as not shown.
bool MenuParts::poiWarningShown() const { return poiWarnung_ != nullptr && poiWarnung_->offen(); }

void MenuParts::showPoiWarning() {
  // Unlike the other commands for optional parts, this one does not stay silent when its part is
  // missing but passes its name to standIn().
  if (poiWarnung_ == nullptr) return standIn("showPoiWarning");
  poiWarnung_->zeigen();
}

// With no warning part there is nothing to unload, so the call may come at any time.
void MenuParts::unloadPoiWarning() {
  if (poiWarnung_ != nullptr) poiWarnung_->entladen();
}

void MenuParts::POIAnzeige() {
  if (poi_ != nullptr) poi_->POIAnzeige();
}

void MenuParts::showImportWindow() {
  if (poi_ != nullptr) poi_->importFensterZeigen();
}

// A key pressed while no players are set is ignored.
void MenuParts::playerKey(PlayerTaste taste) {
  if (players_ != nullptr) players_->Taste(taste);
}

}  // namespace korvian
