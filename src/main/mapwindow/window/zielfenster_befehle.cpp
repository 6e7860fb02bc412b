// The map window's joins of its command buttons (CButton) and the Start switch's map management.
#include "main/mapwindow/downloads/import_anzeige.h"
#include "main/mapwindow/downloads/karten_download_rahmen.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/window/karten_befehle.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/notices/window_in_use.h"
#include "main/shell/program_values/program_values.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvian {

// Fills a struct of closures over this window, builds befehle_ from it and connects the buttons
// last, because a click goes through CButton_Click(), which dereferences befehle_. The closures
// capture only `this` and look up widgets and members when they are called, so they see the state
// of that moment, including MapFileTxt, which baueKartenWerkzeuge() creates further down.
void Zielfenster::verbindeBefehle() {
  KartenBefehlsDienste d{werte_, ansicht_, fix_, notices_, prompts_};
  d.osm = [this]() -> OSMDataApi* { return server_.osm(); };
  // Unlike d.osm, which hands out the server as it stands, this one first tries to load a server
  // that is not OK.
  d.osmFuerAuftrag = [this]() -> OSMDataApi* { return osmFuerAuftrag(); };
  d.starten = [this] { Starten_Click(); };
  d.navigation = [this] { navigationDruecken(); };
  d.schliessen = [this] {
    if (isMinimized()) showNormal();
    close();
  };
  d.einstellungen = [this](int seite) { haupt_.OpenEinstellungen(seite); };
  d.zielText = [this] { return kompositor_.lage.ZielText; };
  d.setzeZielText = [this](const QString& text) { kompositor_.lage.ZielText = text; };
  d.sucheSchritt = [this] {
    sucheSchritt([this] { suche_.suchTick(); });
    ortEnter();
  };
  d.trackLeeren = [this] {
    trackSeite_->auswahl().TrackTabelle.clear();
    trackSeite_->auswahl().TrackNummer = 0;
  };
  d.folgeTick = [this] { followTick(); };
  d.showMapEin = [this] {
    // The flag has to change before timerAbgleichen(), so that the call finds the new value.
    schalter_.Timer_ShowMap.an = true;
    timerAbgleichen();
  };
  d.basiskarteVerwerfen = [this] { kompositor_.basiskarteVerwerfen(); };
  d.titel = [this](const QString& titel) { setWindowTitle(titel); };
  d.ortText = [this] { return SuchBox->currentText(); };
  d.breiteText = [this] { return ZKBLat->text(); };
  d.laengeText = [this] { return ZKLLon->text(); };
  // Cancelling gives nullopt, while OK on an empty field gives an empty string, so a caller can
  // tell the two apart. The question comes before the title here, the reverse of the order
  // QInputDialog::getText() takes.
  d.eingabe = [this](const QString& frage, const QString& titel, const QString& vorgabe) -> std::optional<QString> {
    bool ok = false;
    const QString antwort = QInputDialog::getText(BoxParent(this).get(), titel, frage, QLineEdit::Normal, vorgabe, &ok);
    return ok ? std::optional<QString>(antwort) : std::nullopt;
  };
  d.dateienWaehlen = [this](const QString& filter, const QString& ordner) {
    // A cancelled dialog gives an empty list. The empty second argument is the dialog's caption.
    return QFileDialog::getOpenFileNames(BoxParent(this).get(), QString(), ordner, dialogFilter(filter));
  };
  d.gewaehlteKarte = [this] { return kartenSeite_->gewaehlt(); };
  d.MapsLesen = [this] { kartenSeite_->MapsLesen(werte_.GrafikModus == 10); };
  // Goes through the button, so the command runs the same handler as a user's click and does
  // nothing while the button is disabled.
  d.zoomOut = [this] { ZoomOutKnopf->click(); };
  d.mapFileText = [this](const QString& text) {
    MapFileTxt->setText(text);
    // A name longer than the box reads from its start.
    MapFileTxt->setCursorPosition(0);
  };
  d.vektorOption = [this](bool an) { downloadRahmen_->vektorOptionFrei(an); };
  d.osmStatusLeeren = [this] { folge_.OSMStatus.clear(); };
  befehle_ = std::make_unique<KartenBefehle>(std::move(d));
  // Runs after befehle_ exists, since the struct of controls is handed to it.
  befehle_->setzeSteuerelemente(baueKartenWerkzeuge());
  // These buttons already exist and only receive their index here. QPushButton emits clicked for
  // the left button alone, so right presses have to be caught by an event filter.
  const std::pair<QPushButton*, int> knoepfe[] = {{Navigation, 8}, {Home, 9}, {Favorit, 16}};
  for (const auto& [knopf, index] : knoepfe) {
    // The init capture copies the index into the lambda; a structured binding cannot be captured
    // by its plain name before C++20.
    connect(knopf, &QPushButton::clicked, this, [this, i = index] { CButton_Click(i); });
    knopf->installEventFilter(this);
  }
}

// Creates the map page's tools and returns plain pointers to those the commands need. The widgets
// start without a parent; adding them to kartenSeite_'s layout at the end gives them one, which
// then deletes them. kartenSeite_ must therefore exist with a layout. importAnzeige_ stays owned
// by the window.
KartenBefehle::Steuerelemente Zielfenster::baueKartenWerkzeuge() {
  KartenBefehle::Steuerelemente s;
  s.Suchergebnis = Suchergebnis;
  s.Suchergebnis2 = Suchergebnis2;
  s.SuchNr = SuchNr;
  // Names each button after its index, so 21 becomes "CButton21" and can be found with findChild,
  // and sends its click to CButton_Click() with the same number.
  const auto knopf = [this](int index, const QString& text) {
    auto* k = new QPushButton(text);
    k->setObjectName(QStringLiteral("CButton%1").arg(index));
    connect(k, &QPushButton::clicked, this, [this, index] { CButton_Click(index); });
    return k;
  };
  // The import rows of the map page, narrow enough for its column: the file's name with the
  // deletion of the selected picture map, then "Durchsuchen..." and "Abbrechen" while an import
  // runs (the cities' "Datenbank Update" joins below).
  auto* import = new QWidget;
  auto* zeilen = new QVBoxLayout(import);
  zeilen->setContentsMargins(0, 0, 0, 0);
  s.durchsuchen = knopf(21, QStringLiteral("Durchsuchen..."));
  s.abbrechen = knopf(23, QStringLiteral("Abbrechen"));
  // An explicit hide() outlasts the showing of the parent, so the button stays hidden until code
  // shows it.
  s.abbrechen->hide();
  QPushButton* loeschen = knopf(22, QStringLiteral("X"));
  loeschen->setToolTip(QStringLiteral("Delete selected picture"));
  MapFileTxt = new QLineEdit;
  MapFileTxt->setObjectName(QStringLiteral("MapFileTxt"));
  auto* datei = new QHBoxLayout;
  datei->addWidget(MapFileTxt, 1);
  datei->addWidget(loeschen);
  auto* knoepfe = new QHBoxLayout;
  for (QPushButton* k : {s.durchsuchen, s.abbrechen}) knoepfe->addWidget(k);
  zeilen->addLayout(datei);
  zeilen->addLayout(knoepfe);
  // Shown in map-management mode only.
  MapFileTxt->hide();
  s.durchsuchen->hide();
  auto* werkzeuge = new QGroupBox(QStringLiteral("OSM Database Tools "));
  werkzeuge->setObjectName(QStringLiteral("DatenbankWerkzeuge"));
  werkzeuge->hide();
  // Two buttons a row: three in one are wider than the page.
  auto* reihen = new QGridLayout(werkzeuge);
  const std::pair<int, const char*> wartung[] = {{30, "Rebuild"}, {31, "Compact"}, {32, "Cache"}};
  for (int i = 0; i < 3; ++i) {
    s.wartung[i] = knopf(wartung[i].first, QLatin1String(wartung[i].second));
    // The three buttons land at 30 in (0,0), 31 in (0,1) and 32 in (1,0).
    reihen->addWidget(s.wartung[i], i / 2, i % 2);
  }
  auto* importZeile = new QLabel;
  importZeile->setObjectName(QStringLiteral("ImportStatus"));
  // The server is passed as a function, so each call yields the instance current at that moment.
  importAnzeige_ = std::make_unique<ImportAnzeige>(*importZeile, werte_.texts, [this]() -> OSMDataApi* { return server_.osm(); });
  s.importAnzeige = importAnzeige_.get();
  kartenSeite_->layout()->addWidget(import);
  kartenSeite_->layout()->addWidget(importZeile);
  kartenSeite_->layout()->addWidget(werkzeuge);
  return s;
}

// Routes a button by its index: the listed numbers go to the track page, and every other one,
// unknown numbers included, to the command table. 14 reaches trackSeite_, for example, and 21
// reaches befehle_.
void Zielfenster::CButton_Click(int index) {
  switch (index) {
    case 3:
    case 14:
    case 15:
    case 18:
    case 19:
    case 26:
    case 27: trackSeite_->CButton_Click(index); break;
    default: befehle_->CButton_Click(index); break;
  }
}

// True only for a right press on Home or Favorit, which are passed on with the indexes 9 and 16 of
// their left clicks. Navigation carries the same filter but ends in false here.
bool Zielfenster::knopfRechtsklick(QObject* objekt, QEvent* ereignis) {
  if (ereignis->type() != QEvent::MouseButtonPress) return false;
  // The cast is valid only because the type check above has let nothing but mouse presses through.
  if (static_cast<QMouseEvent*>(ereignis)->button() != Qt::RightButton) return false;
  if (objekt == Home) befehle_->CButton_MouseDown(9, true);
  if (objekt == Favorit) befehle_->CButton_MouseDown(16, true);
  return objekt == Home || objekt == Favorit;
}

// Needs befehle_, so verbindeBefehle() must have run before.
void Zielfenster::setzeKartenVerwaltung(KartenVerwaltung* verwaltung) { befehle_->setzeVerwaltung(verwaltung); }

}  // namespace korvian
