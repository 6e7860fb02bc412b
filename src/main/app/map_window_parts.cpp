/*
 * Builds the map window through the callback given to `karte_` and links it to the program:
 * notices go to the main window, tracking to the Extras menu, and warning entries to the distance
 * calculation with the current fix.
 */
#include "main/app/map_window_parts.h"

#include "common/debug_log.h"
#include "main/app/gps_connection_parts.h"
#include "main/shell/gps_window.h"
#include "main/traffic/meldung_entfernung.h"

#include <QDBusConnection>

namespace korvian {
namespace {

constexpr int kExtraTracking = 2;
// The POI group table is not held by the program yet: the way points keep row 0.
constexpr int kWayPointsZeile = 0;

}  // namespace

MapWindowParts::MapWindowParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen,
                               const GpsFix& fix)
    : window_(window),
      gps_(gps),
      meldungen_(meldungen),
      fix_(fix),
      karte_(window.values(), [this](bool ausMenu) { return mache(ausMenu); }) {}

std::unique_ptr<Zielfenster> MapWindowParts::mache(bool ausMenu) {
  const TrackNachbarn nachbarn{window_.prompts(), *this, *this};
  // Converted here, where the private base is accessible; `make_unique` would take `*this` as the
  // whole class and fail to convert it.
  NoticeSink& hinweise = *this;
  return std::make_unique<Zielfenster>(window_.values(), fix_, hinweise, programDebugLog(), nachbarn,
                                       QDBusConnection::sessionBus(), ausMenu, window_.geometry());
}

void MapWindowParts::Hinweis(const QString& text, int category, bool withSound, int seconds) {
  window_.Hinweis(text, category, withSound, seconds);
}

bool MapWindowParts::trackingAktiv() const { return window_.menus().ticked(MenuArray::MExtra, kExtraTracking); }

// Takes the route of a menu click.
void MapWindowParts::trackingEinschalten() { gps_.MExtra_Click(kExtraTracking); }

// The qualified name reaches the free function, which this member would otherwise hide.
void MapWindowParts::TMC_Meld_aktualisieren(Meldung& eintrag) { korvian::TMC_Meld_aktualisieren(eintrag, fix_); }

int MapWindowParts::wayPointsGruppe() const { return kWayPointsZeile; }

}  // namespace korvian
