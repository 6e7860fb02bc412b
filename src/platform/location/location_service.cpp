/*
 * Turns the updates of a QtPositioning source into the one newest report that a poller reads. The
 * constructor connects the source's signals and starts it, and an update replaces the stored
 * report only when the range check accepts it. An access or closed error sets a flag that nothing
 * here clears, so the status stays kFehlt from then on, while the last report remains readable.
 */
#include "platform/location/location_service.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <cmath>

namespace korvian {

bool standortBerichtBrauchbar(const StandortBericht& bericht) {
  // A NaN latitude or longitude fails the <= comparison, so just altitude and radius need
  // isfinite.
  return bericht.zeitstempel.isValid() && std::abs(bericht.breite) <= 90.0 &&
         std::abs(bericht.laenge) <= 180.0 && std::isfinite(bericht.hoehe) &&
         std::isfinite(bericht.fehlerRadius) && bericht.fehlerRadius >= 0.0;
}

QtStandortdienst::QtStandortdienst(std::unique_ptr<QGeoPositionInfoSource> quelle)
    : quelle_(std::move(quelle)) {
  if (!quelle_) return;
  connect(quelle_.get(), &QGeoPositionInfoSource::positionUpdated, this,
          &QtStandortdienst::neuePosition);
  connect(quelle_.get(), &QGeoPositionInfoSource::errorOccurred, this,
          [this](QGeoPositionInfoSource::Error fehler) {
            if (fehler == QGeoPositionInfoSource::AccessError ||
                fehler == QGeoPositionInfoSource::ClosedError) {
              verweigert_ = true;
            }
          });
  // Started last, with both signals connected, so that a position or an error raised during the
  // start is not missed.
  quelle_->startUpdates();
}

bool QtStandortdienst::standardQuelleVorhanden() {
  return !QGeoPositionInfoSource::availableSources().isEmpty();
}

std::unique_ptr<QtStandortdienst> QtStandortdienst::standard() {
  return std::make_unique<QtStandortdienst>(
      std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)));
}

QtStandortdienst::~QtStandortdienst() {
  if (quelle_) quelle_->stopUpdates();
}

int QtStandortdienst::status() const {
  if (!quelle_ || verweigert_) return kFehlt;
  return bericht_ ? kLaeuft : kWartet;
}

void QtStandortdienst::hoheGenauigkeit() {
  if (quelle_) quelle_->setPreferredPositioningMethods(QGeoPositionInfoSource::SatellitePositioningMethods);
}

void QtStandortdienst::neuePosition(const QGeoPositionInfo& info) {
  if (!info.isValid()) return;
  StandortBericht neu;
  neu.zeitstempel = info.timestamp().toUTC();
  neu.breite = info.coordinate().latitude();
  neu.laenge = info.coordinate().longitude();
  const double hoehe = info.coordinate().altitude();
  // Qt gives NaN as the altitude of a fix without height; left as it is, it would make the check
  // below reject the whole report.
  neu.hoehe = std::isnan(hoehe) ? 0.0 : hoehe;
  // A source that does not know its accuracy gives none or NaN: unknown counts as 0.
  if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
    const double radius = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    if (std::isfinite(radius)) neu.fehlerRadius = radius;
  }
  if (standortBerichtBrauchbar(neu)) bericht_ = neu;
}

}  // namespace korvian
