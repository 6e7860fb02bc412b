// The map window's joins of map management: the mode of the box `MapKalib`, the calibration
// frame and its clicks on the map, the imports of calibrated maps and the frame "Map Download ".
#include "common/run/user_input_pause.h"
#include "main/mapwindow/downloads/karten_download_rahmen.h"
#include "main/mapwindow/picture_maps/kalibrier_verwaltung.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/search/orte_suche.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace korvian {
namespace {

constexpr int kKartenansicht = 78;
constexpr int kKalibrierung = 74;
constexpr int kStart = 52;
constexpr int kUebernehmen = 5;
constexpr int kRefresh = 6;
constexpr int kPlainDrawing = 10;

// A language text, or the design caption while the language file has none.
QString oderText(const QString& text, const QString& entwurf) { return text.isEmpty() ? entwurf : text; }

}  // namespace

void Zielfenster::baueVerwaltung(InternetTransfers* transfers) {
  kartenImport_ = std::make_unique<KartenImport>(kartenbild_.mapsFolder(), [this](double x, double y, int anzahl) {
    return SucheOrte(orteDatenbank_, x, y, anzahl);
  });
  kalibrierRahmen_ = new KalibrierRahmen;
  kalibrierRahmen_->setTitle(oderText(text(kKalibrierung), QStringLiteral("Calibration ")));
  auto* knoepfe = new QWidget;
  auto* reihe = new QHBoxLayout(knoepfe);
  reihe->setContentsMargins(0, 0, 0, 0);
  for (const auto& [index, beschriftung] :
       {std::pair{kUebernehmen, oderText(werte_.texts.ButtonTexte[kUebernehmen], QStringLiteral("\u00DCbernehmen"))},
        std::pair{kRefresh, QStringLiteral("Refresh")}}) {
    auto* knopf = new QPushButton(beschriftung);
    knopf->setObjectName(QStringLiteral("CButton%1").arg(index));
    connect(knopf, &QPushButton::clicked, this, [this, i = index] { CButton_Click(i); });
    reihe->addWidget(knopf);
  }
  static_cast<QGridLayout*>(kalibrierRahmen_->layout())->addWidget(knoepfe, 3, 0, 1, 8);
  kalibrierRahmen_->hide();
  kartenSeite_->layout()->addWidget(kalibrierRahmen_);

  const auto mapsLesen = [this] { kartenSeite_->MapsLesen(werte_.GrafikModus == kPlainDrawing); };
  KalibrierDienste k{ansicht_, kartenbild_, *kalibrierRahmen_, *kartenImport_, notices_, log_};
  k.osmOrdner = QDir(werte_.ProgrammPfad).filePath(QStringLiteral("Maps/OSM"));
  k.heute = [this] { return werte_.clock->now().date(); };
  k.feldGroesse = [this] { return MapPic->size(); };
  k.zeigeBild = [this](const QImage& bild) { MapPic->zeige(bild); };
  k.MapsLesen = mapsLesen;
  k.OSMMapsRead = [this] { OSMMapsRead(); };
  k.titel = [this](const QString& titel) { setWindowTitle(titel); };
  k.startBeschriftung = [this](const QString& text) {
    Starten->setText(text);
    legeBeschriftungenAn();
  };
  k.zoomNormalFrei = [this] { ZoomNormalKnopf->setEnabled(true); };
  k.refresh = [this] { return befehle_->refreshTag == QLatin1String("Refresh"); };
  k.sprachText = [this](int zeile, int spalte) { return werte_.texts.text(zeile, spalte); };
  verwaltung_ = std::make_unique<KalibrierVerwaltung>(std::move(k));
  setzeKartenVerwaltung(verwaltung_.get());

  KartenDownloadDienste d{werte_, ansicht_, *kartenImport_, notices_, prompts_, transfers};
  d.osm = [this]() -> OSMDataApi* { return server_.osm(); };
  d.redrawTimer = [this](bool an) { redrawTimerSchalten(an); };
  d.osmStatus = [this](const QString& text) { folge_.OSMStatus = text; };
  d.einmalZeichnen = [this] { followTick(); };
  d.importLaeuft = [this](bool laeuft) {
    findChild<QPushButton*>(QStringLiteral("CButton21"))->setEnabled(!laeuft);
    findChild<QPushButton*>(QStringLiteral("CButton23"))->setVisible(laeuft);
    if (laeuft) kompositor_.basiskarteVerwerfen();
  };
  d.OSMMapsRead = [this] { OSMMapsRead(); };
  d.MapsLesen = mapsLesen;
  d.titel = [this](const QString& titel) { setWindowTitle(titel); };
  d.minimieren = [this](bool an) { an ? showMinimized() : showNormal(); };
  d.vorlage = [this](int zeile, int spalte) { return SystemAPI::TextVorlage(vorlagen_, werte_.texts.text(zeile, spalte)); };
  d.bildFreigeben = [this](const QString& name) {
    if (ansicht_.KartenListe.gueltig(ansicht_.AktKarte) && ansicht_.aktuelleKarte().Name == name) kartenbild_.freigeben();
  };
  downloadRahmen_ = new KartenDownloadRahmen(std::move(d));
  kartenSeite_->layout()->addWidget(downloadRahmen_);

  // The cities database built from a GeoNames file, below the import's buttons.
  auto* dbUpdate = new QPushButton(QStringLiteral("Datenbank Update"));
  dbUpdate->setObjectName(QStringLiteral("DBUpdate"));
  dbUpdate->hide();
  connect(dbUpdate, &QPushButton::clicked, this, &Zielfenster::DBUpdate_Click);
  findChild<QPushButton*>(QStringLiteral("CButton21"))->parentWidget()->layout()->addWidget(dbUpdate);
}

void Zielfenster::DBUpdate_Click() {
  const std::optional<QString> datei =
      prompts_.openFileName(QStringLiteral("GeoNames (*.txt,*.gz)|*.txt;*.gz"), werte_.ProgrammPfad);
  if (!datei || datei->isEmpty()) return;
  OrteImportDienste d{werte_.ProgrammPfad, orteDatenbankPasswort(), &notices_, &werte_.settings, {}, {}, {}};
  d.caption = [this](const QString& titel) { setWindowTitle(titel); };
  d.pumpEvents = [] { QCoreApplication::processEvents(); };
  setCursor(Qt::WaitCursor);
  {
    // While the import lets events run, no tap reaches what writes or reloads the places.
    const UserInputPause inputPause;
    OrteImport(std::move(d)).DBUpdate(*datei);
  }
  unsetCursor();
  kompositor_.basiskarteVerwerfen();
}

void Zielfenster::setMapKalib(bool an) {
  if (an == MapKalib()) return;
  // The set-up pages hold the map page.
  if (an && schalter_.Vollansicht) Starten_Click();
  kompositor_.lage.MapKalib = an;
  kartenVerwaltungModus(an);
}

void Zielfenster::kartenVerwaltungModus(bool an) {
  // Hiding the other pages' tabs moves the tab control off the page shown.
  if (an) gemerkteSeite_ = SSTab->currentIndex();
  for (QCheckBox* box : {SKarte, ZoomAuto, SDrehen}) box->setVisible(!an);
  for (QPushButton* knopf : {ZoomInKnopf, ZoomOutKnopf, ZoomNormalKnopf}) knopf->setEnabled(!an);
  for (int i = 0; i < SSTab->count(); ++i) {
    if (SSTab->widget(i)->isAncestorOf(kartenSeite_)) continue;
    SSTab->setTabVisible(i, !an && (SSTab->widget(i) != trackSeite_ || werte_.TrackStatus == 1));
  }
  findChild<QPushButton*>(QStringLiteral("CButton21"))->setVisible(an);
  MapFileTxt->setVisible(an);
  findChild<QPushButton*>(QStringLiteral("DBUpdate"))->setVisible(an);
  findChild<QGroupBox*>(QStringLiteral("DatenbankWerkzeuge"))->setVisible(an && werte_.DebugModus);
  const QString startText = oderText(werte_.texts.text(kStart, kMenuCaptionColumn), QStringLiteral("Start"));
  if (an) {
    gemerkteKarte_ = ansicht_.KartenListe.gueltig(ansicht_.AktKarte) ? ansicht_.aktuelleKarte().Datei : QString();
    // Nothing loads for the map side until a picture is calibrated: it is empty, without the
    // line the window shows while its first map loads.
    MapPic->zeige(QImage());
    MapPic->zeigeText(QString());
    Starten->setText(startText + QLatin1Char('\n') + oderText(text(kKalibrierung), QStringLiteral("Calibration")));
    for (int i = 0; i < SSTab->count(); ++i) {
      if (SSTab->widget(i)->isAncestorOf(kartenSeite_)) SSTab->setCurrentIndex(i);
    }
    setWindowTitle(QStringLiteral("Map - Calibration / Import "));
    vektor_->AktStrasse().rec.Name.clear();
    vektor_->AktStrasse().rec.Tempo = 0;
    Timer_Start.stop();
    for (FensterTimer* t : {&schalter_.Timer_Zoom, &schalter_.Timer_Fokus, &schalter_.Timer_ShowMap}) t->an = false;
    timerAbgleichen();
    Form_Resize();
    return;
  }
  verwaltung_->beenden();
  // The page shown before comes back: a window shown again after an import opens on it, and the
  // place box on the search page can take the focus when the window is activated.
  SSTab->setCurrentIndex(gemerkteSeite_);
  Starten->setText(startText);
  setWindowTitle(text(kKartenansicht));
  Form_Resize();
  // The calibration loaded its own picture: the map shown before comes back (the world map when
  // it is gone).
  ansicht_.AktKarte = 1;
  for (int i = 2; i <= ansicht_.KartenListe.anzahl(); ++i) {
    if (ansicht_.KartenListe[i].Datei == gemerkteKarte_) ansicht_.AktKarte = i;
  }
  wahl_.ladeKarte(ansicht_);
  kompositor_.basiskarteVerwerfen();
}

}  // namespace korvian
