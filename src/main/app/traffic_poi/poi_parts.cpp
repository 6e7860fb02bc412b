/*
 * Makes the POI store on first use and lends it to the traffic window and to the modal management
 * window. The constructor only keeps references; whatever needs the store goes through speicher().
 * Opening the management window collects its services from the main window's values, the store and
 * the functions given to setFensterdienste, which therefore have to be set beforehand.
 */
#include "main/app/traffic_poi/poi_parts.h"

#include "main/shell/gps_values/clock_shift.h"
#include "main/navlink/program_settings/rcwin_category_dialog.h"
#include "main/poi/export/export_fragen.h"
#include "main/poi/export/export_starter.h"
#include "main/poi/window/poi_import_window.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"

#include "platform/session/program_start.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QApplication>
#include <QLabel>
#include <QtGlobal>

namespace korvian {

namespace {

constexpr int kPoiImportItem = 6;
constexpr int kPoiSettingsItem = 7;
constexpr int kDialogEinstellungen = 1;

QString menuCaption(GPSWindow& window, int index) {
  const QAction* item = window.menus().item(MenuArray::MPOI, index);
  return item != nullptr ? item->text() : QString();
}

}  // namespace

PoiParts::PoiParts(GPSWindow& window, const TemplateEnvironment& templates, MeldungsListe& meldungen,
                   const ClockShift& zeit, const GpsFix& fix, PoiMeldungsfenster& meldungsfenster)
    : window_(window),
      templates_(templates),
      meldungen_(meldungen),
      zeit_(zeit),
      fix_(fix),
      meldungsfenster_(meldungsfenster),
      prompts_(&window) {}

PoiParts::Speicher& PoiParts::speicher() {
  // Built once from the program folder of this moment and kept, so the first call must come after
  // the start-up has set that folder.
  if (!speicher_) {
    ProgramValues& values = window_.values();
    speicher_ = std::make_unique<Speicher>(PoiAnzeige::Dienste{values.ProgrammPfad, &templates_, &values.settings, this,
                                                               &zeit_, &meldungen_, &meldungsfenster_});
  }
  return *speicher_;
}

int PoiParts::gruppenZeile(const QString& schluessel) {
  constexpr std::size_t kSchluesselSpalte = 3;
  const std::vector<PoiGruppenZeile>& gruppen = anzeige().POIGruppen;
  for (std::size_t zeile = 0; zeile < gruppen.size(); ++zeile) {
    // The first match wins: a key found in the third row gives 2. A match in the first row gives
    // 0, the same as no match.
    if (gruppen[zeile][kSchluesselSpalte] == schluessel) return static_cast<int>(zeile);
  }
  return 0;
}

void PoiParts::Hinweis(const QString& text, int category, bool withSound, int seconds) {
  window_.Hinweis(text, category, withSound, seconds);
}

void PoiParts::importFensterZeigen() {
  ProgramValues& values = window_.values();
  PoiImportWindow::Dienste d;
  PoiImportDienste& i = d.importDienste;
  i.programmPfad = values.ProgrammPfad;
  i.templates = &templates_;
  i.settings = &values.settings;
  i.prompts = &prompts_;
  i.notices = this;
  i.converter = &converter_;
  i.clock = values.clock;
  i.pumpEvents = [] { QApplication::processEvents(); };
  // The message table is renewed first, then the traffic window's side if a function for it was
  // set.
  i.afterImport = [this] {
    POIAnzeige();
    if (fensterdienste_.nachImport) fensterdienste_.nachImport();
  };
  i.importTitel = menuCaption(window_, kPoiImportItem);
  d.anzeige = &anzeige();
  d.fix = &fix_;
  d.sprechen = fensterdienste_.sprechen;
  d.sound = fensterdienste_.sound;
  d.warnShow = fensterdienste_.warnShow;
  d.einstellungenTitel = menuCaption(window_, kPoiSettingsItem);
  // The prefix, the starter and the questions are locals handed over by address. They are declared
  // before the window and so outlive it, and exec() holds this function until it closes.
  const wine::WinePrefix prefix = wine::WinePrefix::ausEinstellungen();
  WinePoiExportStarter starter(prefix);
  WidgetPoiExportFragen fragen(&window_, [this, &values](const QString& gruppe) {
    // The dialog answers through DialogParameter. Cleared before, it yields 0 if the dialog sets
    // nothing; cleared after, the answer cannot be taken for a later window's parameter, such as
    // the 1 that selects the settings below.
    values.DialogParameter = 0;
    RCWinKategorieDialog kategorien(values, values.ProgrammPfad, &window_);
    kategorien.POIGroupTxt().setText(gruppe);
    kategorien.exec();
    const int nummer = values.DialogParameter.toInt();
    values.DialogParameter = 0;
    return nummer;
  });
  PoiExportDienste& e = d.exportDienste;
  e.programmName = values.ProgrammName;
  e.hinweis = [this](const QString& text, int category, bool withSound, int seconds) {
    window_.Hinweis(text, category, withSound, seconds);
  };
  e.prefix = &prefix;
  e.starter = &starter;
  e.fragen = &fragen;
  e.navigonOrdner = &values.NavigonPfad;
  e.mapfactorOrdner = &values.MapFactorPfad;
  // Asked at each call, so a type changed while the window is open is seen.
  e.naviTyp = [&values] { return values.NaviTyp; };
  e.naviStatus = &values.NaviStatus;
  e.naviSenden = fensterdienste_.naviSenden;
  e.webOeffnen = [](const QString& seite) { SystemAPI::ProgrammStarten(seite); };
  // Read before the window runs, as the category dialog overwrites the same value. Anything but 1,
  // also a value that is no number, opens the import.
  const auto modus = values.DialogParameter.toInt() == kDialogEinstellungen ? PoiImportWindow::Modus::Einstellungen
                                                                            : PoiImportWindow::Modus::Import;
  PoiImportWindow fenster(std::move(d), modus, &window_);
  fenster.exec();
}

}  // namespace korvian
