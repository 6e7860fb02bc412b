/*
 * Runs the map window: builds its controls, loads maps, servers and kept values, and redraws the
 * map picture on timers, buttons and calls from other windows. The wanted state of the follow,
 * focus and zoom timers and of the check boxes sits in schalter_; code changes that record first,
 * then timerAbgleichen or schalterAbgleichen carries it over to the real timers and boxes. The
 * redraws made here pass through zeichneUm, which copies the current state into the compositor
 * before the picture is composed and handed to MapPic. Controls must exist before vektor_, and
 * both before laden. entlade ends it all once.
 */
#include "main/mapwindow/zielfenster.h"

#include "common/debug_log.h"
#include "common/distance.h"
#include "common/vb_format.h"
#include "main/gps/gps_fix.h"
#include "main/mapwindow/karten_feld.h"
#include "main/mapwindow/maps_ini.h"
#include "main/mapwindow/ziel_info.h"
#include "main/mapwindow/zoom_tabelle.h"
#include "main/shell/program_values.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvian {
namespace {

// Time until the window presses Starten by itself. A tab click, a click on Starten or loading with
// the full view already on cancels it.
constexpr int kStartMs = 13000;
// Wait after a size change while following. Further size changes within it find the timer already
// running with this interval and do not push it back.
constexpr int kNachGroesseMs = 10;
constexpr int kExternMs = 10000;  // a position shown from another window stays 10 s
constexpr int kSetupBreite = 282;  // pixels of the set-up pages (4225 twips)

}  // namespace

// The order in the body matters: beobachte dereferences ComboGarmin, so the controls come first,
// and laden calls into vektor_, so it has to exist by then. The callbacks in d capture this and
// read the controls only when called.
Zielfenster::Zielfenster(ProgramValues& werte, const GpsFix& fix, NoticeSink& notices,
                         const DebugLog& log, const TrackNachbarn& nachbarn, QDBusConnection bus,
                         bool ausMenu, const QRect& hauptPlatz, QWidget* parent)
    : QWidget(parent),
      werte_(werte),
      fix_(fix),
      kartenbild_(QDir(werte.ProgrammPfad).filePath(QStringLiteral("Maps"))),
      orteDatenbank_({werte.ProgrammPfad, orteDatenbankPasswort(), &notices, nullptr}),
      server_(std::move(bus), notices),
      kompositor_(ansicht_, wahl_, kartenbild_, ebenen_, server_, log),
      folge_(ansicht_, schalter_, werte.NaviStatus, *this),
      vorlagen_(werte, fix) {
  ebenen_.setze(EbenenPlatz::Orte, &orteEbene_);
  baueSteuerelemente(nachbarn, notices, log);
  VektorFensterDienste d;
  d.mausAktiv = [] { return false; };
  d.kartenScrollen = [this] { return SKarte->isChecked(); };
  // Switches the follow timer on but keeps its interval; showMapNeuStarten below sets a new
  // interval as well.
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
  ohneSuche(d);
  vektor_ = std::make_unique<VektorKarten>(werte_, fix_, ansicht_, kompositor_, server_, notices, log, std::move(d));
  vektor_->einsetzen(ebenen_);
  vektor_->beobachte(*ComboGarmin);
  // activated comes only from a choice by the user, so filling the list in laden does not switch
  // the map.
  connect(ComboGarmin, &QComboBox::activated, this, [this] { vektor_->garminKarteWaehlen(ComboGarmin->currentText()); });
  laden(ausMenu, hauptPlatz);
}

// A window destroyed without having been closed still saves its values and releases its servers;
// after a real close there is nothing left to do.
Zielfenster::~Zielfenster() {
  if (!entladen_) entlade();
}

QString Zielfenster::text(int zeile) const { return werte_.texts.text(zeile, kTextColumn); }

// Only creates and connects; captions that depend on the opening mode and the stored values follow
// in laden. The widgets belong to their Qt parents through layouts and tabs, so the raw pointers
// are never deleted here.
void Zielfenster::baueSteuerelemente(const TrackNachbarn& nachbarn, NoticeSink& notices,
                                     const DebugLog& log) {
  MapPic = new KartenFeld(this);
  SSTab = new QTabWidget(this);
  auto* suche = new QWidget;
  auto* sucheLayout = new QVBoxLayout(suche);
  SuchState = new QComboBox;
  SuchBox = new QComboBox;
  SuchBox->setEditable(true);
  SuchStr = new QComboBox;
  SuchStr->setEditable(true);
  ComboGarmin = new QComboBox;
  ComboGarmin->setObjectName(QStringLiteral("ComboGarmin"));
  Navigation = new QPushButton(QStringLiteral("Navigation"));
  Home = new QPushButton(QStringLiteral("Home"));
  Favorit = new QPushButton(QStringLiteral("Favorit"));
  for (QWidget* w : std::initializer_list<QWidget*>{SuchState, SuchBox, SuchStr, Navigation, Home, Favorit, ComboGarmin}) {
    sucheLayout->addWidget(w);
  }
  // The object names let findChild reach the buttons from outside, since the captions do not
  // identify them.
  Navigation->setObjectName(QStringLiteral("Navigation"));
  Home->setObjectName(QStringLiteral("Home"));
  Favorit->setObjectName(QStringLiteral("Favorit"));
  sucheLayout->addStretch();
  SSTab->addTab(suche, text(77));
  trackSeite_ = new TrackSeite(werte_, *this, nachbarn, notices, vorlagen_);
  SSTab->addTab(trackSeite_, QStringLiteral("Track"));
  // Both track layers work on the selection held by trackSeite_, so the page has to be made before
  // them.
  liveTrack_ = std::make_unique<LiveTrackEbene>(trackSeite_->auswahl(), werte_.TrackObjekt, fix_, log);
  gespeicherterTrack_ = std::make_unique<GespeicherteTrackEbene>(
      trackSeite_->auswahl(), trackSeite_->TrackDaten(), werte_.TrackObjekt, *werte_.clock);
  gespeicherterTrack_->info = [this](const TrackInfoWerte& w) { trackSeite_->zeigeTrackInfo(w); };
  // ebenen_ gets plain pointers; ownership stays with the two unique_ptr members.
  ebenen_.setze(EbenenPlatz::Track, liveTrack_.get());
  ebenen_.setze(EbenenPlatz::TrackMore, gespeicherterTrack_.get());
  // With the pages at a fixed width and MapPic as the only stretching item in the row, added
  // window width goes to the map.
  SSTab->setFixedWidth(kSetupBreite);

  ZoomOutKnopf = new QPushButton(QStringLiteral("Zoom -"));
  ZoomNormalKnopf = new QPushButton(QStringLiteral("Standard"));
  ZoomInKnopf = new QPushButton(QStringLiteral("Zoom +"));
  Schliessen = new QPushButton(QStringLiteral("Schliessen"));
  Starten = new QPushButton(QStringLiteral("Start"));
  SKarte = new QCheckBox(QStringLiteral("Karte scrollen"));
  ZoomAuto = new QCheckBox(QStringLiteral("Autozoom"));
  SDrehen = new QCheckBox(QStringLiteral("drehen"));

  auto* unten = new QGridLayout;
  unten->addWidget(ZoomOutKnopf, 0, 0);
  unten->addWidget(ZoomNormalKnopf, 0, 1);
  unten->addWidget(ZoomInKnopf, 0, 2);
  unten->addWidget(Schliessen, 0, 3);
  unten->addWidget(Starten, 0, 4);
  unten->addWidget(SKarte, 0, 5);
  unten->addWidget(SDrehen, 1, 0);
  unten->addWidget(ZoomAuto, 1, 1);
  auto* oben = new QHBoxLayout;
  oben->addWidget(MapPic, 1);
  oben->addWidget(SSTab);
  auto* ganz = new QVBoxLayout(this);
  ganz->addLayout(oben, 1);
  ganz->addLayout(unten);

  // Single shot, so the next follow interval begins only when followTick has finished and armed
  // the timer again. Timer_Fokus and Timer_Zoom repeat until their switch goes off.
  Timer_ShowMap.setSingleShot(true);
  Timer_Start.setSingleShot(true);
  connect(&Timer_ShowMap, &QTimer::timeout, this, &Zielfenster::followTick);
  // The tick functions change only the record; without the call after them, boxes and timers would
  // keep their old state.
  connect(&Timer_Fokus, &QTimer::timeout, this, [this] {
    TimerFokusTick(schalter_);
    schalterAbgleichen();
  });
  connect(&Timer_Zoom, &QTimer::timeout, this, [this] {
    TimerZoomTick(schalter_);
    schalterAbgleichen();
  });
  connect(&Timer_Start, &QTimer::timeout, this, &Zielfenster::Starten_Click);
  // Whoever clicks a tab is still setting up, so the automatic start is dropped.
  connect(SSTab, &QTabWidget::tabBarClicked, this, [this] { Timer_Start.stop(); });
  connect(MapPic, &KartenFeld::groesseGeaendert, this, &Zielfenster::layout);
  connect(ZoomInKnopf, &QPushButton::clicked, this, [this] { nachZoom(ZoomIn(ansicht_, schalter_)); });
  connect(ZoomOutKnopf, &QPushButton::clicked, this, [this] { nachZoom(ZoomOut(ansicht_, schalter_)); });
  connect(ZoomNormalKnopf, &QPushButton::clicked, this,
          [this] { nachZoom(ZoomNormal(ansicht_, schalter_)); });
  connect(Starten, &QPushButton::clicked, this, &Zielfenster::Starten_Click);
  connect(Schliessen, &QPushButton::clicked, this, &QWidget::close);
  // Takes the boxes over into the record, the opposite way to schalterAbgleichen. It hangs on
  // clicked, not toggled: setChecked from code emits no clicked, so the two never call each other.
  const auto uebernimm = [this] {
    schalter_.SKarte = SKarte->isChecked();
    schalter_.ZoomAuto = ZoomAuto->isChecked();
    schalter_.SDrehen = SDrehen->isChecked();
    ansicht_.drehen = schalter_.SDrehen;
  };
  for (QCheckBox* box : {SKarte, ZoomAuto, SDrehen}) connect(box, &QCheckBox::clicked, this, uebernimm);
}

// Brings the window from bare controls to a selected map. Schliessen stays disabled meanwhile, so
// the button cannot close a half-loaded window.
void Zielfenster::laden(bool ausMenu, const QRect& hauptPlatz) {
  Schliessen->setEnabled(false);
  ansicht_ = KartenAnsicht{};
  if (!ausMenu) {
    setGeometry(ladeFensterPlatz(QRect(100, 100, 650, 529)));
    // An empty tag makes entlade save the window place; "Menu" prevents it, because that geometry
    // is the main window's.
    tag_.clear();
    Schliessen->setText(werte_.texts.ButtonTexte[4].isEmpty() ? QStringLiteral("Schliessen")
                                                              : werte_.texts.ButtonTexte[4]);
  } else {
    tag_ = QStringLiteral("Menu");
    setGeometry(hauptPlatz);
    Schliessen->setText(text(81));
  }
  const QString maps = QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Maps"));
  ansicht_.KartenListe = leseKartenOrdner(maps).karten;
  const StartZoom zoom = ladeStartZoom(werte_.settings);
  ansicht_.ZoomStufe = zoom.ZoomStufe;
  ansicht_.ZoomWert = zoom.ZoomWert;
  symbolGroesse_ = ladeSymbolGroesse(werte_.settings);
  setWindowTitle(werte_.EmbeddedModus ? werte_.ProgrammName : text(78));

  KartenServerEinstellung e;
  e.programmOrdner = werte_.ProgrammPfad;
  e.ProgrammName = werte_.ProgrammName;
  // The first two letters of the locale name are the language: "de_CH" gives "de".
  e.ImportLang = QLocale::system().name().left(2);
  e.SprachName = werte_.texts.SprachName;
  e.DebugModus = werte_.DebugModus;
  e.SystemMode = werte_.SystemMode;
  // value() returns an empty string when the list is shorter than 122 entries, where operator[]
  // would run past the end.
  e.garminKarte = werte_.settings.EinstWerte[1].value(121);
  // The Garmin server is loaded first, because the next two lines connect to it and fill
  // ComboGarmin with its maps.
  server_.ladeGarmin(e);
  vektor_->garminVerbinden();
  vektor_->MapsGarminLesen(*ComboGarmin);
  // Without the OSM server the three route buttons are disabled, but loading goes on and the
  // window stays usable for maps.
  if (!server_.ladeOSM(e)) {
    for (QPushButton* b : {Navigation, Home, Favorit}) b->setEnabled(false);
  }

  const Suchverlauf verlauf = ladeSuchverlauf();
  // A stored index outside the list is ignored. With an empty SuchState the index stays -1, and
  // entlade writes that -1 back.
  if (verlauf.State >= 0 && verlauf.State < SuchState->count()) SuchState->setCurrentIndex(verlauf.State);
  SuchBox->addItems(verlauf.Search);
  SuchStr->addItems(verlauf.SearchStr);
  trackSeite_->InitTrackList();

  SKarte->setChecked(schalter_.SKarte);
  ZoomAuto->setChecked(schalter_.ZoomAuto);
  Timer_Start.start(kStartMs);
  schalter_.Vollansicht = werte_.Vollansicht;
  // The full view outlives the window in werte_. A window opened while it is on skips the set-up:
  // no automatic start, pages hidden, following on and the destination text taken from the
  // navigation status.
  if (werte_.Vollansicht) {
    Timer_Start.stop();
    schalter_.Timer_ShowMap.an = true;
    SSTab->hide();
    Starten->setText(werte_.texts.text(51, kMenuCaptionColumn));
    kompositor_.lage.ZielText = werte_.NaviStatus.ZielText;
  } else {
    // Until a destination is chosen the own position stands in for it, so the distance in
    // ShowDaten starts near 0 km.
    werte_.ZielPunkt.Laenge = static_cast<float>(fix_.Laenge);
    werte_.ZielPunkt.Breite = fix_.Breite;
  }
  // SelectMap is given ansicht_, so the picture size is entered before it runs.
  ansicht_.FeldBreite = static_cast<float>(MapPic->width());
  ansicht_.FeldHoehe = static_cast<float>(MapPic->height());
  wahl_.SelectMap(ansicht_, static_cast<float>(fix_.Laenge), static_cast<float>(fix_.Breite), false, false);
  timerAbgleichen();
  Schliessen->setEnabled(true);
}

// Answers a changed picture size. The size is recorded even when nothing is drawn, which is the
// case before a map is selected and after unloading.
void Zielfenster::layout() {
  ansicht_.FeldBreite = static_cast<float>(MapPic->width());
  ansicht_.FeldHoehe = static_cast<float>(MapPic->height());
  if (ansicht_.AktKarte <= 0 || entladen_) return;
  // While following, the position comes from the next tick, so that tick is brought forward;
  // otherwise the visible centre is kept and drawn at once.
  if (schalter_.SKarte) {
    schalter_.Timer_ShowMap.starte(kNachGroesseMs);
    timerAbgleichen();
  } else {
    zeichneUmMitte();
  }
}

// Takes degrees. The state in lage is refreshed for each picture, so a change in werte_ or
// schalter_ shows with the next call; ZielText is not touched here and stays as its setters left
// it. letMap is true only from callers that have just run SelectMap.
void Zielfenster::zeichneUm(double lon, double lat, bool letMap, bool info) {
  KompositorLage& lage = kompositor_.lage;
  lage.Zeichenmodus = werte_.GrafikModus;
  lage.Vollansicht = schalter_.Vollansicht;
  lage.SKarte = schalter_.SKarte;
  lage.trackAktiv = werte_.TrackStatus == 1;
  lage.kurs = fix_.Richtung;
  lage.zielLon = werte_.ZielPunkt.Laenge;
  lage.zielLat = static_cast<float>(werte_.ZielPunkt.Breite.toDouble());
  trackSeite_->auswahl().schriftName = MapPic->font().family();
  vektor_->vorZeichnen();
  kompositor_.ShowKarte(static_cast<float>(lon), static_cast<float>(lat), letMap, info);
  vektor_->nachZeichnen();
  MapPic->zeige(kompositor_.fensterBild());
}

void Zielfenster::zeichneUmMitte() {
  // SichtBox.mitte holds degrees times 100000: 952000 stands for 9.52 degrees.
  zeichneUm(ansicht_.SichtBox.mitte.lon / 100000, ansicht_.SichtBox.mitte.lat / 100000, false, true);
}

// Refreshes the destination and trip texts and, only while following, moves the map to the
// position. With guidance the remaining values come from the navigation status; at guidance 0 the
// distance is computed from position to destination and the time estimated from the daily
// performance, or 0 minutes if there is no estimate.
void Zielfenster::ShowDaten(double lon, double lat) {
  const NaviStatusRec& navi = werte_.NaviStatus;
  double km = navi.RestKm;
  // RestZeit is a fraction of a day: 0.0625 * 24 * 60 gives 90 minutes.
  std::chrono::minutes dauer{std::lround(navi.RestZeit * 24 * 60)};
  if (navi.Fuehrung == 0) {
    km = SystemAPI::Entfernung(fix_.Breite, fix_.Laenge, werte_.ZielPunkt.Breite.toDouble(), werte_.ZielPunkt.Laenge);
    const auto ankunft = Navigation::Ankunftszeit(km, {}, {}, tagesleistung(werte_.settings));
    dauer = ankunft ? ankunft->dauer : std::chrono::minutes(0);
  }
  zielInfo_ = ZielInfoText(vorlagen_, km, dauer, vorlagen_.now().time());
  const std::optional<QDateTime> start = vorlagen_.drivingStart();
  // Without a driving start the time is 0; a start later than now, as after a clock change, is
  // also held at 0.
  const qint64 minuten = start ? std::max<qint64>(0, start->secsTo(vorlagen_.now()) / 60) : 0;
  // Minutes become hours and minutes with two digits: 125 gives "02:05". Hours do not wrap at a
  // day, 1500 gives "25:00".
  fahrtInfo_ = Format(vorlagen_.tripValues().kmTotal, QStringLiteral("0.00")) + QStringLiteral(" km - ") +
               QStringLiteral("%1:%2").arg(minuten / 60, 2, 10, QLatin1Char('0')).arg(minuten % 60, 2, 10, QLatin1Char('0')) +
               QStringLiteral(" h");
  // SelectZoom with true turns a zoom value into its step, with false a step into its value.
  // Deriving the step again lets a changed ZoomWert take effect in this redraw.
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(ansicht_.ZoomWert, true));
  if (schalter_.SKarte) zeichneUm(lon, lat, false, true);
}

QString Zielfenster::osmServerStatus() const {
  // OSMOK is asked first because osm() is dereferenced right after it.
  return server_.OSMOK() ? server_.osm()->StatusTxt() : QString();
}

void Zielfenster::followTick() {
  folge_.tick(fix_, werte_.SystemMode);
  // The way points of the chosen day stay warning points: reloaded every three minutes.
  const QTime jetzt = werte_.clock->now().time();
  // The hour can be left out because 3600 is a multiple of 180. At 12:06:00 the sum is 360 and the
  // points are reloaded; at 12:07:30 it is 450, remainder 90, and they are not.
  if ((jetzt.minute() * 60 + jetzt.second()) % 180 == 0 && trackSeite_->wegpunkte() > 0) {
    trackSeite_->LoadWPasPOI();
  }
  // The single-shot timer has run out by now; this call starts it again if the switch is still on.
  timerAbgleichen();
}

// Shows the place at longitude x, latitude y. On the set-up pages it becomes the destination; in
// the full view it is shown only for a while and the old destination returns.
void Zielfenster::ShowFromExtern(double x, double y, const QString& zText, bool setKoord) {
  // The coordinate boxes of the destination search are not part of this window yet.
  static_cast<void>(setKoord);
  const QString alterZielText = kompositor_.lage.ZielText;
  if (!zText.isEmpty()) {
    // Entfernung takes latitude before longitude, hence y before x.
    const double km = SystemAPI::Entfernung(fix_.Breite, fix_.Laenge, y, x);
    const Navigation::Tagesleistung tag = tagesleistung(werte_.settings);
    // The text is taken over only when a daily distance is set; zielInfo_ is written either way.
    if (!tag.kilometer.isEmpty()) kompositor_.lage.ZielText = zText;
    zielInfo_ = ExternInfoText(vorlagen_, km, tag);
  }
  // Following has to stop first, or the next tick would pull the map back to the GPS position.
  unterbrecheAutomatik(schalter_);
  // A value above 300 falls back to 50, so 500 becomes 50 while 300 stays.
  if (ansicht_.ZoomWert > 300) ansicht_.ZoomWert = 50;
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(ansicht_.ZoomWert, true));
  show();
  const ZielPunktRec alterZiel = werte_.ZielPunkt;
  werte_.ZielPunkt.Laenge = static_cast<float>(x);
  werte_.ZielPunkt.Breite = y;
  zeichneUm(x, y, false, true);
  // Restored only after drawing: zeichneUm has already copied the passed place into the picture,
  // so it stays visible until the follow timer fires.
  if (schalter_.Vollansicht) {
    kompositor_.lage.ZielText = alterZielText;
    werte_.ZielPunkt = alterZiel;
    schalter_.Timer_ShowMap.starte(kExternMs);
  }
  schalterAbgleichen();
}

// Stops following and rotation and gives the focus timer a full new interval. It does nothing if
// following is off and that timer is not running.
void Zielfenster::folgenAnhalten() {
  if (!schalter_.SKarte && !Timer_Fokus.isActive()) return;
  schalter_.SKarte = false;
  schalter_.SDrehen = false;
  // timerAbgleichen leaves a running timer with unchanged interval alone; stopping it here makes
  // the time count from this call.
  Timer_Fokus.stop();
  schalter_.Timer_Fokus.an = true;
  schalterAbgleichen();
}

// Centres the map on a place at the step nearest to hand in the zoom table: the value becomes a
// step and is read back, so ZoomStufe and ZoomWert agree. The centre is entered before SelectMap
// chooses a map for it.
void Zielfenster::zeigeBereich(double lon, double lat, double zoomWert) {
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(zoomWert, true));
  ansicht_.ZoomWert = SelectZoom(ansicht_.ZoomStufe, false);
  ansicht_.SichtBox.mitte = {lon * 100000, lat * 100000};
  kompositor_.basiskarteVerwerfen();
  wahl_.SelectMap(ansicht_, static_cast<float>(lon), static_cast<float>(lat), true, false);
  zeichneUm(lon, lat, true, true);
}

// Text and point are set first, because Starten_Click reads the text to decide on guidance 5. That
// call switches the view over, so the full view results only when coming from the set-up pages.
void Zielfenster::zielSetzen(const QString& zielText, float lon, float lat) {
  kompositor_.lage.ZielText = zielText;
  werte_.ZielPunkt.Laenge = lon;
  werte_.ZielPunkt.Breite = static_cast<double>(lat);
  Starten_Click();
}

// Carries out what a zoom function asked for, around the GPS position while following and around
// the visible centre otherwise.
void Zielfenster::nachZoom(ZoomFolge folge) {
  kompositor_.basiskarteVerwerfen();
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
    // Nothing is drawn for these two; the switches take effect through schalterAbgleichen at the
    // end.
    case ZoomFolge::Timer:
    case ZoomFolge::Folgen:
      break;
  }
  ZoomNormalKnopf->setText(schalter_.ZoomNormalTag.isEmpty() ? QStringLiteral("Standard")
                                                              : werte_.texts.ButtonTexte[33]);
  schalterAbgleichen();
}

// Carries the record over to boxes, map view and timers. Call it after code has changed schalter_;
// otherwise the boxes would show the old state.
void Zielfenster::schalterAbgleichen() {
  SKarte->setChecked(schalter_.SKarte);
  ZoomAuto->setChecked(schalter_.ZoomAuto);
  SDrehen->setChecked(schalter_.SDrehen);
  ansicht_.drehen = schalter_.SDrehen;
  timerAbgleichen();
}

// Makes three timers match their switches. A running timer with the right interval is left alone,
// so frequent calls do not delay its timeout; a changed interval starts it anew. Timer_Start has
// no switch and is handled directly.
void Zielfenster::timerAbgleichen() {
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

// Switches between set-up pages and full view, by click or when Timer_Start runs out; stopping
// that timer first keeps it from switching back later. schalter_.Vollansicht and
// werte_.Vollansicht are set together and must stay equal.
void Zielfenster::Starten_Click() {
  Timer_Start.stop();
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
    schalter_.Vollansicht = werte_.Vollansicht = false;
    // Only guidance 5, entered below for a destination without route, ends with the full view;
    // another guidance state is kept.
    if (navi.Fuehrung == 5) {
      navi.Fuehrung = 0;
      zeigeZiel(QString());
    }
    SSTab->show();
    Starten->setText(werte_.texts.text(52, kMenuCaptionColumn).isEmpty()
                         ? QStringLiteral("Start")
                         : werte_.texts.text(52, kMenuCaptionColumn));
    if (isVisible()) SuchBox->setFocus();
  } else {
    schalter_.Timer_ShowMap.an = true;
    schalter_.Vollansicht = werte_.Vollansicht = true;
    schalter_.Timer_Zoom.an = true;
    schalter_.Timer_Fokus.an = true;
    SSTab->hide();
    Starten->setText(werte_.texts.text(51, kMenuCaptionColumn).isEmpty()
                         ? QStringLiteral("Setup")
                         : werte_.texts.text(51, kMenuCaptionColumn));
    MapPic->setFocus();
    if (trackSeite_->wegpunkte() > 0) trackSeite_->LoadWPasPOI();
    navi.Punkt = 0;
    // A destination without route is entered only if there is a text and no guidance is running,
    // so an active route is not overwritten.
    if (!kompositor_.lage.ZielText.isEmpty() && navi.Verbindung < 2 && navi.Fuehrung == 0) {
      navi.Verbindung = 0;
      navi.Fuehrung = 5;
      zeigeZiel(kompositor_.lage.ZielText);
    }
  }
  timerAbgleichen();
  // While following, this brings the next tick forward to 10 ms; otherwise it redraws around the
  // present centre.
  layout();
}

// Keeps the interval, so switching on again continues with the one last set.
void Zielfenster::redrawTimerSchalten(bool an) {
  schalter_.Timer_ShowMap.an = an;
  timerAbgleichen();
}

// Qt also sends show and hide events when a window is restored or minimised, so the signal can
// come without a call to show() or hide().
void Zielfenster::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit sichtbarkeitGeaendert();
}

void Zielfenster::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit sichtbarkeitGeaendert();
}

void Zielfenster::closeEvent(QCloseEvent* event) {
  // Done before the decision below, so calibration ends even when the window is only hidden.
  setMapKalib(false);
  // The close box and "Schliessen" alike; at the program's end the window always unloads.
  if (server_.nurVerbergen(werte_.WindowsEnde, schalter_.Vollansicht)) {
    // Ignoring the event makes close() return false, although the window disappears.
    event->ignore();
    hide();
    return;
  }
  entlade();
  event->accept();
}

// Saves and releases once. entladen_ is set first so that a size change arriving meanwhile draws
// nothing, and the timers stop before the servers go, because a tick uses them. entladenFertig may
// come after this has returned.
void Zielfenster::entlade() {
  if (entladen_) return;
  entladen_ = true;
  for (QTimer* t : {&Timer_ShowMap, &Timer_Zoom, &Timer_Fokus, &Timer_Start}) t->stop();
  speichereZoomUndSymbol(werte_.settings, ansicht_.ZoomStufe, symbolGroesse_);
  server_.entladen(werte_.WindowsEnde);
  // Minimised or maximised geometry is not the normal place and would spoil the next opening.
  if (tag_.isEmpty() && !isMinimized() && !isMaximized()) speichereFensterPlatz(geometry());
  Suchverlauf verlauf;
  verlauf.State = SuchState->currentIndex();
  // itemText returns an empty string past the end, so both lists get exactly kSuchverlaufEintraege
  // entries.
  for (int n = 0; n < kSuchverlaufEintraege; ++n) {
    verlauf.Search.append(SuchBox->itemText(n));
    verlauf.SearchStr.append(SuchStr->itemText(n));
  }
  speichereSuchverlauf(verlauf);
  // The pictures go once a running redraw has returned.
  kompositor_.entladen([this] { emit entladenFertig(); });
}

}  // namespace korvian
