#pragma once

#include "garmin/server/garmin_img_proxy.h"
#include "main/mapwindow/view/kompositor.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

namespace korvian {

class NoticeSink;

// What the map window hands its server objects when it creates them.
struct KartenServerEinstellung {
  QString programmOrdner;
  QString ProgrammName = QStringLiteral("Korvian");
  QString ImportLang;  // two-letter system language
  QString SprachName;  // language of the POI names
  bool DebugModus = false;
  int SystemMode = 0;
  QString garminKarte;  // path of the last Garmin map file (setting 121)
};

// The map window's two server objects: the map server's OSMData and the Garmin reader's
// Garmin_IMG, reached through their proxies. A server that dies is reported once (category 3)
// and its proxy released; the next user action that needs it creates a new one by ladeOSM or
// ladeGarmin, timers never do.
class KartenServer final : public QObject, public KartenServerLage {
  Q_OBJECT

 public:
  KartenServer(QDBusConnection bus, NoticeSink& notices, QObject* parent = nullptr);
  ~KartenServer() override;

  // Creates the Garmin object and opens the map file when it exists. False when the reader
  // cannot be reached; the window goes on without Garmin maps.
  bool ladeGarmin(const KartenServerEinstellung& e);
  // Creates the OSMData object and sets its properties in their fixed order. False, with the
  // notice "OSM-Modul Error. Please install <program> new.", when the server cannot be reached.
  bool ladeOSM(const KartenServerEinstellung& e);

  bool GarminOK() const override;
  bool OSMOK() const override;
  OSMDataProxy* osm() const { return osm_; }
  garmin::GarminImgProxy* garmin() const { return garmin_; }

  // Whether closing the window only hides it: a map-server job is pending (StatusTxt not empty)
  // or the full view is shown, and the program is not ending.
  bool nurVerbergen(bool programmende, bool vollansicht) const;
  // Releases both objects; the map server first ends itself after its running job (StopAfter),
  // unless the program is ending.
  void entladen(bool programmende);
  // Lets the Garmin object go without a notice (its event 7): Mapquarry ends with it, and every
  // Garmin path is skipped until ladeGarmin makes a new one.
  void garminFreigeben();
  // Lets the map-server object go without a notice (its event 8); the next route request or
  // load makes a new one.
  void osmFreigeben();
  // The program's connection was closed and replaced by `bus`: the servers let go of the
  // objects of the closed one, so both proxies count as lost (the map server's proxy reports
  // serverLost, each is reported as after its server's end), and the next ones are made on `bus`.
  void busGewechselt(QDBusConnection bus);
  // Binds (true) the events of the living server objects to the signals WorkEnde and
  // GarminEvent, or unbinds (false) them.
  void EventsONOFF(bool an);

 signals:
  // The server objects' events while they are bound.
  void WorkEnde(quint8 ergebnis, const QString& text);
  void GarminEvent(quint8 ergebnis, const QString& text);
  // A server was lost and its proxy released.
  void osmVerloren();
  void garminVerloren();

 private:
  void osmGestorben();
  void garminGestorben();

  QDBusConnection bus_;
  NoticeSink& notices_;
  QPointer<OSMDataProxy> osm_;
  QPointer<garmin::GarminImgProxy> garmin_;
  QMetaObject::Connection osmEreignis_;
  QMetaObject::Connection garminEreignis_;
};

}  // namespace korvian
