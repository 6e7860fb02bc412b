// The map window's joins of the map's mouse, keys and context menu.
#include "main/mapwindow/picture_maps/kalibrier_verwaltung.h"
#include "main/mapwindow/picture_maps/karten_verwaltung.h"
#include "main/mapwindow/search/orte_suche.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

namespace korvian {
namespace {

// Map coordinates are degrees times 100000: 952150 stands for 9.5215 degrees.
constexpr double kGrad = 100000;
constexpr double kTitelOrtKm = 25;

}  // namespace

// Gives the mouse control its access to the window. befehle_ and verwaltung_ are looked up at each
// call, so a map management set later is seen too.
void Zielfenster::verbindeMaus() {
  KartenMausDienste d{ansicht_, kompositor_, schalter_, werte_, prompts_};
  d.schalterAbgleichen = [this](NeuerTimerStart neu) { folgeUnterbrochen(neu); };
  d.ShowKarte = [this](double lon, double lat) { zeichneUm(lon, lat, false, true); };
  d.showMapLaeuft = [this] { return schalter_.Timer_ShowMap.an; };
  d.showMapSchalten = [this](bool an) {
    schalter_.Timer_ShowMap.an = an;
    timerAbgleichen();
  };
  d.zoomIn = [this] { ZoomInKnopf->click(); };
  d.zoomOut = [this] { ZoomOutKnopf->click(); };
  d.zielAusKarte = [this](KoordPaar punkt) { zielAusKarte(punkt); };
  d.startpunkt = [this](double lon, double lat) { haupt_.setzeGpsPosition(lon, lat); };
  d.titel = [this](const QString& titel) { setWindowTitle(titel); };
  d.ortsname = [this](KoordPaar punkt) { return naechsterOrt(orteDatenbank_, punkt, kTitelOrtKm); };
  d.zeigeBild = [this](const QImage& bild) { MapPic->zeige(bild); };
  d.MapKalib = [this] { return MapKalib(); };
  // Without a map management the step counts as 0.
  d.KalibSchritt = [this] { return befehle_->verwaltung() ? befehle_->verwaltung()->KalibSchritt() : 0; };
  d.mapInfoStoppen = [this] { timerMapInfo_.stop(); };
  d.mapInfoNeuStarten = [this](QPointF punkt) {
    // The pointer is stored before the start because kartenInfoTick() reads it. Starting a running
    // timer begins its interval anew, so it fires only once the pointer rests.
    kartenInfoZeiger_ = punkt;
    timerMapInfo_.start();
  };
  d.klick = [this](QPointF punkt) {
    if (MapKalib() && befehle_->verwaltung() != nullptr) befehle_->verwaltung()->MapPic_Click(punkt);
  };
  // Gives a null image outside calibration mode or without a management.
  d.kalibrierBild = [this] { return MapKalib() && verwaltung_ ? verwaltung_->angezeigt() : QImage(); };
  maus_ = std::make_unique<KartenMausSteuerung>(MapPic, std::move(d));
  maus_->setzeDrucker(&systemDrucker_);
}

// A timer whose flag is not set keeps running; the switches are compared in either case.
void Zielfenster::folgeUnterbrochen(NeuerTimerStart neu) {
  // The restore timers count anew from this interaction.
  if (neu.fokus) Timer_Fokus.stop();
  if (neu.zoom) Timer_Zoom.stop();
  schalterAbgleichen();
}

// Makes a clicked map point the destination: stores it in degrees, names it after a place found
// there, redraws the map around it, and then renews a running guidance and starts the street
// search.
void Zielfenster::zielAusKarte(KoordPaar punkt) {
  werte_.ZielPunkt.Laenge = static_cast<float>(punkt.lon / kGrad);
  werte_.ZielPunkt.Breite = punkt.lat / kGrad;
  const OrteTabelle orte = SucheOrte(orteDatenbank_, punkt.lon, punkt.lat, 1);
  // Read back from the stored destination, so the search, the data display and the drawing all
  // work with the same rounded value.
  const double lon = werte_.ZielPunkt.Laenge;
  const double lat = werte_.ZielPunkt.Breite.toDouble();
  // The clicked point is the search's destination too: a street found there names its place,
  // and the destination box names no destination chosen before.
  QString ort;
  // Row 0 starts with the number of hits and row 1 holds the first hit. The size is tested first,
  // so neither row is read from a table too short for it.
  if (orte.size() > 1 && orte[0][0].toInt() > 0) {
    ort = orte[1][0];
    SuchBox->setEditText(ort);
  }
  suche_.kartenZiel(lon, lat, ort);
  kompositor_.lage.ZielText = ort;
  ShowDaten(lon, lat);
  zeichneUm(lon, lat, false, true);
  QCoreApplication::processEvents();
  // The events just processed may have unloaded the window; nothing below may then touch it.
  if (entladen_) return;
  // A guidance already running is asked for again, now towards the new destination.
  if (werte_.NaviStatus.Fuehrung != 0) navigationDruecken();
  const QString strasse = vektor_->AktStrasse().rec.Name;
  if (strasse.isEmpty()) return;
  SuchStr->setEditText(strasse);
  // Set before strasseGetippt(), so that the search it starts can tell a map click from typing.
  suche_.kartenKlickSuche = true;
  strasseGetippt();
}

}  // namespace korvian
