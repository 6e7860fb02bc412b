/*
 * Forwards the calls of a map window over D-Bus to the Garmin_IMG object in the server process,
 * and turns that object's signal, or the end of the server, into a local GarminEvent.
 */
#include "garmin/server/garmin_img_proxy.h"

#include <QTimer>

namespace korvian::garmin {

GarminImgProxy::GarminImgProxy(const QDBusConnection& bus, const QString& service, QObject* parent)
    : GarminImgApi(parent),
      remote_(bus, service, QStringLiteral("Garmin_IMG"),
              QString::fromLatin1(kGarminImgInterface)) {
  remote_.connectSignal(QStringLiteral("GarminEvent"), this, SLOT(relayGarminEvent(quint8, QString)));
  remote_.onServerGone([this] { emit GarminEvent(5, QStringLiteral("GarminMap: Error / the map reader has ended")); });
}

void GarminImgProxy::OpenGarminFile(const QString& FileName) {
  remote_.invoke(&GarminImgApi::OpenGarminFile, __func__, FileName);
}

void GarminImgProxy::SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) {
  remote_.invoke(&GarminImgApi::SetZielBild, __func__, TopLon, TopLat, BotLon, BotLat, Level);
}

void GarminImgProxy::Search(quint8 Modus) { remote_.invoke(&GarminImgApi::Search, __func__, Modus); }

// The zero timer moves the emit out of the D-Bus delivery; as the proxy is its context, Qt drops
// an event still waiting when the proxy is deleted.
void GarminImgProxy::relayGarminEvent(quint8 Ergebnis, const QString& Text) {
  QTimer::singleShot(0, this, [this, Ergebnis, Text] { emit GarminEvent(Ergebnis, Text); });
}

}  // namespace korvian::garmin
