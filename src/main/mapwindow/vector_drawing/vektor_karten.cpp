/*
 * Joins the two vector renderers to the rest of the map window. Around a redraw the calls go
 * vorZeichnen, the drawing itself, nachZeichnen: the first fills the shared state record, the last
 * starts a single-shot timer if more map data was asked for. The tick hands a fresh snapshot of
 * view and settings to ladeCacheTick, which reaches the map servers back through this object's
 * private interfaces. Garmin events take the same way through garminEreignis, and a map choice
 * resets the zoom level table and starts the timer itself.
 */
#include "main/mapwindow/vector_drawing/vektor_karten.h"

#include "common/run/debug_log.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/mapwindow/view/karten_server.h"
#include "main/mapwindow/view/kompositor.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/program_values/program_values.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QThread>

namespace korvian {

namespace {

constexpr int kCacheTimerMs = 50;

// Settings the vector maps read.
enum Einstellung : int {
  kHausnummern = 116,
  kGarminBevorzugt = 118,
  kGarminWege = 120,
  kGarminGebaeude = 121,
};
// These index the text list EinstWerte[1], not the tick list EinstCheck, where the same 120 and
// 121 are kGarminWege and kGarminGebaeude. Mixing the two sets reads a wrong setting without any
// error.
constexpr int kGarminOrdner = 120;
constexpr int kGarminKarte = 121;

}  // namespace

// Members are built in the order of the header, not of this list: lage_, strasse_, stufen_ and
// pois_ come before the data sources that are given them, and those before the renderers. Moving a
// member there can hand out one that does not exist yet.
VektorKarten::VektorKarten(ProgramValues& werte, const GpsFix& fix, KartenAnsicht& ansicht, Kompositor& kompositor,
                           KartenServer& server, NoticeSink& hinweise, const DebugLog& log,
                           VektorFensterDienste dienste, QObject* parent)
    : QObject(parent),
      werte_(werte),
      fix_(fix),
      ansicht_(ansicht),
      kompositor_(kompositor),
      server_(server),
      hinweise_(hinweise),
      log_(log),
      d_(std::move(dienste)),
      osmDaten_({*this, pois_, hinweise, log, *werte.clock}),
      garminDaten_({*this, stufen_, pois_, hinweise, log}),
      osm_(lage_, strasse_, osmDaten_, log),
      garmin_(lage_, strasse_, garminDaten_, log) {
  garminStufenZuruecksetzen(stufen_);
  timer_.setSingleShot(true);
  timer_.setInterval(kCacheTimerMs);
  connect(&timer_, &QTimer::timeout, this, &VektorKarten::tick);
}

void VektorKarten::einsetzen(KartenEbenen& ebenen) {
  ebenen.setze(EbenenPlatz::OSM, &osm_);
  ebenen.setze(EbenenPlatz::Garmin, &garmin_);
}

void VektorKarten::vorZeichnen() {
  const SettingsArrays& s = werte_.settings;
  lage_.programmPfad = werte_.ProgrammPfad;
  lage_.debugModus = log_.DebugModus();
  lage_.hausnummern = s.EinstCheck.value(kHausnummern);
  lage_.garminBevorzugt = s.EinstCheck.value(kGarminBevorzugt);
  lage_.garminWege = s.EinstCheck.value(kGarminWege);
  lage_.garminGebaeude = s.EinstCheck.value(kGarminGebaeude);
  lage_.garminKarte = s.EinstWerte[1].value(kGarminKarte);
  lage_.vollansicht = werte_.Vollansicht;
  // Degrees become 1/100000 degree, so 9.52 turns into 952000.
  lage_.gps = {fix_.Laenge * 100000, fix_.Breite * 100000};
  lage_.gpsKmh = static_cast<float>(fix_.Geschwindigkeit);
  lage_.ziel = {static_cast<double>(werte_.ZielPunkt.Laenge) * 100000, werte_.ZielPunkt.Breite.toDouble() * 100000};
  lage_.fuehrung = werte_.NaviStatus.Fuehrung;
  lage_.zeichenmodus = kompositor_.lage.Zeichenmodus;
  lage_.deutsch = werte_.texts.german();
  lage_.systemMode = werte_.SystemMode;
  // The compositor gets the same value, so both work from one reading of the setting in this
  // redraw.
  kompositor_.lage.garminBevorzugt = lage_.garminBevorzugt;
}

void VektorKarten::nachZeichnen() {
  // A running timer is left alone. Starting it again would put its tick off by the full interval,
  // and redraws less than 50 ms apart would keep it from ever firing.
  if (kompositor_.Timer_LoadOSMCache.an && !timer_.isActive()) timer_.start();
}

void VektorKarten::tick() {
  CacheLage lage;
  lage.zeichnet = kompositor_.Zeichnet();
  lage.garminBevorzugt = werte_.settings.EinstCheck.value(kGarminBevorzugt);
  lage.kartenQuelle = kompositor_.KartenQuelle;
  lage.zoomStufe = ansicht_.ZoomStufe;
  // The table is read only at 0 to 15: a zoom of 17 takes entry 15, one of -1 entry 0. The zoom in
  // the line above is passed on unclamped.
  lage.garminStufe = stufen_[static_cast<size_t>(std::clamp(ansicht_.ZoomStufe, 0, 15))];
  lage.sicht = ansicht_.SichtBox;
  lage.systemMode = werte_.SystemMode;
  // The wait is a real sleep of the thread that runs the timer, so that thread handles no events
  // meanwhile.
  ladeCacheTick(kompositor_.Timer_LoadOSMCache, kompositor_.cacheTag, lage, server_, *this, log_,
                [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); });
}

void VektorKarten::GarminEvent(quint8 ergebnis, const QString& text) { garminEreignis(*this, ergebnis, text, log_); }

void VektorKarten::MapsGarminLesen(QComboBox& combo) const {
  const QString ordner = werte_.settings.EinstWerte[1].value(kGarminOrdner);
  const QString gewaehlt = werte_.settings.EinstWerte[1].value(kGarminKarte);
  combo.clear();
  for (const QString& name : garminKarten(ordner)) {
    combo.addItem(name);
    // Name and folder must both agree: with /a/alps.img chosen and /b listed, an "alps" in /b is
    // not taken for the chosen map. Without a match the box stays on its first entry.
    if (QFileInfo(gewaehlt).completeBaseName() == name && QFileInfo(gewaehlt).absolutePath() == QDir(ordner).absolutePath())
      combo.setCurrentText(name);
  }
}

bool VektorKarten::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (ereignis->type() == QEvent::FocusIn) {
    if (auto* combo = qobject_cast<QComboBox*>(objekt)) MapsGarminLesen(*combo);
  }
  // False lets the box handle the focus itself; true would swallow the event.
  return false;
}

void VektorKarten::garminKarteWaehlen(const QString& name) {
  d_.startTimerStoppen();
  const QString datei = QDir(werte_.settings.EinstWerte[1].value(kGarminOrdner)).filePath(name + QStringLiteral(".img"));
  // Written before the calls below, because garminNeuLaden gets no file name and opens the map
  // this setting names.
  werte_.settings.EinstWerte[1][kGarminKarte] = datei;
  d_.statesNeuLaden();
  if (GarminOK()) {
    server_.garmin()->OpenGarminFile(datei);
  } else {
    d_.garminNeuLaden();
  }
  // The old map's levels no longer hold; the defaults serve until setzeGarminStufen brings those
  // of the new map.
  garminStufenZuruecksetzen(stufen_);
  // A pending tick will do. Otherwise flag and timer are set together, so the loading need not
  // wait for a redraw.
  if (!timer_.isActive()) {
    kompositor_.Timer_LoadOSMCache.an = true;
    timer_.start();
  }
}

bool VektorKarten::OSMOK() const { return server_.OSMOK(); }
int VektorKarten::OSMCacheOpen() const { return server_.OSMOK() ? server_.osm()->OSMCacheOpen() : 0; }
void VektorKarten::OSMDBCache(bool oeffnen) {
  if (server_.OSMOK()) server_.osm()->OSMDBCache(oeffnen);
}
// Sets only the flag; the timer starts in nachZeichnen. Without schnell a tag set earlier stays as
// it is.
void VektorKarten::cacheAnfordern(bool schnell) {
  if (schnell) kompositor_.cacheTag = QStringLiteral("Fast");
  kompositor_.Timer_LoadOSMCache.an = true;
}
bool VektorKarten::GarminOK() const { return server_.GarminOK(); }
int VektorKarten::FileReady() const { return GarminOK() ? server_.garmin()->FileReady() : 0; }
void VektorKarten::setFileReady(int wert) {
  if (GarminOK()) server_.garmin()->setFileReady(static_cast<quint8>(wert));
}

// Unlike the calls above, this one and the next three server calls do not ask for the server
// first: the caller must know that it is there.
void VektorKarten::garminSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) {
  server_.garmin()->SetZielBild(topLon, topLat, botLon, botLat, static_cast<qint16>(level));
}
void VektorKarten::osmSetZielBild(double topLon, double topLat, double botLon, double botLat, int level) {
  server_.osm()->SetZielBild(topLon, topLat, botLon, botLat, static_cast<qint16>(level));
}
void VektorKarten::osmStartCache(int zeit) { server_.osm()->StartCache(static_cast<qint16>(zeit)); }

bool VektorKarten::garminBevorzugt() const { return werte_.settings.EinstCheck.value(kGarminBevorzugt); }
void VektorKarten::setzeKartenQuelle(quint8 quelle) { kompositor_.KartenQuelle = quelle; }
void VektorKarten::basiskarteVerwerfen() { kompositor_.basiskarteVerwerfen(); }
std::array<bool, 16> VektorKarten::imgLevels() {
  std::array<bool, 16> levels{};
  const QList<bool> gelesen = server_.garmin()->IMG_Levels();
  // A list shorter than 16 leaves the remaining levels false; entries beyond the sixteenth are
  // dropped.
  for (qsizetype i = 0; i < gelesen.size() && i < 16; ++i) levels[static_cast<size_t>(i)] = gelesen[i];
  return levels;
}
int VektorKarten::systemMode() const { return werte_.SystemMode; }
void VektorKarten::hinweis(const QString& text) { hinweise_.Hinweis(text, 3, true, 120); }
void VektorKarten::serverFreigeben() { server_.garminFreigeben(); }

}  // namespace korvian
