/*
 * Turns menu clicks, which arrive as an item index, into calls on `targets_` and changes of the
 * window's ticks, timers and ProgramValues. connect installs the handlers, and each click then
 * runs through the switch of its menu. DialogParameter is a shared slot: it is set before a dialog
 * opens to tell it its mode, and platzierung reads it to see whether the touch menu is in front,
 * so a value left behind would change how the next window is placed. connect needs the window's
 * menus to exist, because it hooks their submenus and sets the address items' enabled state on the
 * spot.
 */
#include "main/shell/menus/main_window_menus.h"
#include "main/shell/main_window/instrument_captions.h"

#include "main/shell/languages/language_switch_event.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/language_menu_click.h"
#include "main/shell/menus/menu_links.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/window_services/tray_symbol.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace korvian {

// The items that open an address: the download pages from [Links] of `Update.ini` (else the
// fallback setting), the home page from its setting alone.
struct AddressItem {
  MenuArray array;
  int index;
  // Serves twice: as the entry's name in [Links] and as the key handed to fallbackAddress.
  const char* key;
  bool fromUpdateFile;
};

namespace {

constexpr int kTouchMenuParameter = 20;
constexpr int kQuickStartParameter = 2;
constexpr int kGpsPortSetting = 211;
constexpr int kOrderlyEnd = 16;
// [Messages]: the title and the text of the box when the help cannot be opened.
constexpr int kHilfeTitel = 156;
constexpr int kHilfeFehlt = 157;
// Menus of the bar whose opening switches the pointer timer off.
constexpr int kOpenedMenus[] = {5, 6, 10, 15};
const QString kEmbeddedCaption = QStringLiteral("Embedded...");

// The type itself stays outside the unnamed namespace because the header declares it for its
// member signatures; only these values are private to this source.
constexpr AddressItem kPoiDownload{MenuArray::MPOI, 5, "POIDownload", true};
constexpr AddressItem kMapDownload{MenuArray::MKarte, 6, "MapDownload", true};
constexpr AddressItem kHomepage{MenuArray::Minfo, 1, "Homepage", false};

}  // namespace

// Keeps references only, so the five arguments must outlive this object. Nothing reacts to a click
// before connect has run.
MainWindowMenus::MainWindowMenus(GPSWindow& window, MenuTargets& targets,
                                 const TemplateEnvironment& templates, const GpsFix& fix,
                                 SplitterEinrichtung& splitter)
    : window_(window), targets_(targets), templates_(templates), fix_(fix), splitter_(splitter) {}

// The handlers capture `this`, so the object has to live as long as the window can still dispatch
// clicks.
void MainWindowMenus::connect(std::function<void()> orderlyEnd) {
  orderlyEnd_ = std::move(orderlyEnd);
  MainMenus& menus = window_.menus();
  menus.setClickHandler(MenuArray::Menu, [this](int index) { Menu_Click(index); });
  menus.setClickHandler(MenuArray::MPOI, [this](int index) { MPOI_Click(index); });
  menus.setClickHandler(MenuArray::MKarte, [this](int index) { MKarte_Click(index); });
  menus.setClickHandler(MenuArray::MEinst, [this](int index) { MEinst_Click(index); });
  menus.setClickHandler(MenuArray::Minfo, [this](int index) { MInfo_Click(index); });
  // Queued: the switch rebuilds the language menu, the clicked item with it.
  menus.setLanguageClickHandler([this](int index) {
    // `window_` is the context object: if it is destroyed before the event loop gets here, Qt
    // drops the call. The index is captured by value because the handler has long returned by
    // then.
    QMetaObject::invokeMethod(
        &window_,
        [this, index] {
          // False means that the user chose to end the program, so the captions are not refreshed
          // any more.
          if (!MSprache_Click(window_, index)) {
            if (orderlyEnd_) orderlyEnd_();
            return;
          }
          // The captions are replaced before the instrument window is refreshed, and the
          // announcement goes out last, when both are done.
          applyInstrumentCaptions(window_, templates_);
          targets_.refreshInstrumentWindow();
          announceLanguageSwitch();
        },
        Qt::QueuedConnection);
  });
  for (const int index : menus.items(MenuArray::Menu).indexes()) {
    // Entries of the bar without a submenu are skipped. The submenu is both sender and context, so
    // the connection disappears with it.
    if (QMenu* menu = menus.item(MenuArray::Menu, index)->menu()) {
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, index] { Menu_Click(index); });
    }
  }
  // Sets the address items once now; later checks happen when a menu of the bar opens.
  adressenPruefen();
}

// Bar ----------------------------------------------------------------------------------------

void MainWindowMenus::Menu_Click(int index) {
  if (index == kOrderlyEnd) {
    // The function is empty until connect has run, and calling an empty std::function throws.
    if (orderlyEnd_) orderlyEnd_();
    return;
  }
  // Runs for every menu except item 16, before the filter below, so links that changed since the
  // last opening take effect.
  adressenPruefen();
  // Menu 4, for example, ends here: its addresses are checked, but the pointer timer goes on and
  // the settings items stay as they are.
  if (std::find(std::begin(kOpenedMenus), std::end(kOpenedMenus), index) == std::end(kOpenedMenus)) return;
  window_.timer(MainTimer::Maustimer).stop();
  const QStringList& werte = window_.values().settings.EinstWerte[1];
  // Index 211 needs a list of at least 212 entries; a shorter one counts as no location service
  // and leaves the items enabled.
  const bool standortdienst =
      werte.size() > kGpsPortSetting && werte[kGpsPortSetting] == QLatin1String("LocationAPI");
  // Items 2 and 3 are the receiver dialog and the system check. They are set in both directions,
  // so they come back at the next opening after the setting has changed.
  for (const int item : {2, 3}) {
    if (QAction* action = window_.menus().item(MenuArray::MEinst, item)) action->setEnabled(!standortdienst);
  }
}

void MainWindowMenus::schleifeStoppen(Stopp art) {
  ProgramValues& values = window_.values();
  // Taken before the click below, which may change GPSAktiv; the decision about the timers needs
  // the state from before the stop.
  const bool lief = values.GPSAktiv;
  if (lief) {
    // A playback also runs with GPSAktiv set, and the file name tells the two apart: with
    // "fahrt.log" the recording menu's item is clicked, with an empty name the connect item.
    if (!values.LogAbspielDatei.isEmpty()) {
      window_.menus().click(MenuArray::MLog, 2);
    } else {
      window_.menus().click(MenuArray::MGPS, 2);
    }
  }
  // An idle loop with NurVerbunden keeps its timers running; a loop that ran loses them in both
  // modes.
  if (art == Stopp::Voll || lief) hintergrundTimer(false);
}

// Switches the two timers as a pair. start() without an argument takes up the interval the timer
// already has.
void MainWindowMenus::hintergrundTimer(bool an) {
  for (const MainTimer timer : {MainTimer::SplitterTimer, MainTimer::WorkTimer}) {
    if (an) {
      window_.timer(timer).start();
    } else {
      window_.timer(timer).stop();
    }
  }
}

// More than a query: embedded, it renames and minimizes the main window, so callers ask once per
// click and keep the result. Embedded mode wins over the touch menu, even with DialogParameter at
// 20. It must be asked before DialogParameter is reset.
WindowPlacement MainWindowMenus::platzierung() {
  const ProgramValues& values = window_.values();
  if (values.EmbeddedModus) {
    window_.setWindowTitle(kEmbeddedCaption);
    window_.showMinimized();
    return WindowPlacement::Embedded;
  }
  return values.DialogParameter.toInt() == kTouchMenuParameter ? WindowPlacement::TouchMenu
                                                               : WindowPlacement::Free;
}

// For an item not taken from the update file an empty program path is passed, which leaves only
// the fallback address.
QString MainWindowMenus::adresse(const AddressItem& item) const {
  const QString key = QLatin1String(item.key);
  return menuLinkAddress(item.fromUpdateFile ? window_.values().ProgrammPfad : QString(), key,
                         targets_.fallbackAddress(key));
}

// Resolves the address anew at the click and does not rely on the enabled state, which dates from
// the last check.
void MainWindowMenus::adresseOeffnen(const AddressItem& item) {
  const QString text = adresse(item);
  if (!text.isEmpty()) targets_.ProgrammStarten(text);
}

void MainWindowMenus::adressenPruefen() {
  for (const AddressItem& item : {kPoiDownload, kMapDownload, kHomepage}) {
    if (QAction* action = window_.menus().item(item.array, item.index)) action->setEnabled(!adresse(item).isEmpty());
  }
}

// POI ----------------------------------------------------------------------------------------

void MainWindowMenus::MPOI_Click(int index) {
  MainMenus& menus = window_.menus();
  switch (index) {
    case 2:
      // Asks for the window itself and not for the tick: the window can close on its own and leave
      // the tick behind, and the next click must then open it again instead of unloading it.
      if (targets_.poiWarningShown()) {
        targets_.unloadPoiWarning();
        menus.setTicked(MenuArray::MPOI, 2, false);
      } else {
        menus.setTicked(MenuArray::MPOI, 2, true);
        targets_.showPoiWarning();
      }
      return;
    case 3: return poiVerwaltung();
    case 5: return adresseOeffnen(kPoiDownload);
    // Item 6 opens the import with parameter 0 and refreshes the POI display afterwards; item 7
    // opens the same window with parameter 1 and does not.
    case 6: return importFenster(0, true);
    case 7: return importFenster(1, false);
    default: return;
  }
}

void MainWindowMenus::poiVerwaltung() {
  MainMenus& menus = window_.menus();
  // Here the tick is the state: ticked means the window is open, and the click closes it. It must
  // therefore be kept in step with the window.
  if (menus.ticked(MenuArray::MPOI, 3)) {
    menus.setTicked(MenuArray::MPOI, 3, false);
    targets_.closeTrafficWindow();
    return;
  }
  menus.setTicked(MenuArray::MPOI, 3, true);
  targets_.POIAnzeige();
  const WindowPlacement placement = platzierung();
  targets_.showTrafficWindow(placement);
  // Shown only from the touch menu, in German and below 10 km in total: 5 brings the message,
  // exactly 10 does not.
  if (placement == WindowPlacement::TouchMenu && window_.values().texts.german() && fix_.Gesamtkm < 10) {
    targets_.ShowBigMessage();
  }
  targets_.clearStationLogo();
}

void MainWindowMenus::importFenster(int dialogParameter, bool poiNeu) {
  // The receiver stays connected: its loop runs on timers of its own while the window is open.
  ProgramValues& values = window_.values();
  values.DialogParameter = dialogParameter;
  hintergrundTimer(false);
  // The lines below rely on this call lasting until the window is closed: they clear its parameter
  // and start the timers again.
  targets_.showImportWindow();
  values.DialogParameter = 0;
  if (poiNeu) targets_.POIAnzeige();
  // Starts both timers whether or not they ran before the import.
  hintergrundTimer(true);
}

// Map ----------------------------------------------------------------------------------------

void MainWindowMenus::MKarte_Click(int index) {
  switch (index) {
    case 2: return targets_.showMapWindow(platzierung());
    case 3: {
      // Outside embedded mode the navigation window never has an owner.
      const WindowPlacement placement = platzierung();
      // platzierung is still needed for what it does to the main window when embedded. A touch
      // menu placement becomes Free here, so parameter 20 has no effect on this window.
      return targets_.showNavigationWindow(placement == WindowPlacement::Embedded ? placement
                                                                                 : WindowPlacement::Free);
    }
    case 4:
      targets_.importMap();
      // A 20 from the touch menu would otherwise still be there for the next window's placement.
      window_.values().DialogParameter = 0;
      return;
    case 6: return adresseOeffnen(kMapDownload);
    case 7: return positionAlsKml();
    case 8: return karteImInternet();
    default: return;
  }
}

// Info ---------------------------------------------------------------------------------------

void MainWindowMenus::MInfo_Click(int index) {
  switch (index) {
    case 1: return adresseOeffnen(kHomepage);
    case 2: return hilfeOeffnen();
    case 6: return targets_.showAboutBox();
    case 9: return targets_.updateCheckWithReport();
    default: return;
  }
}

// The result of ProgrammStarten decides: true ends the method, false leads to a warning whose text
// receives the path of the page.
void MainWindowMenus::hilfeOeffnen() {
  const QString datei = window_.values().ProgrammPfad + QStringLiteral("/Data/Help/Index.html");
  if (targets_.ProgrammStarten(datei)) return;
  // Without a browser the desktop has nothing to show the page with: say so instead of nothing.
  window_.prompts().message(WindowPrompts::Icon::Warning, text(kHilfeTitel, 2),
                            SystemAPI::TextVorlage(templates_, text(kHilfeFehlt, 2), datei));
}

// Quick start and tray -----------------------------------------------------------------------

void MainWindowMenus::StarteMenu() {
  ProgramValues& values = window_.values();
  // Set before the call, because the screen opened next takes its mode from this value. Embedded,
  // it gets an empty name.
  values.DialogParameter = kQuickStartParameter;
  targets_.showDemoscreen(values.EmbeddedModus ? QString() : values.ProgrammName);
}

void MainWindowMenus::TrayBild_MouseMove(int /*button*/, int /*shift*/, int x, int /*y*/) {
  // Messages of the icon other than the double click, moves and single presses among them, end
  // here without effect.
  if (x != TraySymbol::kDoubleClick) return;
  targets_.removeTrayIcon();
  // Ends the minimized state first; raising and activating then apply to a window that is visible
  // again.
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
  window_.show();
}

// Helpers ------------------------------------------------------------------------------------

QString MainWindowMenus::text(int row, int column) const { return window_.values().texts.text(row, column); }

bool MainWindowMenus::check(int number) const { return isSet(window_.values().settings.EinstCheck, number); }

// A number beyond the end of the list is dropped without a word and the list does not grow: with
// 200 entries, number 200 changes nothing.
void MainWindowMenus::setCheck(int number, bool on) {
  QList<bool>& checks = window_.values().settings.EinstCheck;
  if (number < checks.size()) checks[number] = on;
}

}  // namespace korvian
