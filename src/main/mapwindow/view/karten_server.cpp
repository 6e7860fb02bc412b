/*
 * Creates, configures and releases the proxies of the two servers. A load first deletes the old
 * proxy, then checks that the new one is valid before it sets any property. The QPointers turn
 * null with their proxies, so GarminOK and OSMOK can be asked at any time. A loss runs through
 * osmGestorben or garminGestorben, which report it, clear the pointer and only then emit the
 * signal.
 */
#include "main/mapwindow/view/karten_server.h"

#include "main/shell/notices/notice_sink.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {
namespace {

constexpr int kFehlerKategorie = 0;
constexpr int kServerFehlerKategorie = 3;
constexpr int kHinweisSekunden = 120;

}  // namespace

KartenServer::KartenServer(QDBusConnection bus, NoticeSink& notices, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), notices_(notices) {}

KartenServer::~KartenServer() {
  // Deleted here because QObject's destructor would remove child objects only after bus_ and the
  // other members have gone.
  delete osm_.data();
  delete garmin_.data();
}

bool KartenServer::ladeGarmin(const KartenServerEinstellung& e) {
  delete garmin_.data();
  garmin_ = new garmin::GarminImgProxy(bus_, QString::fromLatin1(garmin::kMapquarryService), this);
  if (!garmin_->isValid()) {
    delete garmin_.data();
    return false;
  }
  connect(garmin_, &garmin::GarminImgApi::GarminEvent, this, [this](quint8 ergebnis, const QString&) {
    // Event 5 counts as a loss only if the proxy is no longer valid. The null check covers a proxy
    // that was released in the meantime.
    if (ergebnis == 5 && garmin_ && !garmin_->isValid()) garminGestorben();
  });
  garmin_->setAktDir(QDir(e.programmOrdner).filePath(QStringLiteral("Maps/Garmin")));
  if (!e.garminKarte.isEmpty() && QFileInfo::exists(e.garminKarte)) garmin_->OpenGarminFile(e.garminKarte);
  return true;
}

bool KartenServer::ladeOSM(const KartenServerEinstellung& e) {
  delete osm_.data();
  osm_ = new OSMDataProxy(bus_, this);
  if (!osm_->isValid()) {
    delete osm_.data();
    notices_.Hinweis(QStringLiteral("OSM-Modul Error. Please install ") + e.ProgrammName +
                         QStringLiteral(" new."),
                     kFehlerKategorie, true, kHinweisSekunden);
    return false;
  }
  connect(osm_, &OSMDataProxy::serverLost, this, &KartenServer::osmGestorben);
  osm_->setReadOnly(true);
  osm_->setAktDir(e.programmOrdner);
  osm_->setImportLang(e.ImportLang);
  osm_->setPOILang(e.SprachName);
  osm_->setdmode(e.DebugModus);
  osm_->setSystemMode(e.SystemMode);
  // An error found here is reported, but the load still counts as successful.
  const QString fehler = osm_->LastError();
  if (!fehler.isEmpty()) notices_.Hinweis(fehler, kServerFehlerKategorie, true, kHinweisSekunden);
  return true;
}

bool KartenServer::GarminOK() const { return garmin_ && garmin_->isValid(); }
bool KartenServer::OSMOK() const { return osm_ && osm_->isValid(); }

bool KartenServer::nurVerbergen(bool programmende, bool vollansicht) const {
  // OSMOK comes first because StatusTxt needs a living proxy; without one even the full view does
  // not keep the window.
  if (programmende || !OSMOK()) return false;
  return vollansicht || !osm_->StatusTxt().isEmpty();
}

void KartenServer::entladen(bool programmende) {
  if (OSMOK() && !programmende) osm_->StopAfter();
  delete osm_.data();
  delete garmin_.data();
}

void KartenServer::busGewechselt(QDBusConnection bus) {
  // Replaced before the losses are announced, so that a slot that loads again at once already uses
  // the new connection.
  bus_ = std::move(bus);
  // The map-server proxy's own failure event, as when its server ends: whoever follows the
  // object (a running import) hears it too.
  if (osm_) emit osm_->serverLost();
  garminGestorben();
}

void KartenServer::EventsONOFF(bool an) {
  // Unbinding first keeps a repeated call with true from delivering each event twice. The bindings
  // belong to the present proxies, so a newly loaded one needs another call.
  disconnect(osmEreignis_);
  disconnect(garminEreignis_);
  if (!an) return;
  if (GarminOK()) garminEreignis_ = connect(garmin_, &garmin::GarminImgApi::GarminEvent, this, &KartenServer::GarminEvent);
  if (OSMOK()) osmEreignis_ = connect(osm_, &OSMDataApi::WorkEnde, this, &KartenServer::WorkEnde);
}

void KartenServer::garminFreigeben() {
  if (!garmin_) return;
  disconnect(garminEreignis_);
  // Released once the running handler has returned.
  garmin_->deleteLater();
  garmin_ = nullptr;
}

void KartenServer::osmFreigeben() {
  if (!osm_) return;
  disconnect(osmEreignis_);
  // Released once the running handler has returned.
  osm_->deleteLater();
  osm_ = nullptr;
}

void KartenServer::osmGestorben() {
  // A second report for the same proxy ends here, since the first one cleared the pointer.
  if (!osm_) return;
  notices_.Hinweis(QStringLiteral("OSM-Modul Error: ") + osm_->LastError(), kServerFehlerKategorie,
                   true, kHinweisSekunden);
  // Released once the running handler has returned.
  osm_->deleteLater();
  // Cleared before the signal: a slot may call ladeOSM, which would otherwise delete the proxy
  // while it is still emitting.
  osm_ = nullptr;
  emit osmVerloren();
}

void KartenServer::garminGestorben() {
  if (!garmin_) return;
  notices_.Hinweis(QStringLiteral("GarminMap: Error / the map reader has ended"),
                   kServerFehlerKategorie, true, kHinweisSekunden);
  garmin_->deleteLater();
  garmin_ = nullptr;
  emit garminVerloren();
}

}  // namespace korvian
