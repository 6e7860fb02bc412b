/*
 * Builds the map window when it is asked for and stands between it and the GPS connection, the
 * traffic window and the main window. The window receives this object under several interfaces and
 * calls back through them. In the other direction, new positions and a replaced session bus are
 * passed on to it, and both are dropped while no map window exists.
 */
#include "main/app/windows/map_window_parts.h"

#include "common/run/debug_log.h"
#include "main/app/connections/gps_connection_parts.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/app/traffic_poi/traffic_parts.h"
#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/window_services/virtual_keys.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/messages/meldung_entfernung.h"
#include "main/traffic/window/tmc_info.h"

#include <QDBusConnection>

namespace korvian {
namespace {

constexpr int kExtraTracking = 2;
constexpr int kKartenMenu = 5;

}  // namespace

MapWindowParts::MapWindowParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen,
                               const GpsFix& fix, TrafficParts& traffic, TrafficWindowParts& trafficWindow,
                               const dbus::ProgramBus& sessionBus)
    : window_(window),
      gps_(gps),
      meldungen_(meldungen),
      fix_(fix),
      traffic_(traffic),
      trafficWindow_(trafficWindow),
      sessionBus_(sessionBus),
      karte_(window.values(), [this](bool ausMenu) { return mache(ausMenu); }) {
  // The lambda captures this object, but the connection has no context object that would end it.
  // The handle is therefore kept and cut in the destructor.
  busWechsel_ = QObject::connect(&sessionBus, &dbus::ProgramBus::replaced, [this](const QDBusConnection& bus) {
    if (Zielfenster* fenster = karte_.fenster()) fenster->server().busGewechselt(bus);
  });
  gps_.positionGewechselt = [this] {
    if (Zielfenster* fenster = karte_.fenster()) fenster->positionGewechselt();
  };
}

// Both callbacks point into this object and their senders may outlive it, so they are removed
// before the members go.
MapWindowParts::~MapWindowParts() {
  QObject::disconnect(busWechsel_);
  gps_.positionGewechselt = nullptr;
}

// The factory handed to `karte_`. It takes the bus connection as it is at this moment; later
// replacements arrive through the handler set in the constructor. The traffic side is attached
// before the window is handed over.
std::unique_ptr<Zielfenster> MapWindowParts::mache(bool ausMenu) {
  const ZielfensterNachbarn nachbarn{{window_.prompts(), *this, *this}, *this, fuehrung_, transfers_};
  NoticeSink& hinweise = *this;
  auto fenster = std::make_unique<Zielfenster>(window_.values(), fix_, hinweise, programDebugLog(), nachbarn,
                                               sessionBus_.connection(), ausMenu, window_.geometry());
  fenster->setzeVerkehr(this);
  return fenster;
}

void MapWindowParts::Hinweis(const QString& text, int category, bool withSound, int seconds) {
  window_.Hinweis(text, category, withSound, seconds);
}

bool MapWindowParts::trackingAktiv() const { return window_.menus().ticked(MenuArray::MExtra, kExtraTracking); }

void MapWindowParts::trackingEinschalten() { gps_.MExtra_Click(kExtraTracking); }

void MapWindowParts::TMC_Meld_aktualisieren(Meldung& eintrag) { korvian::TMC_Meld_aktualisieren(eintrag, fix_); }

// Gives 0 while the program has not set the callback.
int MapWindowParts::wayPointsGruppe() const { return wayPointsZeile ? wayPointsZeile() : 0; }

// Asks `geladen` first, because `fenster()` would load the traffic window just to report a number;
// unloaded counts as 0.
int MapWindowParts::WarnMeldung() const { return trafficWindow_.geladen() ? trafficWindow_.fenster().WarnMeldung() : 0; }

// Unlike the warning number, the pictures are needed even if the traffic window was never shown,
// so this may load it hidden.
const PicList* MapWindowParts::picList() const { return &trafficWindow_.bilder(); }

TempBild* MapWindowParts::tempBild() { return &trafficWindow_.tempBild(); }

TmcDatenbank& MapWindowParts::datenbank() { return traffic_.datenbank(); }

QString MapWindowParts::gpsStatus() const {
  const WindowControl* label = window_.control(QStringLiteral("GPS_Status"));
  return label ? label->text() : QString();
}

QString MapWindowParts::geschwindigkeit() const {
  const WindowControl* label = window_.control(QStringLiteral("Geschwindigkeit"));
  return label ? label->text() : QString();
}

bool MapWindowParts::positionKommt() const { return gps_.positionKommt(); }

QString MapWindowParts::kartenMenu() const { return window_.menus().caption(MenuArray::Menu, kKartenMenu); }

void MapWindowParts::Form_KeyDown(int taste, Qt::KeyboardModifiers umschalt) {
  // A key without a virtual key code gives no value and is dropped here.
  const std::optional<int> code = virtualKeyOf(taste, umschalt);
  if (code && tastendruck) tastendruck(*code, shiftStateOf(umschalt));
}

void MapWindowParts::OpenEinstellungen(int seite) {
  if (einstellungen) einstellungen(seite);
}

void MapWindowParts::setzeGpsPosition(double lon, double lat) {
  // Writes through the connection's own fix, because `fix_` is only a const reference for reading.
  GpsFix& fix = gps_.fix();
  fix.Laenge = lon;
  fix.Breite = lat;
}

}  // namespace korvian
