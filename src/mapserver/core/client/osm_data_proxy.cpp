#include "mapserver/core/client/osm_data_proxy.h"

#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/import_end_text.h"

#include <QTimer>

namespace korvian {

OSMDataProxy::OSMDataProxy(const QDBusConnection& bus, QObject* parent)
    : OSMDataApi(parent),
      remote_(bus, QString::fromLatin1(kGeoloomService), QStringLiteral("OSMData"),
              QString::fromLatin1(kOSMDataInterface)) {
  registerRouteResult();
  remote_.connectSignal(QStringLiteral("WorkEnde"), this, SLOT(relayWorkEnde(quint8, QString)));
  remote_.onServerGone([this] { emit serverLost(); });
}

// A read that fails is an error, and so is a member call that failed on the way (lost at a cut
// of the server's connection, or the server gone) or a read of another property that failed: the
// server's own LastError knows of none of them.
QString OSMDataProxy::LastError() const {
  const QString text = remote_.readErrorText(QStringLiteral("LastError"));
  return text.isEmpty() ? remote_.callError() : text;
}

void OSMDataProxy::setLastError(const QString& text) {
  remote_.clearCallError();
  remote_.set("LastError", text);
}

bool OSMDataProxy::OSMDBCache(bool& OpenClose) {
  return remote_.invoke(&OSMDataApi::OSMDBCache, __func__, OpenClose);
}

// The maintenance jobs answer when they end, after minutes on large maps.
void OSMDataProxy::VersionCheck() { remote_.invokeLong(&OSMDataApi::VersionCheck, __func__); }

void OSMDataProxy::CompactDir() { remote_.invokeLong(&OSMDataApi::CompactDir, __func__); }

qint32 OSMDataProxy::ReOrgDB() { return remote_.invokeLong(&OSMDataApi::ReOrgDB, __func__); }

void OSMDataProxy::StopAfter() { remote_.invoke(&OSMDataApi::StopAfter, __func__); }

bool OSMDataProxy::ImportOSM(const QString& XMLFileName) {
  const QDBusMessage reply = remote_.call(QStringLiteral("ImportOSM"), {XMLFileName}, dbus::RemoteObject::kNoTimeout);
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// A call that failed on the way started nothing (or nothing its caller hears of): the import ends
// here, failed, as the server would have ended it, so that no page waits for an end that does
// not come.
void OSMDataProxy::StartImport(const QString& XMLImportFile) {
  if (remote_.invoke(&OSMDataApi::StartImport, __func__, XMLImportFile)) return;
  const QString endText = importEndText(QStringLiteral("OSM Import - Error"), remote_.callError());
  QTimer::singleShot(0, this, [this, endText] { emit WorkEnde(2, endText); });
}

void OSMDataProxy::SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) {
  remote_.invoke(&OSMDataApi::SetZielBild, __func__, TopLon, TopLat, BotLon, BotLat, Level);
}

void OSMDataProxy::StartCache(qint16 Zeit) { remote_.invoke(&OSMDataApi::StartCache, __func__, Zeit); }

void OSMDataProxy::StartLoadStreets() { remote_.invoke(&OSMDataApi::StartLoadStreets, __func__); }

void OSMDataProxy::relayWorkEnde(quint8 Ergebnis, const QString& Text) {
  QTimer::singleShot(0, this, [this, Ergebnis, Text] { emit WorkEnde(Ergebnis, Text); });
}

void OSMDataProxy::StartNav(qint32 StartLon, qint32 EndLon, qint32 StartLat, qint32 EndLat, qint32 GPSRichtung,
                            double StartNodeID, double EndNodeID) {
  remote_.invoke(&OSMDataApi::StartNav, __func__, StartLon, EndLon, StartLat, EndLat, GPSRichtung, StartNodeID, EndNodeID);
}

// The rebuild answers when it ends, after minutes on large maps.
qint32 OSMDataProxy::ReCache(bool& SelfRun) { return remote_.invokeLong(&OSMDataApi::ReCache, __func__, SelfRun); }

bool OSMDataProxy::NavReRoute(double NodeID, quint8 RouteDo) {
  return remote_.invoke(&OSMDataApi::NavReRoute, __func__, NodeID, RouteDo);
}

}  // namespace korvian
