#pragma once

#include "mapserver/core/client/route_result.h"

#include <QObject>
#include <QString>

namespace korvian {

// The course StartNav is given for a vehicle that has none (standing still, or no fix yet).
inline constexpr qint32 kKeinKurs = -1;

// The interface of a map server object: the server class OSMData and the client proxy
// OSMDataProxy both offer it. It is also the D-Bus interface of geoloom: its properties, public
// slots and signal are what the server exports (platform/dbus/server_host.h); the later map
// server jobs add their members here.
//
// A client sets the configuration properties right after creating the object, starts work by
// calling its members and learns of the end of a job by WorkEnde(Ergebnis, Text) with the job's
// code and StatusTxt (15: version report written). A non-empty StatusTxt means a job is pending;
// clients clear StatusTxt and LastError after consuming a result.
class OSMDataApi : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Geoloom.OSMData")
  Q_PROPERTY(QString LastError READ LastError WRITE setLastError)
  Q_PROPERTY(QString AktDir READ AktDir WRITE setAktDir)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool dmode READ dmode WRITE setdmode)
  Q_PROPERTY(qint32 SystemMode READ SystemMode WRITE setSystemMode)
  Q_PROPERTY(bool NoMaut READ NoMaut WRITE setNoMaut)
  Q_PROPERTY(QString StatusTxt READ StatusTxt WRITE setStatusTxt)
  Q_PROPERTY(QString ImportLang READ ImportLang WRITE setImportLang)
  Q_PROPERTY(QString POILang READ POILang WRITE setPOILang)
  Q_PROPERTY(qint16 Routenwahl READ Routenwahl WRITE setRoutenwahl)
  Q_PROPERTY(quint8 OSMCacheOpen READ OSMCacheOpen)
  Q_PROPERTY(bool StopCache READ StopCache WRITE setStopCache)
  Q_PROPERTY(qint32 SetMaster READ SetMaster WRITE setSetMaster)
  Q_PROPERTY(korvian::RouteResult EndID READ EndID)

 public:
  using QObject::QObject;

  // Last error text of any job.
  virtual QString LastError() const = 0;
  virtual void setLastError(const QString& text) = 0;
  // Program folder: the map files lie in its Maps/OSM, the logs in Data/Debug.
  virtual QString AktDir() const = 0;
  virtual void setAktDir(const QString& folder) = 0;
  // False while jobs may write; True cancels a running import.
  virtual bool ReadOnly() const = 0;
  virtual void setReadOnly(bool readOnly) = 0;
  // Debug mode of the client.
  virtual bool dmode() const = 0;
  virtual void setdmode(bool on) = 0;
  // Performance class of the client's PC.
  virtual qint32 SystemMode() const = 0;
  virtual void setSystemMode(qint32 mode) = 0;
  // Avoid toll roads in route searches.
  virtual bool NoMaut() const = 0;
  virtual void setNoMaut(bool avoid) = 0;
  virtual QString StatusTxt() const = 0;
  virtual void setStatusTxt(const QString& text) = 0;
  // "de" selects German texts.
  virtual QString ImportLang() const = 0;
  virtual void setImportLang(const QString& language) = 0;
  // Language column of the POI definitions.
  virtual QString POILang() const = 0;
  virtual void setPOILang(const QString& column) = 0;
  // Route choice 0 to 4.
  virtual qint16 Routenwahl() const = 0;
  virtual void setRoutenwahl(qint16 choice) = 0;
  // Display cache database: 0 closed, 1 open, 2 in use elsewhere.
  virtual quint8 OSMCacheOpen() const = 0;
  // Asks the display cache loader to stop its pass (set before maintenance).
  virtual bool StopCache() const = 0;
  virtual void setStopCache(bool stop) = 0;
  // Processing mode: 0 normal, other codes the master-data variants.
  virtual qint32 SetMaster() const = 0;
  virtual void setSetMaster(qint32 code) = 0;
  // The result of the last route search (time h, length km, destination text).
  virtual RouteResult EndID() const = 0;

 public slots:
  // Opens (true) or closes and compacts (false) the display cache database; a call with true
  // while it is open closes it. True when no engine error occurred; OpenClose comes back as sent.
  virtual bool OSMDBCache(bool& OpenClose) = 0;
  // The maintenance jobs below run in slices on the object's job timer; over the bus their call
  // is answered when the job ends, in-process they return at once (OSMData::jobEnded).
  // Writes Maps/OSM/Updates/OSMVersion.res and Data/Debug/OSMTiles.txt and raises WorkEnde 15;
  // an error that ends it is answered as a numbered error (LastError holds it), with no event.
  virtual void VersionCheck() = 0;
  // Compacts the main database and the tile databases; StatusTxt empty at its end, LastError
  // names the files that were open elsewhere and stay as they were.
  virtual void CompactDir() = 0;
  // Rebuilds the main database from the tile databases; the number of way rows read, 0 when it
  // failed (reason in LastError). No event.
  virtual qint32 ReOrgDB() = 0;
  // Ends the object after its running job (called before releasing it); the next tick of the
  // display-cache timer closes it down when no job is left.
  virtual void StopAfter() = 0;
  // Imports an OSM XML extract (plain, gzip or bzip2) into the map databases and answers when the
  // import has ended: true when LastError is empty. No event. Refused (false, LastError says
  // why) while another import is pending or running.
  virtual bool ImportOSM(const QString& XMLFileName) = 0;
  // Queues the file for the import timer and returns at once; the import's end raises
  // WorkEnde 2 with StatusTxt, which says whether it failed (import_end_text.h). Refused
  // (LastError says why) while an import is pending or running.
  virtual void StartImport(const QString& XMLImportFile) = 0;
  // The box the map shows (1/100000 degree: west, north, east, south; fractions dropped) and
  // its level 1 to 15, which the display cache shall hold. Starts nothing.
  virtual void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) = 0;
  // (Re)starts the display cache job: 0 resumes its schedule, 2 starts a new cycle 2 ms later,
  // 1 runs its first step at once. Its steps raise WorkEnde 1 (the view changed) or 11.
  virtual void StartCache(qint16 Zeit) = 0;
  // Loads the street rows of the box into the display cache; WorkEnde 10 at its end.
  virtual void StartLoadStreets() = 0;
  // A route from the start to the destination (1/100000 degree; both longitudes first) for a
  // vehicle on course GPSRichtung (degrees; kKeinKurs when it has none, standing or without a
  // fix: the start then takes the nearest road in either direction); node ids 0 when not given. Raises WorkEnde 6 and
  // plans on the route timer: 1 with the status text while snapping fails or the route is
  // written, 3 when the route stands in Nav of the display cache (EndID holds its summary), 5
  // when no route was found or the search was cancelled. While a search runs, the call only
  // cancels it (StatusTxt "#1 XX"); the client asks again.
  virtual void StartNav(qint32 StartLon, qint32 EndLon, qint32 StartLat, qint32 EndLat, qint32 GPSRichtung,
                        double StartNodeID, double EndNodeID) = 0;
  // Whether a node is on the route in Nav (RouteDo 0); RouteDo 1 and 2 do nothing (false).
  virtual bool NavReRoute(double NodeID, quint8 RouteDo) = 0;
  // Rebuilds the level and street caches of the main database from the tile databases; with
  // SelfRun a full rebuild from a new main database. Answers when the run has ended: the rows
  // read (0 when the main database could not be made); no event.
  virtual qint32 ReCache(bool& SelfRun) = 0;

 signals:
  void WorkEnde(quint8 Ergebnis, const QString& Text);
};

}  // namespace korvian
