/*
 * Ties the program's parts together and serves the start-up, the housekeeping and the windows by
 * forwarding to the part concerned. The constructor sets callbacks and pointers between parts that
 * cannot get each other when they are built. Menus, players, volume, system check and page window
 * arrive later through setters, as pointers not owned here, and calls that need them test the
 * pointer on use. Many callbacks capture `this` and look members up when called, so this object
 * has to outlive them.
 */
#include "main/app/wiring/program_parts.h"

#include "common/vb/vb_val.h"
#include "main/app/windows/demoscreen_opener.h"
#include "main/app/wiring/player_parts.h"
#include "main/app/connections/stand_in.h"
#include "main/app/wiring/system_check_parts.h"
#include "main/designs/touchscreen/touchscreen_loader.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/menus/main_window_menus.h"
#include "main/shell/internet/internet_connection.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/player/sound_volume.h"
#include "main/traffic/messages/tmc_temp_datei.h"
#include "platform/location/position_link.h"
#include "platform/session/single_instance.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace korvian {
namespace {

// Index into `EinstWerte[1]` of the radius that goes along when the traffic messages are saved.
constexpr int kHinweisRadiusSetting = 244;

}  // namespace

// Members are built in the order the header declares them, with those initialised there in
// between, whatever this list suggests. `housekeeping_` is built before `poi_` although its
// callbacks use it; they reach `poi_` through `this` only when called. Moving a member in the
// header can therefore hand an unbuilt part to another's constructor.
ProgramParts::ProgramParts(GPSWindow& window, const SingleInstance* instance, const ClockShift& zeit, SoundPlayer& sound,
                           const dbus::ProgramBus& sessionBus, std::unique_ptr<DisplayGamma> gamma)
    : window_(window),
      instance_(instance),
      sound_(sound),
      sessionBus_(sessionBus),
      gps_(window, instance, zeit),
      traffic_(window, meldungen_, gps_, sound),
      vorlagen_(window.values(), gps_.fix()),
      trafficWindow_(window, traffic_, meldungen_, gps_.fix(), vorlagen_),
      internet_(window, sessionBus),
      windowServices_(window, std::move(gamma)),
      designHost_(window, gps_, trafficWindow_, windowServices_),
      design_(window, designHost_),
      poi_(window, vorlagen_, meldungen_, zeit, gps_.fix(), trafficWindow_),
      trafficWindowReturn_([this] { return players_ != nullptr ? &players_->control() : nullptr; }),
      trafficWindowDialogs_(&window) {
  connectHousekeeping();
  // The map is built before the guidance services and the internet parts, so it gets both by
  // pointer afterwards.
  karten_.setzeFuehrung(&kartenFuehrung_);
  karten_.setzeTransfers(&internet_.transfers());
  gps_.setVerkehr(&traffic_);
  gps_.labelsZeichnen = [this] { design_.drawing().GDIZeichnen(); };
  internet_.setTrafficSide(&trafficWindow_);
  housekeeping_.setTrafficWindow(&trafficWindow_);
  // A change of station repeats the emulated receiver's records and keeps the announced type; an
  // outage resets that type to 0, so the program is announced again.
  traffic_.senderSaetzeWiederholen = [this] { housekeeping_.senderGewechselt(); };
  traffic_.naviTypVergessen = [this] { housekeeping_.naviTypVergessen(); };
  connectPoi();
  trafficWindow_.starteMenu = [this] { StarteMenu(); };
  naviWindow_.starteMenu = [this] { StarteMenu(); };
  windowServices_.touch().setStartMenu([this] { StarteMenu(); });
  // The value comes signed and goes on unsigned with the same bits, so -1 reaches the link as
  // 4294967295.
  windowServices_.touch().setFensterBefehl(
      [this](const QString& titel, qint32 wert) { naviLink_.fensterBefehl(titel, static_cast<quint32>(wert)); });
  editing_.startMenu = [this] { StarteMenu(); };
  editing_.connectMenus();
}

void ProgramParts::unloadOtherWindows() {
  trafficWindow_.entladen();
  poiWarnung_.entladen();
  poiWarnung_.detailEntladen();
  naviWindow_.entladen();
  windowServices_.touch().loader().unload();
  karten_.kartenfenster().entladeZumEnde();
  // The windows held by the parts have been unloaded by now; this sweep reaches those no part
  // knows. `topLevelWidgets()` returns a list of its own, so closing a window does not change what
  // the loop runs over.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other != &window_ && other->isVisible()) other->close();
  }
}

// A car-PC front end runs: a top-level window titled "RoadRunner".
bool ProgramParts::roadRunnerWindowExists() {
  // Works on one snapshot of the window list. The title has to match exactly, including case, so
  // "RoadRunner 2" does not count, nor does a window that has a parent.
  const std::vector<ClientWindow> windows = windowServices_.windowSystem().clientWindows();
  return std::any_of(windows.begin(), windows.end(), [](const ClientWindow& window) {
    return !window.hasParent && window.title == QLatin1String("RoadRunner");
  });
}

// A null instance test, as the tests pass it, counts as no other instance.
bool ProgramParts::otherInstanceRunning() const {
  return instance_ != nullptr && instance_->otherInstanceRunning();
}

// Loading and saving use the same folder and take the time from the same kind of environment, so
// both follow the program's own clock.
int ProgramParts::loadTrafficMessages() {
  const ProgramValues& values = window_.values();
  return TMCTempLaden(meldungen_, values.ProgrammPfad,
                      ProgramTemplateEnvironment(values, fix()).now());
}

void ProgramParts::saveTrafficMessages() {
  const ProgramValues& values = window_.values();
  const QStringList& stored = values.settings.EinstWerte[1];
  // The list may be shorter than the index: the entry is read only from 245 entries on, otherwise
  // the radius is 0.
  const double radius =
      stored.size() > kHinweisRadiusSetting ? Val(stored[kHinweisRadiusSetting]) : 0;
  TMCTempSpeichern(meldungen_, values.ProgrammPfad, ProgramTemplateEnvironment(values, fix()).now(),
                   radius);
}

void ProgramParts::writePositionLink() {
  const ProgramValues& values = window_.values();
  if (values.positionsLink.url.isEmpty() || values.positionsLink.datei.isEmpty()) return;
  const ProgramTemplateEnvironment environment(values, fix());
  // The callback borrows the local `environment`, so it may be used only while this call runs. It
  // fills the template with the position and time texts it is handed.
  SystemAPI::PositionsURL(values.positionsLink, fix().Breite, fix().Laenge, environment.now(),
                          [&](const QString& vorlage, const QString& breite, const QString& laenge,
                              const QString& zeit) {
                            return SystemAPI::TextVorlage(environment, vorlage, breite, laenge,
                                                          zeit);
                          });
}

bool ProgramParts::nightDesignLoaded() const { return window_.values().NightDesignActive; }

void ProgramParts::MOber_Click(int index) { window_.menus().click(MenuArray::MOber, index); }

void ProgramParts::loadNormalDesignBack() {
  const ProgramValues& values = window_.values();
  // Either flag means that another design has replaced the normal one; with neither set a reload
  // is spared.
  if (values.AltDesignActive || values.NightDesignActive) {
    editing_.designSwitch().AltSkinladen(QString(), DesignSwitch::kNormalDesign);
  }
}

void ProgramParts::MPOI_Click(int index) { window_.menus().click(MenuArray::MPOI, index); }

// The start-up goes on while the welcome pages show over the main window, so a termination
// signal or a second start is served meanwhile.
void ProgramParts::showWelcomePages() {
  if (demoscreens_ == nullptr) return standIn("showWelcomePages");
  demoscreens_->show(QString());
}

// Like the welcome pages, the notice shows over the main window while the start-up goes on;
// while the pages are open it waits for them, as it comes after them.
void ProgramParts::showSpeedCameraHint() {
  if (demoscreens_ != nullptr && demoscreens_->current() != nullptr) {
    // The wait ends when the page window is deleted, not when it is merely hidden. With `window_`
    // as context, the connection goes when the main window does.
    QObject::connect(demoscreens_->current(), &QObject::destroyed, &window_, [this] {
      // The pages closed by the program's end (it stops the housekeeping first) need no notice.
      if (!window_.timer(MainTimer::SplitterTimer).isActive()) return;
      // On the direct path the start-up clears the dialog parameter after the call; here it has
      // long gone on, so the callback clears it itself.
      openSpeedCameraHint();
      window_.values().DialogParameter = 0;
    });
    return;
  }
  openSpeedCameraHint();
}

void ProgramParts::openSpeedCameraHint() {
  constexpr int kMessageSize = 10;
  ProgramValues& values = window_.values();
  const LanguageTexts& texts = values.texts;
  // The main window owns the notice as its parent, but closing it deletes it earlier through
  // `WA_DeleteOnClose`, so no pointer to it is kept.
  auto* hint = new HintDialog(values, &window_);
  hint->setAttribute(Qt::WA_DeleteOnClose);
  // The line breaks are handled before the template is filled, so they do not touch the values
  // filled in. The title joins text 165 and the program name, such as "Blitzer - Korvian".
  prepareNotice(*hint, texts,
                SystemAPI::TextVorlage(vorlagen_, SystemAPI::Zeilenumbrueche(texts.text(167, kMessageColumn))) +
                    QStringLiteral("\r\n"),
                kMessageSize, texts.text(165, kMessageColumn) + QStringLiteral(" - ") + values.ProgrammName);
  // Has to be set before the notice opens. `open()` returns at once and the start-up then clears
  // the parameter, yet the notice still stores its tick under this number.
  values.DialogParameter = HintDialog::kSpeedCameraHint;
  hint->open();
  // Placed after `open()`, when the size is settled. A notice of 200 by 100 over a window centred
  // at (500, 400) has its own centre at (99, 49) and goes to (401, 351).
  hint->move(window_.geometry().center() - hint->rect().center());
}

// The start menu requests of the traffic window, the navigation window, the touch form and the
// design editing all end here. The detour lets the constructor set their callbacks while `menus_`
// is still null.
void ProgramParts::StarteMenu() {
  if (menus_ == nullptr) return standIn("StarteMenu");
  menus_->StarteMenu();
}
bool ProgramParts::InternetVerbunden() { return SystemAPI::InternetVerbunden(); }

void ProgramParts::SoundVol(int percent) {
  if (volume_ == nullptr) return standIn("SoundVol");
  volume_->SoundVol(0, percent);
}

void ProgramParts::Balance(int device) {
  if (systemCheck_ == nullptr) return standIn("Balance");
  systemCheck_->Balance(device);
}

void ProgramParts::setSpeedometerGeometry(const std::array<double, 4>& values) {
  // A divisor of 0 (the setting is not a number yet) keeps the default.
  design_.geometry = {values[0] != 0 ? values[0] : TachoSkala{}.VFak, values[1], values[2], values[3]};
}

// Gives the values in the order `setSpeedometerGeometry` takes them, so the array can be handed
// back. A first value of 0 set there reads back as the default `VFak`.
std::array<double, 4> ProgramParts::speedometerGeometry() const {
  const TachoSkala& geometry = design_.geometry;
  return {geometry.VFak, geometry.VAnf, geometry.LLen, geometry.LAbs};
}

// The entries fill `Nachbarn` by position. Several share a signature, such as the first two, so
// swapping them would still compile and call the wrong part.
HousekeepingParts::Nachbarn ProgramParts::housekeepingNeighbours() {
  // Taken at once, unlike the members used inside the lambdas: `windowServices_` is declared
  // before `housekeeping_` and is already built when this runs.
  Abdunklung* dimming = &windowServices_.dimming();
  return {[this] { drawGdiParts(); },
          [this] { writePositionLink(); },
          [this](int index) { MPOI_Click(index); },
          [this] { poi_.POIAnzeige(); },
          [this](int percent) { SoundVol(percent); },
          [this] {
            // The housekeeping exists before `setPlayers` is called and goes without the window
            // search until then.
            if (players_ != nullptr) players_->control().FensterSuchen();
          },
          [this] {
            if (players_ != nullptr) players_->sollautstaerkeMerken();
          },
          [dimming] { dimming->Unload(); },
          [dimming](bool sofort) {
            dimming->startDimming();
            if (!sofort) return;
            // Immediate dimming runs the timer's step twice by hand instead of waiting for two
            // ticks.
            dimming->Dunkel_Timer();
            dimming->Dunkel_Timer();
          },
          [dimming](const QString& bild, const QString& text) { dimming->WarnShow(bild, text); },
          [this] { windowServices_.touch().symbolVorne(); },
          [this] { return static_cast<int>(windowServices_.services().NaviFensterSuchen(0)); },
          [this](int modus) { naviLink_.NaviSenden(modus); },
          [this] { windowServices_.services().tray.refresh(); },
          [this] {
            // The flag counts only together with the alternative design; in another design the
            // answer is false whatever the flag says.
            return window_.values().AltDesignActive && windowServices_.touch().loader().zustand().TouchMinimiert;
          },
          [this] { return poi_.anzeige().POIBereich; },
          [this](const QString& datei) { sound_.play(datei); },
          [this] {
            // Read at call time, because `setOrderlyEnd` fills it only after the housekeeping is
            // built; until then nothing happens.
            if (orderlyEnd_) orderlyEnd_();
          }};
}

void ProgramParts::connectPoi() {
  // A reference into the traffic window's own set, so each assignment takes effect there. The POI
  // parts take the traffic window in their constructors, so the way back can only be set now; the
  // pointers lend members of this object.
  TmcNachbarn& n = trafficWindow_.nachbarn();
  n.gruppen = &poi_.gruppen();
  n.navi = &trafficNavi_;
  n.fenster = &trafficWindowServices_;
  n.hinweise = &trafficWindowNotices_;
  n.rueckkehr = &trafficWindowReturn_;
  n.prefix = &trafficWindowPrefix_;
  n.dialoge = &trafficWindowDialogs_;
  n.warnung = &poiWarnung_;
  gps_.setMiniPoiFenster(&poiWarnung_);
  // The row is searched on each call, because the groups can change in the meantime.
  karten_.wayPointsZeile = [this] { return poi_.gruppenZeile(QStringLiteral("WayPoints")); };
  poiWarnung_.setNachbarn({[this] { return gps_.notices(); }, &trafficWindowServices_,
                           [this](int index) { MPOI_Click(index); },
                           [this](int menuNummer) {
                             // `Menu_Anzeigen` takes no argument, so the menu number goes into the
                             // touch state first.
                             TouchscreenLoader& loader = windowServices_.touch().loader();
                             loader.zustand().TouchMenuLinks = menuNummer;
                             loader.Menu_Anzeigen();
                           }});
  Abdunklung* dimming = &windowServices_.dimming();
  poi_.setFensterdienste({&sound_,
                          [this](const QString& text) {
                            // The channel is fetched for each text and may be null; the text then
                            // stays unspoken.
                            if (NoticeChannel* notices = gps_.notices()) notices->Sprechen(text, true);
                          },
                          [dimming](const QString& bild, const QString& text) { dimming->WarnShow(bild, text); },
                          [this] { trafficWindow_.INITForm(); },
                          [this](int nr) { return naviLink_.NaviSenden(nr); }});
}

// `players` must not be null: it is used at once for the touch form, and both GPS callbacks keep
// the pointer and use it without a test. It therefore has to live as long as the GPS loop may call
// them.
void ProgramParts::setPlayers(PlayerParts* players) {
  players_ = players;
  gps_.playerTitel = [players] { return players->control().SongTitel; };
  gps_.lautstaerkeReferenzMerken = [players] { players->sollautstaerkeMerken(); };
  windowServices_.touch().setPlayers(players->control());
}

void ProgramParts::playerTick() {
  if (players_ != nullptr) players_->control().Tick();
}

void ProgramParts::quitMediaPlayers() {
  if (players_ != nullptr) players_->control().PlayerBeenden();
}

void ProgramParts::connectHousekeeping() {
  housekeeping_.connectTimers();
  // The housekeeping takes `gps_` in its constructor, so the way back from the GPS loop to live
  // tracking is a callback set afterwards.
  gps_.GPS_Tracking = [this](bool upload, bool final) { GPS_Tracking(upload, final); };
}

}  // namespace korvian
