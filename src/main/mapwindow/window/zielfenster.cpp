/*
 * Runs the map window: it builds the search, track, map and further pages, follows the GPS
 * position, draws the map and switches between the set-up view and the full view. Handlers change
 * the switches in schalter_, and schalterAbgleichen and timerAbgleichen carry these over to the
 * boxes and the Qt timers. Drawing goes through zeichneUm, which hands the current state to the
 * compositor and shows the result. The constructor ends with laden, which restores the saved
 * state; entlade stores it and runs its work once.
 */
#include "main/mapwindow/window/zielfenster.h"

#include "common/run/debug_log.h"
#include "common/geo/distance.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/window/bild_knoepfe.h"
#include "main/mapwindow/window/fenster_anordnung.h"
#include "main/mapwindow/downloads/installierte_karten.h"
#include "main/mapwindow/picture_maps/kalibrier_verwaltung.h"
#include "main/mapwindow/downloads/karten_download_rahmen.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/koordinaten_text.h"
#include "main/mapwindow/view/maps_ini.h"
#include "main/mapwindow/search/staaten_liste.h"
#include "main/mapwindow/search/suchseite_anordnung.h"
#include "main/mapwindow/guidance/ziel_info.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/text_entry.h"
#include "main/shell/window_services/wrapped_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace korvian {
namespace {

// Timer_Start runs Starten_Click 13 seconds after loading, as if the button had been pressed,
// unless input on the set-up pages stops it first.
constexpr int kStartMs = 13000;
constexpr int kZurueckText = 177;
// While following, a size change asks for a redraw 10 ms later through the timer instead of
// drawing inside the resize.
constexpr int kNachGroesseMs = 10;
constexpr int kExternMs = 10000;  // a position shown from another window stays 10 s
constexpr int kPlainDrawing = 10;
constexpr int kHinweisSekunden = 120;
constexpr int kSchriftName = 5;
constexpr int kSchriftGroesse = 6;
constexpr int kHomeName = 112;
constexpr int kFavoritName = 116;
constexpr int kGarminBevorzugt = 118;
constexpr int kGarminKarte = 121;
constexpr int kGrosseSchrift = 9;  // above it the layer boxes keep size 9
constexpr int kTrackTabSchrift = 10;  // above it the track tab is captioned "Track"
// Bottom row, twips: left edge, width and height of each place, and the gap.
constexpr int kKnopfBreite = 1150;
constexpr int kBoxBreite = 1800;
constexpr int kKnopfHoehe = 330;
constexpr int kBoxHoehe = 315;  // the box row, 320 above the window's edge, ends within it
constexpr int kKnopfAbstand = 60;
constexpr int kRand = 50;
constexpr int kListenHoehe = 1200;  // twips

// Two controls of one row: the left one widens to its caption, the right one keeps its right
// edge and the gap and gives up the width, down to its own caption's.
void teileZeile(QWidget& links, QWidget& rechts) {
  // If the left control lacks 40 pixels and the right one can spare 25, the left grows by 25 and
  // the right starts 25 further on and is 25 narrower. The widths read here are the current ones,
  // so both controls must have been placed before.
  const int braucht = links.sizeHint().width() - links.width();
  if (braucht <= 0) return;
  const int luecke = rechts.x() - links.geometry().right() - 1;
  const int abgeben = std::min(braucht, rechts.width() - rechts.sizeHint().width());
  if (abgeben <= 0) return;
  links.resize(links.width() + abgeben, links.height());
  rechts.setGeometry(links.geometry().right() + 1 + luecke, rechts.y(), rechts.width() - abgeben, rechts.height());
}

QString ohneUndZeichen(QString text) { return text.remove(QLatin1Char('&')); }

// A language text, or the design caption while the language file has none.
QString oder(const QString& text, const QString& entwurf) { return text.isEmpty() ? entwurf : text; }

int pixel(int twips) { return qRound(twipsToPixels(twips)); }
QRect pixel(const QRect& twips) {
  return QRect(pixel(twips.x()), pixel(twips.y()), pixel(twips.width()), pixel(twips.height()));
}

}  // namespace

Zielfenster::Zielfenster(ProgramValues& werte, const GpsFix& fix, NoticeSink& notices,
                         const DebugLog& log, const ZielfensterNachbarn& nachbarn, QDBusConnection bus,
                         bool ausMenu, const QRect& hauptPlatz, QWidget* parent)
    : QWidget(parent),
      werte_(werte),
      fix_(fix),
      haupt_(nachbarn.haupt),
      prompts_(nachbarn.track.prompts),
      notices_(notices),
      log_(log),
      kartenbild_(QDir(werte.ProgrammPfad).filePath(QStringLiteral("Maps"))),
      orteDatenbank_({werte.ProgrammPfad, orteDatenbankPasswort(), &notices, nullptr}),
      suchDatenbanken_(werte.ProgrammPfad, orteDatenbank_),
      server_(std::move(bus), notices),
      kompositor_(ansicht_, wahl_, kartenbild_, ebenen_, server_, log),
      folge_(ansicht_, schalter_, werte.NaviStatus, *this),
      vorlagen_(werte, fix) {
  ebenen_.setze(EbenenPlatz::Orte, &orteEbene_);
  verkehr_ = std::make_unique<VerkehrsEbenen>(log);
  verkehr_->einsetzen(ebenen_);
  baueSteuerelemente(nachbarn.track, notices, log);
  baueTastatur();
  verbindeMaus();
  verbindeBefehle();
  baueVerwaltung(nachbarn.transfers);
  // These callbacks let the vector maps steer the window's timers, drawing and search. They
  // capture this, so they may be called only while the window exists.
  VektorFensterDienste d;
  d.mausAktiv = [this] { return maus_->maus().zustand() != Mauszustand::Ruhe; };
  d.kartenScrollen = [this] { return SKarte->isChecked(); };
  d.starteShowMap = [this] {
    schalter_.Timer_ShowMap.an = true;
    timerAbgleichen();
  };
  d.showMapNeuStarten = [this](int ms) {
    schalter_.Timer_ShowMap.starte(ms);
    timerAbgleichen();
  };
  d.zeichneKarte = [this] { zeichneUmMitte(); };
  d.startTimerStoppen = [this] { Timer_Start.stop(); };
  d.sucheWartet = [this] { return suche_.wartetAufGarmin(); };
  d.starteSuche = [this] { Timer_Suche.start(); };
  d.statesNeuLaden = [this] { LoadOSMStates(); };
  d.setzeGarminStatus = [this](const QString& status) { folge_.GarminStatus = status; };
  d.garminNeuLaden = [this] {
    const bool geladen = server_.ladeGarmin(serverEinstellung());
    // Loading is followed by switching the server events on again, whether it succeeded or not;
    // the caller still gets the result of the loading.
    EventsONOFF(true);
    return geladen;
  };
  vektor_ = std::make_unique<VektorKarten>(werte_, fix_, ansicht_, kompositor_, server_, notices, log, std::move(d));
  vektor_->einsetzen(ebenen_);
  vektor_->setzePoiFilter([this](int poiId) { return poiFilter_->icon(poiId); });
  vektor_->beobachte(*ComboGarmin);
  connect(ComboGarmin, &QComboBox::activated, this, [this] { vektor_->garminKarteWaehlen(ComboGarmin->currentText()); });
  verbindeSuche();
  baueFuehrung(nachbarn.fuehrung);
  // Loading stays last because it captions, fills and lays out parts the earlier steps have to
  // provide, among them vektor_, maus_ and tastatur_.
  laden(ausMenu, hauptPlatz);
}

Zielfenster::~Zielfenster() {
  // A window destroyed without having been closed still stops its timers and saves its state here;
  // after a normal unload there is nothing left to do.
  if (!entladen_) entlade();
}

QString Zielfenster::text(int zeile) const { return werte_.texts.text(zeile, kTextColumn); }

// The full view's way back to the search pages: "Zurück" (the menu caption 177), never the
// recording menu's "Stop".
QString Zielfenster::zurueckText() const {
  const QString zurueck = werte_.texts.text(kZurueckText, kMenuCaptionColumn);
  return zurueck.isEmpty() ? QStringLiteral("Zur\u00FCck") : zurueck;
}

QString Zielfenster::startText() const {
  const QString start = werte_.texts.text(52, kMenuCaptionColumn);
  return start.isEmpty() ? QStringLiteral("Start") : start;
}

// Opened from the touch menu the button leads back to it (text 81).
QString Zielfenster::schliessenText() const {
  // The tag is set in laden when the window is opened from the menu and is empty otherwise.
  if (!tag_.isEmpty()) return text(81);
  const QString schliessen = werte_.texts.ButtonTexte[4];
  return schliessen.isEmpty() ? QStringLiteral("Schliessen") : schliessen;
}

QString Zielfenster::zoomNormalText() const {
  return schalter_.ZoomNormalTag.isEmpty() ? QStringLiteral("Standard") : werte_.texts.ButtonTexte[33];
}

void Zielfenster::baueSteuerelemente(const TrackNachbarn& nachbarn, NoticeSink& notices,
                                     const DebugLog& log) {
  MapPic = new KartenFeld(this);
  SSTab = new QTabWidget(this);
  SSTab->setObjectName(QStringLiteral("SSTab"));
  // The search page scrolls down where the tab control is lower than its parts; its parts take
  // its width, narrowed by the scroll bar (legeSuchseiteAn, again on each change of its size).
  auto* suchRollbar = new QScrollArea;
  suchRollbar->setWidgetResizable(true);
  suchRollbar->setFrameShape(QFrame::NoFrame);
  suchRollbar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  suchRollbar->setWidget(baueSuchseite());
  suchSeite_->installEventFilter(this);
  SSTab->addTab(suchRollbar, QStringLiteral("Ziel"));
  trackSeite_ = new TrackSeite(werte_, *this, nachbarn, notices, vorlagen_);
  SSTab->addTab(trackSeite_, QStringLiteral("Track"));
  kartenSeite_ = new KartenbildSeite(ansicht_, kartenbild_.mapsFolder(), werte_.settings, notices, *this);
  // The map page scrolls down where its frames are higher than the tab control; they take its
  // width, narrowed by the scroll bar, and their long texts wrap (installed maps, import row).
  auto* kartenRollbar = new QScrollArea;
  kartenRollbar->setWidgetResizable(true);
  kartenRollbar->setFrameShape(QFrame::NoFrame);
  kartenRollbar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  kartenRollbar->setWidget(kartenSeite_);
  SSTab->addTab(kartenRollbar, QStringLiteral("Karte"));
  auto* installiert = new QGroupBox(QStringLiteral("Installed Vector Maps"));
  MapOSMListBox = new QListWidget;
  MapOSMListBox->setObjectName(QStringLiteral("MapOSMListBox"));
  MapOSMListBox->setSortingEnabled(true);
  wrapListEntries(*MapOSMListBox);
  // Both lists keep a few rows when the page scrolls.
  MapOSMListBox->setMinimumHeight(pixel(kListenHoehe));
  kartenSeite_->MapListBox->setMinimumHeight(pixel(kListenHoehe));
  (new QVBoxLayout(installiert))->addWidget(MapOSMListBox);
  kartenSeite_->layout()->addWidget(installiert);
  bauePoiSeite();
  // The picture store reports back through these two callbacks, so the map page shows a picture's
  // size and the map list as soon as they are known.
  kartenbild_.geladen = [this](int index, int breite, int hoehe) { kartenSeite_->zeigeBild(index, breite, hoehe); };
  kartenbild_.listeGelesen = [this] { kartenSeite_->listeAbgleichen(); };
  liveTrack_ = std::make_unique<LiveTrackEbene>(trackSeite_->auswahl(), werte_.TrackObjekt, fix_, log);
  gespeicherterTrack_ = std::make_unique<GespeicherteTrackEbene>(
      trackSeite_->auswahl(), trackSeite_->TrackDaten(), werte_.TrackObjekt, *werte_.clock);
  gespeicherterTrack_->info = [this](const TrackInfoWerte& w) { trackSeite_->zeigeTrackInfo(w); };
  ebenen_.setze(EbenenPlatz::Track, liveTrack_.get());
  ebenen_.setze(EbenenPlatz::TrackMore, gespeicherterTrack_.get());

  ZoomOutKnopf = new QPushButton(QStringLiteral("Zoom -"), this);
  ZoomNormalKnopf = new QPushButton(QStringLiteral("Standard"), this);
  ZoomInKnopf = new QPushButton(QStringLiteral("Zoom +"), this);
  Schliessen = new QPushButton(QStringLiteral("Schliessen"), this);
  Starten = new QPushButton(QStringLiteral("Start"), this);
  SKarte = new QCheckBox(QStringLiteral("Karte scrollen"), this);
  ZoomAuto = new QCheckBox(QStringLiteral("Autozoom"), this);
  SDrehen = new QCheckBox(QStringLiteral("drehen"), this);
  const std::pair<QWidget*, const char*> namen[] = {
      {Schliessen, "Schliessen"}, {Starten, "Starten"}, {SKarte, "SKarte"}, {ZoomAuto, "ZoomAuto"}, {SDrehen, "SDrehen"}};
  for (const auto& [steuer, name] : namen) steuer->setObjectName(QLatin1String(name));
  MapPic->installEventFilter(this);

  // Both timers fire once per start. The redraw timer goes on because followTick ends with
  // timerAbgleichen, which starts it again while its switch is on.
  Timer_ShowMap.setSingleShot(true);
  Timer_Start.setSingleShot(true);
  connect(&Timer_ShowMap, &QTimer::timeout, this, &Zielfenster::followTick);
  connect(&Timer_Fokus, &QTimer::timeout, this, [this] {
    TimerFokusTick(schalter_);
    schalterAbgleichen();
  });
  connect(&Timer_Zoom, &QTimer::timeout, this, [this] {
    TimerZoomTick(schalter_);
    schalterAbgleichen();
  });
  connect(&Timer_Start, &QTimer::timeout, this, &Zielfenster::Starten_Click);
  connect(SSTab, &QTabWidget::tabBarClicked, this, [this] {
    Timer_Start.stop();
    // With the keyboard hidden the layout has to run again, since the keyboard had taken height
    // from the map.
    if (!tastatur_->sichtbar()) return;
    tastatur_->verbergen();
    Form_Resize();
  });
  connect(&server_, &KartenServer::WorkEnde, this, [this](quint8 ergebnis, const QString& text) {
    ereignisFolge_.behandle([this, ergebnis, text] {
      // The window's own parts and the optional listener get the result before the server is
      // released, so they can still ask it while they handle its last message.
      osmEreignis(ergebnis, text);
      befehle_->WorkEnde(ergebnis, text);
      strassenSucheWeiter(ergebnis);
      if (ereignisse_ != nullptr) ereignisse_->WorkEnde(ergebnis, text);
      constexpr quint8 kServerEndet = 8;
      if (ergebnis == kServerEndet) {
        EventsONOFF(false);
        server_.osmFreigeben();
      }
    });
  });
  // A map server that ends under a running import ends it as failed: its end never comes.
  connect(&server_, &KartenServer::osmVerloren, this, [this] {
    constexpr quint8 kImportEnde = 2;
    ereignisFolge_.behandle([this] { befehle_->WorkEnde(kImportEnde, QString()); });
  });
  connect(&server_, &KartenServer::GarminEvent, this, [this](quint8 ergebnis, const QString& text) {
    ereignisFolge_.behandle([this, ergebnis, text] {
      vektor_->GarminEvent(ergebnis, text);
      if (ereignisse_ != nullptr) ereignisse_->GarminEvent(ergebnis, text);
    });
  });
  // The zoom functions change the view and the switches and return what has to follow; nachZoom
  // then redraws or leaves it to the timers.
  connect(ZoomInKnopf, &QPushButton::clicked, this, [this] { nachZoom(ZoomIn(ansicht_, schalter_)); });
  connect(ZoomOutKnopf, &QPushButton::clicked, this, [this] { nachZoom(ZoomOut(ansicht_, schalter_)); });
  connect(ZoomNormalKnopf, &QPushButton::clicked, this,
          [this] { nachZoom(ZoomNormal(ansicht_, schalter_)); });
  connect(Starten, &QPushButton::clicked, this, &Zielfenster::Starten_Click);
  connect(Schliessen, &QPushButton::clicked, this, &QWidget::close);
  const std::pair<QCheckBox*, FolgeBox> boxen[] = {
      {SKarte, FolgeBox::SKarte}, {ZoomAuto, FolgeBox::ZoomAuto}, {SDrehen, FolgeBox::SDrehen}};
  for (const auto& [box, folgeBox] : boxen) {
    // The clicked signal comes from the user and not from setChecked, so schalterAbgleichen can
    // set the boxes without calling this handler again.
    connect(box, &QCheckBox::clicked, this, [this, art = folgeBox](bool an) {
      folgeBoxGeklickt(schalter_, art, an);
      schalterAbgleichen();
    });
  }
}

QWidget* Zielfenster::baueSuchseite() {
  // The parts are placed by the Resize rules (legeSuchseiteAn).
  auto* suche = new QWidget;
  suchSeite_ = suche;
  LabelSuche = new QLabel(QStringLiteral("Ort"), suche);
  LabelSuche2 = new QLabel(QStringLiteral("Strasse"), suche);
  LabelNr = new QLabel(QStringLiteral("Nr."), suche);
  SuchState = new QComboBox(suche);
  SuchBox = new QComboBox(suche);
  SuchBox->setEditable(true);
  SuchStr = new QComboBox(suche);
  SuchStr->setEditable(true);
  Suchergebnis = new QListWidget(suche);
  Suchergebnis2 = new QListWidget(suche);
  SuchNr = new QListWidget(suche);
  Koordinaten = new QGroupBox(suche);
  LatLabel = new QLabel(QStringLiteral("Breite"));
  LonLabel = new QLabel(QStringLiteral("L\u00E4nge"));
  ZKBLat = new QLineEdit;
  ZKLLon = new QLineEdit;
  Navigation = new QPushButton(QStringLiteral("Navigation"), suche);
  Home = new QPushButton(QStringLiteral("Home"), suche);
  Favorit = new QPushButton(QStringLiteral("Favorit"), suche);
  CheckMaut = new QCheckBox(QStringLiteral("Mautstrassen vermeiden"), suche);
  ComboGarmin = new QComboBox(suche);
  const std::pair<QWidget*, const char*> namen[] = {
      {SuchState, "SuchState"}, {SuchBox, "SuchBox"},       {SuchStr, "SuchStr"},         {Suchergebnis, "Suchergebnis"},
      {Suchergebnis2, "Suchergebnis2"}, {SuchNr, "SuchNr"}, {LabelNr, "LabelNr"},         {Navigation, "Navigation"},
      {Home, "Home"},           {Favorit, "Favorit"},       {CheckMaut, "CheckMaut"},     {ComboGarmin, "ComboGarmin"},
      {ZKBLat, "ZKBLat"},       {ZKLLon, "ZKLLon"},         {Koordinaten, "ZFrame1"}};
  for (const auto& [steuer, name] : namen) steuer->setObjectName(QLatin1String(name));
  auto* koordinaten = new QGridLayout(Koordinaten);
  koordinaten->addWidget(LatLabel, 0, 0);
  koordinaten->addWidget(ZKBLat, 0, 1);
  koordinaten->addWidget(LonLabel, 1, 0);
  koordinaten->addWidget(ZKLLon, 1, 1);
  for (QLineEdit* box : {ZKBLat, ZKLLon}) {
    box->installEventFilter(this);
    // textEdited is sent for typing but not for setText, so coordinates written by the window
    // itself are not read back as input.
    connect(box, &QLineEdit::textEdited, this, &Zielfenster::koordinatenGetippt);
  }
  return suche;
}

void Zielfenster::legeSuchseiteAn(int tabHoehe) {
  // The coordinates' frame keeps the height its title and boxes ask for.
  const int koordinatenMindestens = qRound(pixelsToTwips(Koordinaten->minimumSizeHint().height()));
  const int seitenBreite = qRound(pixelsToTwips(suchSeite_->width()));
  // The rules work in twips on the tab's height and the page's width, and pixel turns each place
  // into pixels when it is set.
  const SuchseitenAnordnung a = ordneSuchseiteAn(tabHoehe, seitenBreite, koordinatenMindestens);
  const std::pair<QWidget*, QRect> plaetze[] = {
      {SuchState, a.SuchState},       {LabelSuche, a.LabelSuche},   {SuchBox, a.SuchBox},
      {Suchergebnis, a.Suchergebnis}, {LabelSuche2, a.LabelSuche2}, {SuchStr, a.SuchStr},
      {Suchergebnis2, a.Suchergebnis2}, {LabelNr, a.LabelNr},       {SuchNr, a.SuchNr},
      {Navigation, a.Navigation},     {Home, a.Home},               {Favorit, a.Favorit},
      {CheckMaut, a.CheckMaut},       {Koordinaten, a.Koordinaten}, {ComboGarmin, a.ComboGarmin}};
  for (const auto& [steuer, platz] : plaetze) steuer->setGeometry(pixel(platz));
  // This follows the placing above because it compares the widths just set with what the captions
  // need.
  teileZeile(*Navigation, *Home);
  teileZeile(*CheckMaut, *Favorit);
  for (QWidget* w : std::initializer_list<QWidget*>{Favorit, CheckMaut, Koordinaten}) w->setVisible(a.favoritZeile);
  // The minimum height makes the surrounding scroll area scroll once the tab is lower than the
  // parts.
  suchSeite_->setMinimumHeight(pixel(a.hoehe));
}

void Zielfenster::setzeSchriften() {
  const QString name = werte_.settings.EinstWerte[1].value(kSchriftName);
  // A missing or non-numeric size reads as 0 and leaves the window's point size as it is; an empty
  // name does the same for the family.
  const int groesse = werte_.settings.EinstWerte[1].value(kSchriftGroesse).toInt();
  QFont schrift = font();
  if (!name.isEmpty()) schrift.setFamily(name);
  if (groesse > 0) schrift.setPointSize(groesse);
  setFont(schrift);
  QFont tabSchrift = schrift;
  tabSchrift.setPointSize(schrift.pointSize() + 1);
  SSTab->tabBar()->setFont(tabSchrift);
  if (groesse > kGrosseSchrift) {
    // A font set on a child takes precedence over the one inherited from the window, so these
    // boxes stay at size 9 while the rest grows.
    QFont klein = schrift;
    klein.setPointSize(kGrosseSchrift);
    for (int i = 1; i <= 4; ++i) kartenSeite_->CheckShow[i]->setFont(klein);
    for (QWidget* option : std::initializer_list<QWidget*>{downloadRahmen_->OptionOSMData, downloadRahmen_->OptionOSM,
                                                          downloadRahmen_->OptionMapC}) {
      option->setFont(klein);
    }
  }
}

void Zielfenster::beschrifte() {
  const LanguageTexts& t = werte_.texts;
  // An empty language text is skipped, so the control keeps the caption it has instead of going
  // blank.
  const auto setze = [](auto* steuer, const QString& text) {
    if (!text.isEmpty()) steuer->setText(text);
  };
  // The suffix is added only to an existing text; otherwise an empty entry would make the caption
  // just " (Beta)".
  setze(Navigation, t.ButtonTexte[31].isEmpty() ? QString() : t.ButtonTexte[31] + QStringLiteral(" (Beta)"));
  setze(SKarte, text(96));
  setze(SDrehen, text(89));
  setze(ZoomAuto, text(97));
  setze(Starten, t.text(52, kMenuCaptionColumn));
  setze(ZoomNormalKnopf, t.ButtonTexte[29]);
  // Button number and text number need not agree: button 23 takes text 1. Both buttons must exist
  // by now, because findChild returns null for an unknown name and setze uses the pointer.
  for (const auto& [index, text] : {std::pair{21, t.ButtonTexte[21]}, std::pair{23, t.ButtonTexte[1]}}) {
    setze(findChild<QPushButton*>(QStringLiteral("CButton%1").arg(index)), text);
  }
  maus_->beschrifte(t.ButtonTexte[10], t.ButtonTexte[9]);
  setze(LabelSuche, labelSucheText());
  setze(LabelSuche2, text(193));
  setze(LabelNr, text(199));
  setze(CheckMaut, text(82));
  Koordinaten->setTitle(oder(text(23), QStringLiteral("Koordinaten")));
  setze(LatLabel, text(56));
  setze(LonLabel, text(57));
  SSTab->setTabText(0, oder(text(77), SSTab->tabText(0)));
  SSTab->setTabText(2, oder(ohneUndZeichen(haupt_.kartenMenu()), SSTab->tabText(2)));
  trackSeite_->beschrifte();
  Home->setToolTip(werte_.settings.EinstWerte[1].value(kHomeName));
  Favorit->setToolTip(werte_.settings.EinstWerte[1].value(kFavoritName));
  if (t.SprachName == QLatin1String("german")) Navigation->setToolTip(QStringLiteral("Nicht mit Garmin-Karten"));
}

void Zielfenster::ladeTrackSeite(NoticeSink& notices) {
  // With any other status the track page is hidden, and its list is not read.
  if (werte_.TrackStatus != 1) {
    SSTab->setTabVisible(1, false);
    return;
  }
  if (werte_.settings.EinstWerte[1].value(kSchriftGroesse).toInt() > kTrackTabSchrift) {
    SSTab->setTabText(1, QStringLiteral("Track"));
  }
  const QString fehler = trackSeite_->TrackDaten().LastError();
  if (!fehler.isEmpty()) notices.Hinweis(fehler, 3, true, kHinweisSekunden);
  trackSeite_->InitTrackList();
}

void Zielfenster::laden(bool ausMenu, const QRect& hauptPlatz) {
  // The close button stays disabled until the last line of this method, so a click on it cannot
  // start unloading while the parts are being filled.
  Schliessen->setEnabled(false);
  // The view goes back to its defaults first; the start zoom and the field size are written into
  // it further down and would be lost if the reset came later.
  ansicht_ = KartenAnsicht{};
  setzeSchriften();
  MapPic->zeigeText(text(130));
  if (!ausMenu) {
    setGeometry(ladeFensterPlatz(QRect(100, 100, 650, 529)));
    tag_.clear();
  } else {
    // The tag changes the close button's caption, and it keeps entlade from saving the main
    // window's place as this window's own.
    tag_ = QStringLiteral("Menu");
    setGeometry(hauptPlatz);
  }
  Schliessen->setText(schliessenText());
  kartenSeite_->MapsLesen(werte_.GrafikModus == kPlainDrawing);
  // Picture buttons, as on the system class that always has them.
  ShowButtons(*this);
  const StartZoom zoom = ladeStartZoom(werte_.settings);
  ansicht_.ZoomStufe = zoom.ZoomStufe;
  ansicht_.ZoomWert = zoom.ZoomWert;
  kartenSeite_->setzeSymbolGroesse(ladeSymbolGroesse(werte_.settings));
  beschrifte();
  setWindowTitle(werte_.EmbeddedModus ? werte_.ProgrammName : text(78));
  ladeTrackSeite(notices_);
  ladePoiSeite();

  const KartenServerEinstellung e = serverEinstellung();
  vektor_->MapsGarminLesen(*ComboGarmin);
  server_.ladeGarmin(e);
  if (!server_.ladeOSM(e)) {
    // Without the map server the three buttons are switched off, while the rest of the window goes
    // on loading.
    for (QPushButton* b : {Navigation, Home, Favorit}) b->setEnabled(false);
  }
  EventsONOFF(true);
  LoadOSMStates();
  OSMMapsRead();

  const Suchverlauf verlauf = ladeSuchverlauf();
  // The saved index refers to the list of an earlier session, which may have been longer. It is
  // applied only if it fits the list that LoadOSMStates has just filled.
  if (verlauf.State >= 0 && verlauf.State < SuchState->count()) SuchState->setCurrentIndex(verlauf.State);
  SuchBox->addItems(verlauf.Search);
  SuchStr->addItems(verlauf.SearchStr);
  if (verlauf.State >= 0 && verlauf.State < SuchState->count()) beschrifteLabelSuche({194, 195});

  SKarte->setChecked(schalter_.SKarte);
  ZoomAuto->setChecked(schalter_.ZoomAuto);
  // The countdown to the full view starts here and is stopped again below if the window already
  // opens in the full view.
  Timer_Start.start(kStartMs);
  schalter_.Vollansicht = werte_.Vollansicht;
  if (werte_.Vollansicht) {
    Timer_Start.stop();
    // Reopened in the full view, the window takes up following at once and shows the destination
    // text of the running navigation. Otherwise the destination starts at the current GPS
    // position.
    schalter_.Timer_ShowMap.an = true;
    SSTab->hide();
    Starten->setText(zurueckText());
    kompositor_.lage.ZielText = werte_.NaviStatus.ZielText;
  } else {
    werte_.ZielPunkt.Laenge = static_cast<float>(fix_.Laenge);
    werte_.ZielPunkt.Breite = fix_.Breite;
  }
  // The layout comes before the map choice, so that ansicht_ holds the size of the map field when
  // SelectMap works with it.
  Form_Resize();
  wahl_.SelectMap(ansicht_, static_cast<float>(fix_.Laenge), static_cast<float>(fix_.Breite), false, false);
  timerAbgleichen();
  Schliessen->setEnabled(true);
}

KartenServerEinstellung Zielfenster::serverEinstellung() const {
  KartenServerEinstellung e;
  e.programmOrdner = werte_.ProgrammPfad;
  e.ProgrammName = werte_.ProgrammName;
  // The first two letters are the language: "de_DE" becomes "de".
  e.ImportLang = QLocale::system().name().left(2);
  e.SprachName = werte_.texts.SprachName;
  e.DebugModus = werte_.DebugModus;
  e.SystemMode = werte_.SystemMode;
  e.garminKarte = werte_.settings.EinstWerte[1].value(kGarminKarte);
  return e;
}

void Zielfenster::LoadOSMStates() {
  StaatenQuelle quelle = staatenQuelle(werte_.ProgrammPfad, werte_.settings.EinstWerte[1].value(kGarminKarte),
                                       werte_.settings.EinstCheck.value(kGarminBevorzugt));
  const QList<Staat> staaten = leseStaaten(quelle, werte_.texts.german(), log_);
  // When no states are found the box keeps its entries and the source's tag is emptied, so the
  // compositor and the searches below are told of no source.
  if (!staaten.isEmpty()) {
    SuchState->clear();
    for (const Staat& staat : staaten) SuchState->addItem(staat.name, staat.id);
    // The entry for all regions is added last and without an id. beschrifteNeu recognises it by
    // the missing id, so a further entry after it would break the renaming.
    SuchState->addItem(alleStaatenText());
    SuchState->setCurrentIndex(SuchState->count() - 1);
  } else {
    quelle.tag.clear();
  }
  // The same source goes to the drawing, the search databases and the search itself; changing it
  // in one place alone would let them work on different maps.
  kompositor_.lage.quelleTag = quelle.tag;
  suchDatenbanken_.setzeOrtsQuelle(quelle);
  suchDatenbanken_.setzeDeutsch(werte_.texts.german());
  suche_.ortsQuelle = quelle.tag;
}

void Zielfenster::OSMMapsRead() {
  MapOSMListBox->clear();
  const QStringList karten = installierteKarten(QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Maps/OSM")));
  MapOSMListBox->addItems(karten);
  if (karten.isEmpty()) {
    for (QPushButton* b : {Navigation, Home, Favorit}) b->setEnabled(false);
    // This line stands in for a map name. beschrifteNeu finds it again as the single entry while
    // Navigation is disabled and no map is installed.
    MapOSMListBox->addItem(keineInstalliertenKarten(werte_.texts.german(), werte_.clock->now().date().year()));
  }
  if (werte_.DebugModus) {
    log_.DebugAusgabe(QString(), QStringLiteral("Maps OSM Read (Error: 0) - Anzahl: %1").arg(MapOSMListBox->count()));
  }
}

void Zielfenster::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void Zielfenster::Form_Resize() {
  // The layout is computed in twips from the inner size and turned into pixels on placing. Besides
  // real size changes, a switch of view or hiding the keyboard also calls this method.
  const QSize innen(qRound(pixelsToTwips(width())), qRound(pixelsToTwips(height())));
  const FensterAnordnung a = ordneFensterAn(innen, isMinimized(), schalter_.Vollansicht);
  if (!a.anordnen) return;
  // On a visible window this resize can enter the method again through resizeEvent before the
  // lines below run.
  if (a.breiteMindestens > 0) resize(pixel(a.breiteMindestens), height());
  MapPic->setGeometry(pixel(a.karte));
  SSTab->setGeometry(pixel(a.tabs));
  legeSuchseiteAn(a.tabs.height());
  for (int index : {18, 19, 27}) trackSeite_->findChild<QPushButton*>(QStringLiteral("CButton%1").arg(index))->setVisible(a.trackKnoepfe);
  // The keyboard belongs to the set-up view; the full view has the whole window for the map.
  if (tastatur_->sichtbar()) {
    if (schalter_.Vollansicht) {
      tastatur_->verbergen();
    } else {
      // The empty name keeps the edited field. This has to come after the map's geometry is set,
      // since the keyboard shrinks the map again, and before nachGroesse reads the map's final
      // size.
      tastatur_->ShowTouchPad(QString());
    }
  }
  legeKnopfZeileAn(a);
  // The layout is kept so that new captions or a changed page width can place the parts again
  // without computing it anew.
  anordnung_ = a;
  nachGroesse();
}

void Zielfenster::legeKnopfZeileAn(const FensterAnordnung& a) {
  // The row is filled from the left: with designed widths the first button starts at 50 and the
  // second at 50 + 1150 + 60 = 1260 twips.
  int links = kRand;
  for (QWidget* w : std::initializer_list<QWidget*>{ZoomOutKnopf, ZoomNormalKnopf, ZoomInKnopf, Schliessen, Starten}) {
    // A caption of two lines (map-management mode) takes the height of the hidden box row too.
    const bool zweiZeilen = w == Starten && Starten->text().contains(QLatin1Char('\n'));
    // A caption wider than the designed button widens it, and the row moves on by as much.
    const int breite = std::max(kKnopfBreite, qRound(pixelsToTwips(w->sizeHint().width())));
    w->setGeometry(pixel(QRect(links, a.knopfZeile, breite, zweiZeilen ? 2 * kKnopfHoehe : kKnopfHoehe)));
    links += breite + kKnopfAbstand;
  }
  // The box follows the last button, so a widened caption pushes it to the right as well.
  SKarte->setGeometry(pixel(QRect(links, a.knopfZeile, kBoxBreite, kKnopfHoehe)));
  SDrehen->setGeometry(pixel(QRect(kRand, a.boxZeile, kBoxBreite, kBoxHoehe)));
  ZoomAuto->setGeometry(pixel(QRect(kRand + kBoxBreite + kKnopfAbstand, a.boxZeile, kBoxBreite, kBoxHoehe)));
}

void Zielfenster::legeBeschriftungenAn() {
  // Before the first layout there are no places to work from.
  if (!anordnung_) return;
  legeSuchseiteAn(anordnung_->tabs.height());
  legeKnopfZeileAn(*anordnung_);
}

void Zielfenster::nachGroesse() {
  // The view calculates in pixels of the map field, so its size is taken over even when nothing is
  // drawn below.
  ansicht_.FeldBreite = static_cast<float>(MapPic->width());
  ansicht_.FeldHoehe = static_cast<float>(MapPic->height());
  // Nothing is redrawn before a map is chosen, once unloading has begun, or during calibration.
  if (ansicht_.AktKarte <= 0 || entladen_ || MapKalib()) return;
  if (schalter_.SKarte) {
    schalter_.Timer_ShowMap.starte(kNachGroesseMs);
    timerAbgleichen();
  } else {
    zeichneUmMitte();
  }
}

void Zielfenster::zeichneUm(double lon, double lat, bool letMap, bool info) {
  // The compositor keeps its own copy of the state it draws from. It is refreshed here before each
  // drawing, so changes to the switches, the destination or the course show with the next call.
  KompositorLage& lage = kompositor_.lage;
  lage.Zeichenmodus = werte_.GrafikModus;
  lage.Vollansicht = schalter_.Vollansicht;
  lage.SKarte = schalter_.SKarte;
  lage.trackAktiv = werte_.TrackStatus == 1;
  lage.kurs = fix_.Richtung;
  lage.zielLon = werte_.ZielPunkt.Laenge;
  lage.zielLat = static_cast<float>(werte_.ZielPunkt.Breite.toDouble());
  trackSeite_->auswahl().schriftName = MapPic->font().family();
  verkehr_->vorZeichnen({werte_.GrafikModus, werte_.SystemMode, MapPic->font().family()}, lage);
  // The vector maps get a call before and after the composing, and the finished picture reaches
  // the screen after the second one.
  vektor_->vorZeichnen();
  kompositor_.ShowKarte(static_cast<float>(lon), static_cast<float>(lat), letMap, info);
  vektor_->nachZeichnen();
  MapPic->zeige(kompositor_.fensterBild());
}

void Zielfenster::zeichneUmMitte() {
  // The middle of the view is held in 1/100000 degree, while zeichneUm takes degrees.
  zeichneUm(ansicht_.SichtBox.mitte.lon / 100000, ansicht_.SichtBox.mitte.lat / 100000, false, true);
}

void Zielfenster::zeigeZielKoordinaten(double lon, double lat) {
  const QLocale c = QLocale::c();
  // The number is first written with six decimals and a point, whatever the system's locale, and
  // MakeCoordinates then gives it the format chosen in the options.
  ZKBLat->setText(MakeCoordinates(c.toString(lat, 'f', 6), false, werte_.settings, werte_.texts));
  ZKLLon->setText(MakeCoordinates(c.toString(lon, 'f', 6), true, werte_.settings, werte_.texts));
}

void Zielfenster::ShowDaten(double lon, double lat) {
  zeigeZielKoordinaten(werte_.ZielPunkt.Laenge, werte_.ZielPunkt.Breite.toDouble());
  // Without positions the remaining distance and the arrival are not current.
  zielInfo_ = haupt_.positionKommt() ? RoutenInfoText(vorlagen_, werte_.NaviStatus, vorlagen_.now().time()) : QString();
  const std::optional<QDateTime> start = vorlagen_.drivingStart();
  // A start later than the current time counts as 0 minutes instead of a negative duration; 95
  // minutes are shown as 01:35.
  const qint64 minuten = start ? std::max<qint64>(0, start->secsTo(vorlagen_.now()) / 60) : 0;
  fahrtInfo_ = Format(vorlagen_.tripValues().kmTotal, QStringLiteral("0.00")) + QStringLiteral(" km - ") +
               QStringLiteral("%1:%2").arg(minuten / 60, 2, 10, QLatin1Char('0')).arg(minuten % 60, 2, 10, QLatin1Char('0')) +
               QStringLiteral(" h");
  // With true SelectZoom turns a zoom value into its step, with false a step into its value.
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(ansicht_.ZoomWert, true));
  if (schalter_.SKarte) zeichneUm(lon, lat, false, true);
}

QString Zielfenster::osmServerStatus() const {
  return server_.OSMOK() ? server_.osm()->StatusTxt() : QString();
}

void Zielfenster::followTick() {
  // In embedded mode the title stays the program name that laden has set.
  if (!werte_.EmbeddedModus) {
    setWindowTitle(text(78) + QStringLiteral(" / ") +
                   (fix_.Geschwindigkeit == 0 ? haupt_.gpsStatus() : haupt_.geschwindigkeit()));
  }
  folge_.tick(fix_, werte_.SystemMode);
  // The way points of the chosen day stay warning points: reloaded every three minutes.
  const QTime jetzt = werte_.clock->now().time();
  // The seconds within the hour are tested: 12:06:00 gives 360 and reloads, 12:07:00 gives 420 and
  // does not.
  if ((jetzt.minute() * 60 + jetzt.second()) % 180 == 0 && trackSeite_->wegpunkte() > 0) {
    trackSeite_->LoadWPasPOI();
  }
  // The redraw timer is single-shot and has just run out, so this call starts the next round if
  // following is still on.
  timerAbgleichen();
}

void Zielfenster::ShowFromExtern(double x, double y, const QString& zText, bool setKoord) {
  if (setKoord) zeigeZielKoordinaten(x, y);
  // The text is saved before it may be replaced, because the full view gets it back after the
  // drawing.
  const QString alterZielText = kompositor_.lage.ZielText;
  if (!zText.isEmpty()) {
    const double km = SystemAPI::Entfernung(fix_.Breite, fix_.Laenge, y, x);
    const Navigation::Tagesleistung tag = tagesleistung(werte_.settings);
    if (!tag.kilometer.isEmpty()) kompositor_.lage.ZielText = zText;
    zielInfo_ = ExternInfoText(vorlagen_, km, tag);
  }
  // Following is interrupted first, as the next tick would otherwise move the map back to the GPS
  // position.
  unterbrecheAutomatik(schalter_);
  // A zoom value above 300 is replaced by 50, and the step is then derived from the value in use.
  if (ansicht_.ZoomWert > 300) ansicht_.ZoomWert = 50;
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(ansicht_.ZoomWert, true));
  show();
  // The drawing takes its destination from werte_, so the position goes in there for the moment
  // and the old destination is kept aside.
  const ZielPunktRec alterZiel = werte_.ZielPunkt;
  werte_.ZielPunkt.Laenge = static_cast<float>(x);
  werte_.ZielPunkt.Breite = y;
  zeichneUm(x, y, false, true);
  if (schalter_.Vollansicht) {
    // In the full view the position is just a short visit: text and destination are put back once
    // the picture is drawn, and the timer redraws after 10 seconds. In the set-up view the new
    // destination stays.
    kompositor_.lage.ZielText = alterZielText;
    werte_.ZielPunkt = alterZiel;
    schalter_.Timer_ShowMap.starte(kExternMs);
  }
  schalterAbgleichen();
}

void Zielfenster::folgenAnhalten() {
  // If the map is not following and the timer that brings following back is not running, there is
  // nothing to hold.
  if (!schalter_.SKarte && !Timer_Fokus.isActive()) return;
  schalter_.SKarte = false;
  schalter_.SDrehen = false;
  // timerAbgleichen leaves a running timer with an unchanged interval alone. Stopping it here
  // gives the pause its full length again each time the method is called.
  Timer_Fokus.stop();
  schalter_.Timer_Fokus.an = true;
  schalterAbgleichen();
}

void Zielfenster::zeigeBereich(double lon, double lat, double zoomWert) {
  // Going from value to step and back moves the zoom to the value belonging to that step, so both
  // fields agree.
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(zoomWert, true));
  ansicht_.ZoomWert = SelectZoom(ansicht_.ZoomStufe, false);
  ansicht_.SichtBox.mitte = {lon * 100000, lat * 100000};
  // The base map drawn for the old area is discarded before a map is chosen for the new one.
  kompositor_.basiskarteVerwerfen();
  wahl_.SelectMap(ansicht_, static_cast<float>(lon), static_cast<float>(lat), true, false);
  zeichneUm(lon, lat, true, true);
}

void Zielfenster::zielSetzen(const QString& zielText, float lon, float lat) {
  // Text and position must be set before Starten_Click, which copies the text into the navigation
  // values when it enters the full view.
  kompositor_.lage.ZielText = zielText;
  werte_.ZielPunkt.Laenge = lon;
  werte_.ZielPunkt.Breite = static_cast<double>(lat);
  Starten_Click();
}

void Zielfenster::nachZoom(ZoomFolge folge) {
  kompositor_.basiskarteVerwerfen();
  // While following, the zoom is centred on the GPS position, otherwise on the middle of the
  // picture, so a map the user has moved does not jump.
  const double lon = schalter_.SKarte ? fix_.Laenge : ansicht_.SichtBox.mitte.lon / 100000;
  const double lat = schalter_.SKarte ? fix_.Breite : ansicht_.SichtBox.mitte.lat / 100000;
  switch (folge) {
    case ZoomFolge::NeueKarte:
      wahl_.SelectMap(ansicht_, static_cast<float>(lon), static_cast<float>(lat), true, false);
      zeichneUm(lon, lat, true, true);
      break;
    case ZoomFolge::Neuzeichnen:
      zeichneUm(lon, lat, false, true);
      break;
    // In these two cases nothing is drawn here; schalterAbgleichen at the end passes the changed
    // switches on to the boxes and timers.
    case ZoomFolge::Timer:
    case ZoomFolge::Folgen:
      break;
  }
  // The caption depends on the zoom tag, which the step may have changed, and a wider caption
  // moves the buttons after it, hence the new layout.
  ZoomNormalKnopf->setText(zoomNormalText());
  legeBeschriftungenAn();
  schalterAbgleichen();
}

void Zielfenster::schalterAbgleichen() {
  SKarte->setChecked(schalter_.SKarte);
  ZoomAuto->setChecked(schalter_.ZoomAuto);
  SDrehen->setChecked(schalter_.SDrehen);
  ansicht_.drehen = schalter_.SDrehen;
  timerAbgleichen();
}

void Zielfenster::timerAbgleichen() {
  // A running timer with the right interval is left alone. Starting it anew on each call would
  // push its tick back, and frequent calls could keep it from coming at all.
  const auto gleiche = [](QTimer& timer, FensterTimer& zustand) {
    if (!zustand.an) {
      timer.stop();
    } else if (!timer.isActive() || timer.interval() != zustand.intervallMs) {
      timer.start(zustand.intervallMs);
    }
  };
  gleiche(Timer_ShowMap, schalter_.Timer_ShowMap);
  gleiche(Timer_Fokus, schalter_.Timer_Fokus);
  gleiche(Timer_Zoom, schalter_.Timer_Zoom);
}

void Zielfenster::Starten_Click() {
  // A click and the countdown both end here; stopping the timer keeps a pending countdown from
  // switching the view back after a click.
  Timer_Start.stop();
  // Map management: the switch steps the calibration.
  if (MapKalib()) {
    // During calibration the button leaves the view as it is, and the layout runs again because
    // its caption may now take two lines.
    if (befehle_->verwaltung() != nullptr) befehle_->verwaltung()->startSchalter();
    Form_Resize();
    return;
  }
  NaviStatusRec& navi = werte_.NaviStatus;
  // The destination shown without route: its text (empty when leaving) and no remaining values.
  const auto zeigeZiel = [&navi](const QString& zielText) {
    navi.ZielText = zielText;
    navi.NeueDaten = -1;
    navi.PLZ.clear();
    navi.RestZeit = 0;
    navi.RestKm = 0;
  };
  if (schalter_.Vollansicht) {
    schalter_.Timer_ShowMap.an = false;
    // The flag is kept in werte_ as well, so a window made anew opens in the view that was last
    // used.
    schalter_.Vollansicht = werte_.Vollansicht = false;
    // The value 5 is set below for a destination shown without route. Only that display is cleared
    // on leaving; other guidance runs on.
    if (navi.Fuehrung == 5) {
      navi.Fuehrung = 0;
      zeigeZiel(QString());
    }
    SSTab->show();
    Starten->setText(startText());
    if (isVisible()) SuchBox->setFocus();
  } else {
    schalter_.Timer_ShowMap.an = true;
    schalter_.Vollansicht = werte_.Vollansicht = true;
    // The timers for zoom and following are switched on too, and timerAbgleichen below starts all
    // of them.
    schalter_.Timer_Zoom.an = true;
    schalter_.Timer_Fokus.an = true;
    SSTab->hide();
    Starten->setText(zurueckText());
    MapPic->setFocus();
    if (trackSeite_->wegpunkte() > 0) trackSeite_->LoadWPasPOI();
    navi.Punkt = 0;
    // The destination is shown without route only if it has a text and neither a connection of 2
    // or more nor other guidance is active, so running navigation values are not overwritten.
    if (!kompositor_.lage.ZielText.isEmpty() && navi.Verbindung < 2 && navi.Fuehrung == 0) {
      navi.Verbindung = 0;
      navi.Fuehrung = 5;
      zeigeZiel(kompositor_.lage.ZielText);
    }
  }
  timerAbgleichen();
  Form_Resize();
}

void Zielfenster::EventsONOFF(bool an) { server_.EventsONOFF(an); }

void Zielfenster::ShowTouchPad(const QString& feld) { tastatur_->ShowTouchPad(feld); }

void Zielfenster::setzeVerkehr(VerkehrsQuellen* quellen) {
  verkehr_->setzeQuellen(quellen);
  // Without sources the search gets a null database, so it does not keep a pointer to the previous
  // one.
  suchDatenbanken_.setzeVerkehrsdatenbank(quellen != nullptr ? &quellen->datenbank() : nullptr);
  kompositor_.basiskarteVerwerfen();
}

void Zielfenster::karteNeuAufbauen() {
  kompositor_.basiskarteVerwerfen();
  // The tick is run at once instead of waiting for the timer, so the rebuilt map shows without
  // delay.
  followTick();
}

void Zielfenster::zeigeKarteGanz(int index) {
  // An index outside the map list is ignored, and the view stays as it is.
  if (!ansicht_.KartenListe.gueltig(index)) return;
  const KartenRecord& karte = ansicht_.KartenListe[index];
  ansicht_.AktKarte = index;
  kartenbild_.ladeKartenbild(ansicht_, karte.Datei);
  // The zoom value is 0 while the whole picture is fitted and drawn; the real value is worked out
  // afterwards.
  ansicht_.ZoomWert = 0;
  kompositor_.lage.ZielText = karte.MapAlias;
  ansicht_.KoordZuBild(0, 0, BildModus::Sichtbox);
  zielInfo_ = karte.Name + QStringLiteral("  -  Lon/Lat: ") + Format(ansicht_.SichtBox.mitte.lon / 100000, QStringLiteral("0.00")) +
              QStringLiteral("/") + Format(ansicht_.SichtBox.mitte.lat / 100000, QStringLiteral("0.00"));
  kompositor_.basiskarteVerwerfen();
  zeichneUm(werte_.ZielPunkt.Laenge, werte_.ZielPunkt.Breite.toDouble(), true, true);
  // A picture narrower than the field keeps its own scale. A picture of 1200 pixels in a field of
  // 600 halves it, so 40 becomes 20.
  ansicht_.ZoomWert = ansicht_.FeldBreite > ansicht_.BildBreite
                          ? karte.PixelProHundertstel
                          : karte.PixelProHundertstel * ansicht_.FeldBreite / ansicht_.BildBreite;
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(ansicht_.ZoomWert, true));
  // The map's alias served as the text for this one drawing; left in place, it would show as the
  // destination later and could start the display without route.
  kompositor_.lage.ZielText.clear();
}

void Zielfenster::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent()) beschrifteNeu();
  QWidget::customEvent(event);
}

// The captions again in the language just switched to, as the window's state has them now, and
// the parts laid out for them; the calibration keeps its own captions until it ends.
void Zielfenster::beschrifteNeu() {
  beschrifte();
  routen_->spracheGewechselt();
  // The state box ends with the entry for all regions, the one without a StateID.
  const int alle = SuchState->count() - 1;
  if (alle >= 0 && !SuchState->itemData(alle).isValid()) SuchState->setItemText(alle, alleStaatenText());
  // The result lists are filled again only if the search reports that its texts have changed.
  if (suche_.spracheGewechselt()) zeigeSuchListen();
  Schliessen->setText(schliessenText());
  ZoomNormalKnopf->setText(zoomNormalText());
  // Without an installed map the list's one line says so.
  if (MapOSMListBox->count() == 1 && !Navigation->isEnabled() &&
      installierteKarten(QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Maps/OSM"))).isEmpty()) {
    MapOSMListBox->item(0)->setText(keineInstalliertenKarten(werte_.texts.german(), werte_.clock->now().date().year()));
  }
  if (!MapKalib()) {
    Starten->setText(schalter_.Vollansicht ? zurueckText() : startText());
    if (!werte_.EmbeddedModus) setWindowTitle(text(78));
  }
  // The layout comes last because it measures the captions set above.
  legeBeschriftungenAn();
}

void Zielfenster::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Activated: the place box takes the focus, unless calibrating or in the full view.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (MapKalib() || isMinimized() || isMaximized() || schalter_.Vollansicht) return;
  SuchBox->setFocus();
}

bool Zielfenster::eventFilter(QObject* objekt, QEvent* ereignis) {
  // Right clicks on buttons are tried first, and a handled one goes no further.
  if (knopfRechtsklick(objekt, ereignis)) return true;
  // The page's width changes when its scroll bar comes or goes, and the parts are then placed
  // again at the height last computed.
  if (objekt == suchSeite_ && ereignis->type() == QEvent::Resize && anordnung_) legeSuchseiteAn(anordnung_->tabs.height());
  if (ereignis->type() == QEvent::FocusIn && (objekt == ZKBLat || objekt == ZKLLon)) Timer_Start.stop();
  // The filter can also see objects that are not widgets, so the type is tested before the cast. A
  // press on a part of the search page counts as use and stops the countdown.
  if (ereignis->type() == QEvent::MouseButtonPress && objekt->isWidgetType() &&
      SSTab->widget(0)->isAncestorOf(static_cast<QWidget*>(objekt))) {
    Timer_Start.stop();
  }
  if (ereignis->type() == QEvent::FocusIn) suchFokus(objekt, static_cast<QFocusEvent*>(ereignis)->reason());
  if (ereignis->type() == QEvent::FocusOut) suchFokusVerloren(objekt);
  if (ereignis->type() == QEvent::KeyPress && suchTaste(objekt, *static_cast<QKeyEvent*>(ereignis))) return true;
  // The mouse wheel on the map zooms: towards the user out, away from the user in.
  if (ereignis->type() == QEvent::Wheel && objekt == MapPic) {
    const int drehung = static_cast<QWheelEvent*>(ereignis)->angleDelta().y();
    if (drehung < 0) {
      // Going through the button gives the wheel the same path as a click, including that a
      // disabled button does nothing.
      ZoomOutKnopf->click();
    } else if (drehung > 0) {
      ZoomInKnopf->click();
    }
    return true;
  }
  return QWidget::eventFilter(objekt, ereignis);
}

void Zielfenster::koordinatenGetippt() {
  const QString lat = ZKBLat->text();
  const QString lon = ZKLLon->text();
  // Nothing is read until both boxes hold at least two characters, so the map does not jump at the
  // first key.
  if (lat.size() < 2 || lon.size() < 2) return;
  const KoordPaar punkt = ReadCoordinates(lat, lon);
  // The typed position is stored before the call, so the destination that ShowFromExtern saves and
  // puts back in the full view is already the new one.
  werte_.ZielPunkt.Laenge = static_cast<float>(punkt.lon);
  werte_.ZielPunkt.Breite = punkt.lat;
  // The last argument is false so that the boxes are not rewritten while the user is typing in
  // them.
  ShowFromExtern(punkt.lon, punkt.lat,
                 LatLabel->text() + QStringLiteral(": ") + lat + QStringLiteral(" / ") + LonLabel->text() +
                     QStringLiteral(": ") + lon,
                 false);
}

void Zielfenster::keyPressEvent(QKeyEvent* event) {
  // A key that a text box left over stays there: typing is no shortcut.
  if (takesTyping(focusWidget())) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Esc cancels a running box download.
  if (event->key() == Qt::Key_Escape) downloadRahmen_->abbrechen();
  // Map-management mode has no key preview.
  if (!MapKalib()) haupt_.Form_KeyDown(event->key(), event->modifiers());
  QWidget::keyPressEvent(event);
}

void Zielfenster::redrawTimerSchalten(bool an) {
  // The switch is changed rather than the Qt timer itself, because the next timerAbgleichen would
  // undo a direct start or stop.
  schalter_.Timer_ShowMap.an = an;
  timerAbgleichen();
}

void Zielfenster::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Kartenfenster::zeigeModal waits on this signal and ends its loop once the window is hidden or
  // unloaded.
  emit sichtbarkeitGeaendert();
}

void Zielfenster::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit sichtbarkeitGeaendert();
}

void Zielfenster::closeEvent(QCloseEvent* event) {
  // Calibration ends before the choice between hiding and unloading, so a hidden window does not
  // come back in that mode.
  setMapKalib(false);
  // The close box and "Schliessen" alike; at the program's end the window always unloads.
  if (server_.nurVerbergen(werte_.WindowsEnde, schalter_.Vollansicht)) {
    // The window is hidden rather than unloaded: entladen_ stays false, and Kartenfenster shows
    // the same window again next time.
    event->ignore();
    hide();
    return;
  }
  entlade();
  event->accept();
}

void Zielfenster::entlade() {
  if (entladen_) return;
  // The flag is set before the work starts, so a call arriving during the unload returns at once
  // and nachGroesse draws no more.
  entladen_ = true;
  // The timers stop first, so that no tick draws or searches while the servers are being shut
  // down.
  for (QTimer* t : {&Timer_ShowMap, &Timer_Zoom, &Timer_Fokus, &Timer_Start, &Timer_Suche, &Timer_Hausnummer,
                    &timerMapInfo_}) {
    t->stop();
  }
  speichereZoomUndSymbol(werte_.settings, ansicht_.ZoomStufe, kartenSeite_->symbolGroesse());
  // Server events are switched off before the servers are unloaded, so their shutdown sends no
  // further messages into the window.
  EventsONOFF(false);
  server_.entladen(werte_.WindowsEnde);
  // The place is saved only for a window opened on its own and at normal size; the borrowed place
  // of the menu mode or a maximized size would replace the user's own.
  if (tag_.isEmpty() && !isMinimized() && !isMaximized()) speichereFensterPlatz(geometry());
  Suchverlauf verlauf;
  verlauf.State = SuchState->currentIndex();
  // itemText returns an empty text past the last entry, so the saved history has
  // kSuchverlaufEintraege entries however many the boxes hold.
  for (int n = 0; n < kSuchverlaufEintraege; ++n) {
    verlauf.Search.append(SuchBox->itemText(n));
    verlauf.SearchStr.append(SuchStr->itemText(n));
  }
  speichereSuchverlauf(verlauf);
  // The pictures go once a running redraw has returned.
  kompositor_.entladen([this] { emit entladenFertig(); });
}

}  // namespace korvian
