#pragma once

#include "mapserver/core/client/osm_data_api.h"
#include "platform/dbus/remote_members.h"
#include "platform/dbus/remote_object.h"

#include <QDBusConnection>

namespace korvian {

// An OSMData object in the map server, reached over the session bus. Creating the proxy creates
// the object (starting the server when needed); destroying it releases the object. When the
// server cannot be reached or has ended, isValid() is false, LastError() gives the reason, reads
// answer empty and calls fail at once. LastError() also reports a read that failed (of it or of
// another property, which answered empty) and a member call that failed on the way (until
// setLastError); a StartImport that failed so ends at
// once with WorkEnde 2 and a failed import's text. A numbered error of the server (VersionCheck) is thrown as
// VbError. WorkEnde arrives from the event loop.
class OSMDataProxy final : public OSMDataApi {
  Q_OBJECT

 public:
  explicit OSMDataProxy(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                        QObject* parent = nullptr);

  bool isValid() const { return remote_.isValid(); }

  QString LastError() const override;
  void setLastError(const QString& text) override;
  KORVIAN_REMOTE_PROPERTY(QString, AktDir)
  KORVIAN_REMOTE_PROPERTY(bool, ReadOnly)
  KORVIAN_REMOTE_PROPERTY(bool, dmode)
  KORVIAN_REMOTE_PROPERTY(qint32, SystemMode)
  KORVIAN_REMOTE_PROPERTY(bool, NoMaut)
  KORVIAN_REMOTE_PROPERTY(QString, StatusTxt)
  KORVIAN_REMOTE_PROPERTY(QString, ImportLang)
  KORVIAN_REMOTE_PROPERTY(QString, POILang)
  KORVIAN_REMOTE_PROPERTY(qint16, Routenwahl)
  KORVIAN_REMOTE_GETTER(quint8, OSMCacheOpen)
  KORVIAN_REMOTE_PROPERTY(bool, StopCache)
  KORVIAN_REMOTE_PROPERTY(qint32, SetMaster)
  KORVIAN_REMOTE_GETTER(RouteResult, EndID)

  bool OSMDBCache(bool& OpenClose) override;
  void VersionCheck() override;
  void CompactDir() override;
  qint32 ReOrgDB() override;
  void StopAfter() override;
  bool ImportOSM(const QString& XMLFileName) override;
  void StartImport(const QString& XMLImportFile) override;
  void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) override;
  void StartCache(qint16 Zeit) override;
  void StartLoadStreets() override;
  void StartNav(qint32 StartLon, qint32 EndLon, qint32 StartLat, qint32 EndLat, qint32 GPSRichtung, double StartNodeID,
                double EndNodeID) override;
  bool NavReRoute(double NodeID, quint8 RouteDo) override;
  qint32 ReCache(bool& SelfRun) override;

 signals:
  // The server ended under this object (killed, or the bus went away).
  void serverLost();

 private slots:
  void relayWorkEnde(quint8 Ergebnis, const QString& Text);

 private:
  dbus::RemoteObject remote_;
};

}  // namespace korvian
