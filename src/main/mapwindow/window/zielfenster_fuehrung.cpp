// The map window's joins of its own route guidance: the route request behind "Navigation",
// the route choice, route following, the destination line and the turn-by-turn overlay.
#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace korvian {
namespace {

// A list without a current row gives an empty string.
QString gewaehlt(const QListWidget* liste) {
  const QListWidgetItem* zeile = liste->currentItem();
  return zeile != nullptr ? zeile->text() : QString();
}

}  // namespace

// Builds the guidance objects in the order of their dependencies: routen_ first, because the
// others press "Navigation" through it, then routenFolge_, which standort_ takes by reference.
// vektor_, kartenSeite_, MapPic and the Navigation button must exist beforehand.
void Zielfenster::baueFuehrung(FuehrungsDienste* dienste) {
  NaviStatusRec& navi = werte_.NaviStatus;
  routen_ = std::make_unique<RoutenSteuerung>(RoutenSteuerung::Umgebung{
      navi, werte_.ZielPunkt, fix_, folge_.OSMStatus, routenServer_, *this, notices_, vorlagen_});
  // One and the same street record goes to the route follower and to the overlay.
  AktStrasseRec& strasse = vektor_->AktStrasse().rec;
  routenFolge_ = std::make_unique<RoutenFolge>(navi, strasse, navTabelle(werte_.ProgrammPfad),
                                               [this] { routen_->Navigation_Click(); });
  standort_ = std::make_unique<StandortEbene>(
      StandortEbene::Lage{fix_, navi, kartenSeite_->Positionssymbol(), [this] { return kartenSeite_->SlidePfeil->value(); },
                          [this] { return SDrehen->isChecked(); }},
      *routenFolge_, log_);
  zielLinie_ = std::make_unique<ZielLinie>(fix_, werte_.ZielPunkt);
  RoutenOverlay::Lage lage{navi, strasse, fix_, werte_.settings, vorlagen_, notices_, folge_.OSMStatus,
                           folge_.GarminStatus, werte_.GammaStand, werte_.GammaFaktor};
  lage.programmPfad = werte_.ProgrammPfad;
  lage.schriftName = MapPic->font().family();
  // The lambdas read the window each time the overlay asks, so later changes reach it; the path
  // and the font name above are assigned once.
  lage.zielText = [this] { return kompositor_.lage.ZielText; };
  lage.zielInfo = [this] { return zielInfo_; };
  lage.fahrtInfo = [this] { return fahrtInfo_; };
  lage.positionKommt = [this] { return haupt_.positionKommt(); };
  lage.showStreet = [this] { return ansicht_.aktuelleKarte().ShowStreet; };
  lage.vollansicht = [this] { return schalter_.Vollansicht; };
  lage.zeichenmodus = [this] { return kompositor_.lage.Zeichenmodus; };
  lage.navigationDruecken = [this] { routen_->Navigation_Click(); };
  // winId() makes Qt create the native window, so the handle is fetched only when it is asked for.
  lage.kartenfenster = [this] { return static_cast<quint64>(winId()); };
  lage.kartenfensterSichtbar = [this] { return isVisible(); };
  lage.zeigeKartenfenster = [this](bool an) { setVisible(an); };
  lage.dienste = dienste;
  overlay_ = std::make_unique<RoutenOverlay>(std::move(lage));
  // The layers get raw pointers; the unique_ptr members keep the ownership and have to outlive
  // their use in ebenen_.
  ebenen_.setze(EbenenPlatz::Ziel, zielLinie_.get());
  ebenen_.setze(EbenenPlatz::Standort, standort_.get());
  ebenen_.setze(EbenenPlatz::Info, overlay_.get());

  Slider_Route = new QSlider(Qt::Horizontal, Navigation->parentWidget());
  Slider_Route->setObjectName(QStringLiteral("Slider_Route"));
  Slider_Route->setRange(1, 5);
  // Set before the connect below, so the handler does not run for the default and LabelRoute stays
  // empty until the first change.
  Slider_Route->setValue(RoutenSteuerung::kStandardRoutenwahl);
  Slider_Route->hide();
  LabelRoute = new QLabel(Navigation->parentWidget());
  LabelRoute->setObjectName(QStringLiteral("LabelRoute"));
  LabelRoute->hide();
  connect(Slider_Route, &QSlider::valueChanged, this, [this](int position) {
    const QString name = RoutenSteuerung::routenwahlName(position);
    // A position without a name changes neither the route choice nor the label, so the two stay in
    // step.
    if (name.isEmpty()) return;
    routen_->routenwahl = position;
    LabelRoute->setText(name);
  });
  connect(CheckMaut, &QCheckBox::toggled, this, [this](bool an) { routen_->mautVermeiden = an; });
  connect(&server_, &KartenServer::osmVerloren, this,
          [this] { routen_->serverVerloren(QStringLiteral("OSM-Modul Error - the route search was cancelled")); });
}

// Hands a map server event to the route control and logs the outcome. A VbError ends here and does
// not reach the caller; its number is logged in every mode. A success is logged only in debug mode
// and with error 0, so event 3 would read "Err: 0 / OSM Event 3".
void Zielfenster::osmEreignis(quint8 ergebnis, const QString& text) {
  const auto zeile = [&](int fehler) {
    log_.DebugAusgabe({}, QStringLiteral("Err: %1 / OSM Event %2").arg(fehler).arg(ergebnis));
  };
  try {
    routen_->WorkEnde(ergebnis, text);
  } catch (const VbError& e) {
    zeile(e.number());
    // Leaves before the success line, so a failed event is not logged a second time with error 0.
    return;
  }
  if (log_.DebugModus()) zeile(0);
}

// The returned server is ignored on purpose: the call is made for its attempt to load a lost
// server, and the click follows even if that fails. The overlay and the route follower call
// Navigation_Click() directly, without this attempt.
void Zielfenster::navigationDruecken() {
  osmFuerAuftrag();
  routen_->Navigation_Click();
}

// A map server lost earlier is started anew by the next request.
OSMDataApi* Zielfenster::osmFuerAuftrag() {
  // The short circuit attempts a load only when the server is not OK, and events are switched on
  // only after a load that succeeded. After a failed load the caller still gets whatever
  // server_.osm() returns.
  if (!server_.OSMOK() && server_.ladeOSM(serverEinstellung())) EventsONOFF(true);
  return server_.osm();
}

// Brings the window to the front before the request starts, so guidance asked for from elsewhere
// is not left behind a hidden map.
void Zielfenster::StartNavi(double lat, double lon, const QString& zielTxt, bool autoStart) {
  show();
  raise();
  routen_->StartNavi(lat, lon, zielTxt, autoStart);
}

void Zielfenster::beschrifteNavigation(const QString& text) {
  Navigation->setText(text);
  legeBeschriftungenAn();
}

void Zielfenster::suchfelderVerlassen() {
  SuchBox->clearFocus();
  SuchStr->clearFocus();
}

void Zielfenster::folgeTimerAn() {
  schalter_.Timer_ShowMap.an = true;
  timerAbgleichen();
}

// Pending clicks, timers and even a close can run inside this call, so a caller has to check again
// afterwards whatever state it relies on.
void Zielfenster::ereignisseVerarbeiten() { QCoreApplication::processEvents(); }

bool Zielfenster::karteScrollen() const { return SKarte->isChecked(); }

// Reads the place list; the street list is read below. Either gives an empty string when no row is
// current.
QString Zielfenster::gewaehlterOrt() const { return gewaehlt(Suchergebnis); }

QString Zielfenster::gewaehlteStrasse() const { return gewaehlt(Suchergebnis2); }

}  // namespace korvian
