#pragma once

#include "main/mapwindow/downloads/import_anzeige.h"
#include "main/mapwindow/guidance/routen_folge.h"
#include "main/mapwindow/guidance/routen_overlay.h"
#include "main/mapwindow/guidance/routen_server.h"
#include "main/mapwindow/guidance/routen_steuerung.h"
#include "main/mapwindow/guidance/ziel_linie.h"
#include "main/mapwindow/picture_maps/kartenbild_seite.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_ebene.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/ziel_suche.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/traffic_layer/verkehrs_ebenen.h"
#include "main/mapwindow/vector_drawing/vektor_karten.h"
#include "main/mapwindow/view/folge_modus.h"
#include "main/mapwindow/view/karten_server.h"
#include "main/mapwindow/view/kartenbild.h"
#include "main/mapwindow/view/kompositor.h"
#include "main/mapwindow/window/ereignis_folge.h"
#include "main/mapwindow/window/fenster_anordnung.h"
#include "main/mapwindow/window/fenster_werte.h"
#include "main/mapwindow/window/hauptfenster_teile.h"
#include "main/mapwindow/window/karten_ausgabe.h"
#include "main/mapwindow/window/karten_befehle.h"
#include "main/mapwindow/window/karten_maus_steuerung.h"
#include "main/mapwindow/window/karten_tastatur.h"
#include "main/poi/map_pois/karten_info.h"
#include "main/poi/map_pois/poi_filter.h"
#include "main/shell/main_window/program_template_environment.h"

#include <QDBusConnection>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

namespace korvian {

class DebugLog;
class InternetTransfers;
class KalibrierRahmen;
class KalibrierVerwaltung;
class KartenDownloadRahmen;
class KartenFeld;
class KartenImport;
class KartenVerwaltung;
class NoticeSink;
class PoiBaum;
class WindowPrompts;
struct GpsFix;
struct ProgramValues;

// The handlers of the two map servers' events (WorkEnde of the map server, GarminEvent of the
// Garmin reader); the window hands them the events one at a time, in their order of arrival.
class KartenServerEreignisse {
 public:
  virtual ~KartenServerEreignisse() = default;
  virtual void WorkEnde(quint8 ergebnis, const QString& text) = 0;
  virtual void GarminEvent(quint8 ergebnis, const QString& text) = 0;
};

// The map window (caption "Kartenansicht"): the map picture box at the left, the set-up pages at
// the right, the zoom buttons, "Schliessen" and "Start" below. It loads its map records, server
// objects and kept values when made, follows the GPS on its timer and, when closed, only hides
// while a map-server job is pending or the full view is shown; otherwise it saves and releases
// everything once a running redraw has returned.
class Zielfenster final : public QWidget,
                          private FolgeFenster,
                          private TrackSeitenFenster,
                          private KartenbildSeitenFenster,
                          private SuchFenster,
                          private RoutenFenster {
  Q_OBJECT

 public:
  // `ausMenu`: opened from the touch menu (DialogParameter 20): the window covers `hauptPlatz`
  // and saves no place.
  Zielfenster(ProgramValues& werte, const GpsFix& fix, NoticeSink& notices, const DebugLog& log,
              const ZielfensterNachbarn& nachbarn, QDBusConnection bus, bool ausMenu,
              const QRect& hauptPlatz, QWidget* parent = nullptr);
  ~Zielfenster() override;

  // The Start switch: between the set-up pages and the full map view.
  void Starten_Click();
  // Shows the window and requests a route to the position (other windows' "Ziel für Navi");
  // `autoStart` also switches to the full view.
  void StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart);
  RoutenSteuerung& routen() { return *routen_; }
  // Shows a position chosen in another window (with SetKoord also in the coordinate texts),
  // `zText` its name; in the full view following resumes after 10 s and the destination stays.
  void ShowFromExtern(double x, double y, const QString& zText, bool setKoord);
  // The destination line and the trip line that the guidance overlay shows.
  const QString& ZielInfo() const { return zielInfo_; }
  const QString& FahrtInfo() const { return fahrtInfo_; }

  // The calibration box `MapKalib` (ticked for the map import; "Schliessen" unticks it): switches
  // map-management mode on and off.
  void setMapKalib(bool an);
  bool MapKalib() const { return kompositor_.lage.MapKalib; }
  // The redraw timer, stopped during a suspend and started again at the resume.
  void redrawTimerSchalten(bool an);
  const QTimer& redrawTimer() const { return Timer_ShowMap; }
  // The switch to the full map a while after opening, unless the user works on the search page.
  const QTimer& startTimer() const { return Timer_Start; }
  // Binds (true) or unbinds (false) the server objects' events: at load and unload, and around
  // a suspend.
  void EventsONOFF(bool an);
  // Where the server events go; without handlers they are dropped.
  void setzeServerEreignisse(KartenServerEreignisse* ereignisse) { ereignisse_ = ereignisse; }
  // Shows the on-screen keyboard typing into the field named `feld`.
  void ShowTouchPad(const QString& feld) override;
  // Where the traffic layer and the built-in road map draw from; without sources they draw
  // nothing.
  void setzeVerkehr(VerkehrsQuellen* quellen);
  // The state list of the destination search from the Garmin per-map database or OSMCities.mdb;
  // the source goes to the Tag of `ComboGarmin` (empty when nothing was read).
  void LoadOSMStates();
  // The list "Installed Vector Maps"; without a map "Navigation", "Home" and "Favorit" are off.
  void OSMMapsRead();

  // The destination search.
  ZielSuche& suche() { return suche_; }

  const QString& tag() const { return tag_; }
  KartenAnsicht& ansicht() { return ansicht_; }
  Kompositor& kompositor() { return kompositor_; }
  KartenServer& server() { return server_; }
  VektorKarten& vektor() { return *vektor_; }
  FolgeSchalter& schalter() { return schalter_; }
  const FolgeModus& folge() const { return folge_; }
  TrackSeite& trackSeite() { return *trackSeite_; }
  // The POI page and the information under the resting pointer.
  PoiBaum& poiSeite() { return *poiSeite_; }
  const KartenInfoStand& kartenInfo() const { return kartenInfoStand_; }
  QTimer& Timer_MapInfo() { return timerMapInfo_; }
  KartenbildSeite& kartenbildSeite() { return *kartenSeite_; }
  const QImage& Positionssymbol() const { return kartenSeite_->Positionssymbol(); }
  // The map's mouse, keys and context menu.
  KartenMausSteuerung& mausSteuerung() { return *maus_; }
  // Where "Print..." asks for the printer (default: the system's printer dialog).
  void setzeDrucker(DruckerDialog* drucker) { maus_->setzeDrucker(drucker); }
  // The command buttons (CButton, index = command); the track page's commands go to its page.
  void CButton_Click(int index);
  KartenBefehle& befehle() { return *befehle_; }
  // Map management (calibration and calibrated-map imports) for the buttons and the Start switch.
  void setzeKartenVerwaltung(KartenVerwaltung* verwaltung);
  // The window's own map management, its calibration frame and the frame "Map Download ".
  KalibrierVerwaltung& kartenVerwaltung() { return *verwaltung_; }
  KalibrierRahmen& kalibrierRahmen() { return *kalibrierRahmen_; }
  KartenDownloadRahmen& downloadRahmen() { return *downloadRahmen_; }
  bool entladen() const { return entladen_; }

 signals:
  // The window was unloaded (saved and released).
  void entladenFertig();
  // The window was shown or hidden.
  void sichtbarkeitGeaendert();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void customEvent(QEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void baueSteuerelemente(const TrackNachbarn& nachbarn, NoticeSink& notices, const DebugLog& log);
  QWidget* baueSuchseite();
  void laden(bool ausMenu, const QRect& hauptPlatz);
  KartenServerEinstellung serverEinstellung() const;
  // The map server's object for a job the user starts, started anew when it was lost.
  OSMDataApi* osmFuerAuftrag();
  void setzeSchriften();
  void beschrifte();
  void ladeTrackSeite(NoticeSink& notices);
  // The POI page (zielfenster_poi.cpp): made with the controls, filled at the load, its filter
  // given to the vector maps; the map information's timer joined to the map's mouse.
  void bauePoiSeite();
  void ladePoiSeite();
  void kartenInfoTick();
  void entlade();
  // The Resize rules: places the parts, then redraws.
  void Form_Resize();
  // The Resize rules of the destination-search page for the tab control's height (twips).
  void legeSuchseiteAn(int tabHoehe);
  // The bottom row of buttons and check boxes; a button is at least as wide as its caption.
  void legeKnopfZeileAn(const FensterAnordnung& a);
  // The parts whose widths follow their captions laid out again for the captions of now, in
  // the window's last arrangement.
  void legeBeschriftungenAn();
  void nachGroesse();
  void zeigeZielKoordinaten(double lon, double lat);
  // Typed coordinates show their point as destination.
  void koordinatenGetippt();
  void zeichneUm(double lon, double lat, bool letMap, bool info);
  void nachZoom(ZoomFolge folge);
  void timerAbgleichen();
  void schalterAbgleichen();
  void followTick();
  QString text(int zeile) const;
  QString zurueckText() const;
  QString startText() const;
  QString schliessenText() const;
  QString zoomNormalText() const;
  // A switch of the language: every caption again in the new one.
  void beschrifteNeu();
  // The map's mouse and keys (karten_maus_steuerung) joined to the window.
  void verbindeMaus();
  // A double click outside the full view: the point (1/100000 degree) becomes the destination.
  void zielAusKarte(KoordPaar punkt);
  // Following (and auto zoom) stopped by the user: the boxes and the restore timers follow.
  void folgeUnterbrochen(NeuerTimerStart neu);
  void verbindeBefehle();
  // The map page's import row and its frame "OSM Database Tools ".
  KartenBefehle::Steuerelemente baueKartenWerkzeuge();
  // Map management (zielfenster_verwaltung.cpp): the calibration frame, the imports and the
  // frame "Map Download ", and the mode of `MapKalib`.
  void baueVerwaltung(InternetTransfers* transfers);
  void kartenVerwaltungModus(bool an);
  // "Datenbank Update": the cities database from a chosen GeoNames file.
  void DBUpdate_Click();
  // The right button on Home or Favorit; true when handled.
  bool knopfRechtsklick(QObject* objekt, QEvent* ereignis);

  // FolgeFenster
  void ShowDaten(double lon, double lat) override;
  void zeichneUmMitte() override;
  void navigationDruecken() override;
  bool strassenAbfrageFaellig() const override { return suche_.strassenAbfrageFaellig(); }
  QString osmServerStatus() const override;

  // TrackSeitenFenster
  void folgenAnhalten() override;
  void zeigeBereich(double lon, double lat, double zoomWert) override;
  void neuZeichnen() override { followTick(); }
  void zielSetzen(const QString& zielText, float lon, float lat) override;

  // KartenbildSeitenFenster
  void karteNeuAufbauen() override;
  void zeigeKarteGanz(int index) override;

  // The destination search: its controls and timers joined to the search, and the search's
  // lists and destination shown (zielfenster_suche.cpp).
  void verbindeSuche();
  void zeigeSuche();
  // The three result lists as the search has them.
  void zeigeSuchListen();
  // `LabelSuche`: the texts of these numbers joined by " / ".
  void beschrifteLabelSuche(QList<int> texte);
  QString labelSucheText() const;
  // The state box's last entry, "*" and "all regions".
  QString alleStaatenText() const;
  void staatGewaehlt(int index);
  // When a search box lost the focus, its text enters its history.
  void suchFokusVerloren(QObject* objekt);
  void sucheSchritt(const std::function<void()>& schritt);
  // The place box's and the street box's typing, as their key handlers run it.
  void stadtGetippt();
  void strasseGetippt();
  // The on-screen keyboard under the map, and a key of it for the field it edits.
  void baueTastatur();
  void tastaturEingabe(const QString& feld, int taste, const QString& zeichen);
  // The state box's typing: the states beginning with the typed text offer their next letter;
  // a single one is chosen.
  void staatGetippt();
  // The map's rotation off, in the window's state and on its box.
  void drehenAus();
  // A search box or list receiving the focus.
  void suchFokus(QObject* objekt, Qt::FocusReason grund);
  // Enter in the place box: the first place is taken, or the text turns red without places.
  void ortEnter();
  // Enter or a double click in the street list: the route request for an OSM street while not
  // guiding, else the full view.
  void strassenListeGewaehlt();
  // The keys of the search boxes and lists; true when the key was taken.
  bool suchTaste(QObject* objekt, const QKeyEvent& taste);
  // The map server's event moves a waiting street search on: the display cache changed (1, 11)
  // asks for the streets of the area, their arrival (10) runs the search again.
  void strassenSucheWeiter(quint8 ergebnis);
  // SuchFenster
  bool vollansicht() const override { return schalter_.Vollansicht; }
  bool tastaturSichtbar() const override { return tastatur_->sichtbar(); }
  int leistungsKlasse() const override { return werte_.SystemMode; }
  bool garminBevorzugt() const override;
  bool osmServerDa() const override { return server_.OSMOK(); }
  bool garminServerDa() const override { return server_.GarminOK(); }
  QString sprachText(int nummer, bool meldung) const override;
  void suchTimerStarten(int ms) override { Timer_Suche.start(ms); }
  void suchTimerStoppen() override { Timer_Suche.stop(); }
  void hausnummerTimerStarten() override;
  double zoomWert() const override { return ansicht_.ZoomWert; }
  void setzeZoomWert(double wert) override;
  int zoomStufe() const override { return ansicht_.ZoomStufe; }
  void zoomSchritt(int richtung) override;
  SuchBoxGrenzen sichtBox() const override;
  void zeigeKarte(double lon, double lat) override;
  void zeigeOrt(const OrtsLage& ort) override;
  void zeigeZiel(const OrtsLage& ziel) override;
  void cacheSofortAnfordern() override;
  void garminSuchen(bool zielBild) override;
  void garminFreigeben() override;
  void bieteBuchstabenAn(const QString& feld, const QString& buchstaben) override;

  // RoutenFenster
  void beschrifteNavigation(const QString& text) override;
  void suchfelderVerlassen() override;
  void folgeTimerAn() override;
  void vollansichtEin() override { Starten_Click(); }
  void basiskarteVerwerfen() override { kompositor_.basiskarteVerwerfen(); }
  void ereignisseVerarbeiten() override;
  bool karteScrollen() const override;
  bool mausAktiv() const override { return false; }
  QString gewaehlterOrt() const override;
  QString gewaehlteStrasse() const override;
  void setzeZielText(const QString& text) override { kompositor_.lage.ZielText = text; }
  void routenVersucheLeeren() override { folge_.routenVersucheLeeren(); }

  // The route request, following, the destination line and the overlay, once the vector maps
  // are made.
  void baueFuehrung(FuehrungsDienste* dienste);
  // The route request's reaction to WorkEnde, with its debug line ("Err: 0 / OSM Event n" in
  // debug mode, the error's number in any mode when it fails).
  void osmEreignis(quint8 ergebnis, const QString& text);

  ProgramValues& werte_;
  const GpsFix& fix_;
  HauptfensterTeile& haupt_;
  WindowPrompts& prompts_;
  std::unique_ptr<KartenTastatur> tastatur_;
  QString staatEingabe_;  // what the keyboard typed for the state box
  NoticeSink& notices_;
  const DebugLog& log_;
  KartenAnsicht ansicht_;
  Kartenbild kartenbild_;
  KartenWahl wahl_{kartenbild_};
  KartenEbenen ebenen_;
  OrteDatenbank orteDatenbank_;
  OrteEbene orteEbene_{orteDatenbank_};
  KartenSuchDatenbanken suchDatenbanken_;
  ZielSuche suche_{*this, suchDatenbanken_};
  KartenServer server_;
  Kompositor kompositor_;
  std::unique_ptr<VektorKarten> vektor_;
  std::unique_ptr<VerkehrsEbenen> verkehr_;
  FolgeSchalter schalter_;
  FolgeModus folge_;
  ProgramTemplateEnvironment vorlagen_;
  std::unique_ptr<LiveTrackEbene> liveTrack_;
  std::unique_ptr<GespeicherteTrackEbene> gespeicherterTrack_;
  QString tag_;
  QString zielInfo_;
  QString fahrtInfo_;
  KartenServerEreignisse* ereignisse_ = nullptr;
  EreignisFolge ereignisFolge_;
  KartenRoutenServer routenServer_{server_};
  std::unique_ptr<RoutenSteuerung> routen_;
  std::unique_ptr<RoutenFolge> routenFolge_;
  std::unique_ptr<StandortEbene> standort_;
  std::unique_ptr<ZielLinie> zielLinie_;
  std::unique_ptr<RoutenOverlay> overlay_;
  bool entladen_ = false;
  QtDruckerDialog systemDrucker_{this};
  std::unique_ptr<KartenMausSteuerung> maus_;
  std::unique_ptr<ImportAnzeige> importAnzeige_;
  std::unique_ptr<KartenBefehle> befehle_;
  std::unique_ptr<KartenImport> kartenImport_;
  std::unique_ptr<KalibrierVerwaltung> verwaltung_;
  KalibrierRahmen* kalibrierRahmen_ = nullptr;
  KartenDownloadRahmen* downloadRahmen_ = nullptr;
  QLineEdit* MapFileTxt = nullptr;
  QString gemerkteKarte_;  // the map shown when map-management mode began
  int gemerkteSeite_ = 0;  // the set-up page shown then

  KartenFeld* MapPic = nullptr;
  TrackSeite* trackSeite_ = nullptr;
  KartenbildSeite* kartenSeite_ = nullptr;
  PoiBaum* poiSeite_ = nullptr;
  std::unique_ptr<PoiBaumFilter> poiFilter_;
  std::unique_ptr<KartenInfoSuche> kartenInfo_;
  KartenInfoStand kartenInfoStand_;
  QPointF kartenInfoZeiger_;
  QTimer timerMapInfo_;
  QTabWidget* SSTab = nullptr;
  std::optional<FensterAnordnung> anordnung_;  // the last arrangement of the Resize rules
  QLabel* LabelSuche = nullptr;
  QList<int> labelSucheTexte_{195};  // the texts LabelSuche shows, kept for a switch of language
  QLabel* LabelSuche2 = nullptr;
  QLabel* LabelNr = nullptr;
  QListWidget* Suchergebnis = nullptr;
  QListWidget* Suchergebnis2 = nullptr;
  QListWidget* SuchNr = nullptr;
  QCheckBox* CheckMaut = nullptr;
  QSlider* Slider_Route = nullptr;  // route choice, shown by Ctrl+R in the city box
  QLabel* LabelRoute = nullptr;     // the name of the route choice
  QWidget* suchSeite_ = nullptr;     // the search page's parts, in the page's scroll area
  QGroupBox* Koordinaten = nullptr;  // ZFrame(1): the coordinate boxes
  QLabel* LatLabel = nullptr;
  QLabel* LonLabel = nullptr;
  QLineEdit* ZKBLat = nullptr;
  QLineEdit* ZKLLon = nullptr;
  QComboBox* SuchState = nullptr;
  QComboBox* SuchBox = nullptr;
  QComboBox* SuchStr = nullptr;
  QComboBox* ComboGarmin = nullptr;
  QListWidget* MapOSMListBox = nullptr;
  QPushButton* Navigation = nullptr;
  QPushButton* Home = nullptr;
  QPushButton* Favorit = nullptr;
  QPushButton* ZoomOutKnopf = nullptr;
  QPushButton* ZoomNormalKnopf = nullptr;
  QPushButton* ZoomInKnopf = nullptr;
  QPushButton* Schliessen = nullptr;
  QPushButton* Starten = nullptr;
  QCheckBox* SKarte = nullptr;
  QCheckBox* ZoomAuto = nullptr;
  QCheckBox* SDrehen = nullptr;
  QTimer Timer_ShowMap;
  QTimer Timer_Fokus;
  QTimer Timer_Zoom;
  QTimer Timer_Start;
  QTimer Timer_Suche;
  QTimer Timer_Hausnummer;
};

}  // namespace korvian
