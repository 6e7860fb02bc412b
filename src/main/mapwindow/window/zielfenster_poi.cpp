// The map window's joins of the POI page: the tree and its filter for the vector maps, and the
// information on the POI or message under the resting pointer (`Timer_MapInfo`).
#include "garmin/server/garmin_settings.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/map_pois/poi_baum.h"
#include "main/poi/map_pois/poi_filter.h"
#include "main/shell/program_values/program_values.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

// How long the pointer must rest, in milliseconds, before the search runs.
constexpr int kMapInfoMs = 500;

}  // namespace

// Builds the page first, then the filter on it and the information search on the filter, since
// each takes the one before by reference. SSTab becomes the page's parent and deletes it.
void Zielfenster::bauePoiSeite() {
  PoiBaumDienste d{werte_.ProgrammPfad, werte_.texts.SprachName, notices_, log_,
                   [this] { return ansicht_.ZoomStufe; },
                   [this] {
                     // The base map is discarded before the timer is switched on, so the next
                     // drawing has to build it anew with the changed choice.
                     kompositor_.basiskarteVerwerfen();
                     schalter_.Timer_ShowMap.an = true;
                     timerAbgleichen();
                   }};
  poiSeite_ = new PoiBaum(std::move(d));
  SSTab->addTab(poiSeite_, QStringLiteral("POI"));
  poiFilter_ = std::make_unique<PoiBaumFilter>(*poiSeite_);
  kartenInfo_ = std::make_unique<KartenInfoSuche>(*poiFilter_, vorlagen_, notices_, log_);
  // One search for each rest of the pointer; a further move starts the timer again.
  timerMapInfo_.setSingleShot(true);
  timerMapInfo_.setInterval(kMapInfoMs);
  connect(&timerMapInfo_, &QTimer::timeout, this, &Zielfenster::kartenInfoTick);
}

void Zielfenster::ladePoiSeite() {
  // Without a POI list only the tab is hidden; the page itself stays, because poiFilter_ still
  // refers to it.
  if (!poiSeite_->InitPOIList()) SSTab->setTabVisible(SSTab->indexOf(poiSeite_), false);
}

// Runs once the pointer has rested: gathers the view's state, lets kartenInfo_ search at the
// stored pointer position and passes the result to the mouse control for its menu.
void Zielfenster::kartenInfoTick() {
  // Used when no traffic sources are set, so the search gets a valid, empty list.
  static const MeldungsListe keineMeldungen;
  KartenInfoLage lage;
  lage.programmPfad = werte_.ProgrammPfad;
  lage.sprachName = werte_.texts.SprachName;
  lage.garminPasswort = garmin::garminDatabasePassword();
  lage.garminAktiv = server_.GarminOK();
  lage.osmAktiv = server_.OSMOK();
  // The clamp keeps the index within 0 to 15; a level of 16 would read entry 15.
  lage.garminLevel = vektor_->GarminStufen()[static_cast<size_t>(std::clamp(ansicht_.ZoomStufe, 0, 15))];
  lage.s = kompositor_.SymbolMass();
  lage.zeiger = kartenInfoZeiger_;
  lage.bildZuKoord = [this](QPointF pixel) {
    // Rounded to the nearest pixel and not cut off: 120.6 becomes 121.
    const KoordPaar k = ansicht_.BildZuKoord(static_cast<qint32>(std::lround(pixel.x())),
                                             static_cast<qint32>(std::lround(pixel.y())));
    return QPointF(k.lon, k.lat);
  };
  lage.koordZuBild = [this](double lon, double lat) {
    const BildPunkt p =
        ansicht_.KoordZuBild(static_cast<float>(lon), static_cast<float>(lat), BildModus::Fensterpixel);
    return QPointF(p.x, p.y);
  };
  const VerkehrsQuellen* quellen = verkehr_->quellen();
  // Copied before the search, which is given kartenInfoStand_ to update, so the two texts can be
  // compared below.
  const QString vorher = kartenInfoStand_.KartenInfoText;
  const KartenInfoFund fund =
      kartenInfo_->Timer_MapInfo(lage, quellen ? quellen->meldungen() : keineMeldungen, kartenInfoStand_);
  const KartenInfoStand& s = kartenInfoStand_;
  // The address is passed on only with eintrag6 set; otherwise it is empty.
  maus_->setzeInfo({s.eintrag6 ? s.adresse : QString(), s.KartenInfoText,
                    KoordPaar{s.KartenInfoPunkt.x(), s.KartenInfoPunkt.y()}});
  // The map stops following while the information is read.
  if (fund == KartenInfoFund::Poi) folgeUnterbrochen(korvian::folgenAnhalten(schalter_, true));
  // Needed only when the text has changed, so resting on the same spot causes no further tick.
  if (s.KartenInfoText != vorher) followTick();
}

}  // namespace korvian
