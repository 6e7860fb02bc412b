#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace korvian::garmin {

// The interface of a Garmin map reader object, as the map window uses it: the server class
// Garmin_IMG offers it, and it is the D-Bus interface of mapquarry (platform/dbus/server_host.h).
//
// The map window sets AktDir (its folder "Maps/Garmin"), calls OpenGarminFile and then
// SetZielBild for every view; the object reports through GarminEvent:
//   1 objects of the view were cached, redraw      2 the levels are known, read IMG_Levels
//   4 no part of the map meets the view (LastError) 5 error (LastError)
//   6 status text (StatusTxt)                       8 a compaction of the cache starts
//   9 the place index is finished                   11 the view met the map, nothing new cached
class GarminImgApi : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Mapquarry.Garmin_IMG")
  Q_PROPERTY(QString AktDir READ AktDir WRITE setAktDir)
  Q_PROPERTY(QString StatusTxt READ StatusTxt)
  Q_PROPERTY(quint8 FileReady READ FileReady WRITE setFileReady)
  Q_PROPERTY(QList<bool> IMG_Levels READ IMG_Levels)

 public:
  using QObject::QObject;

  // Folder of GarminCache.tmp and of the per-map databases.
  virtual QString AktDir() const = 0;
  virtual void setAktDir(const QString& folder) = 0;
  // Progress text of the open job; empty when it is done.
  virtual QString StatusTxt() const = 0;
  // 0 no map ready, 2 the map's header is being read, 1 the map is ready.
  virtual quint8 FileReady() const = 0;
  virtual void setFileReady(quint8 state) = 0;
  // 16 flags, one per Garmin level: true where the map has data, without its two coarsest levels.
  virtual QList<bool> IMG_Levels() const = 0;

 public slots:
  // Opens the map file on the object's next timer tick; a missing file is reported at once (5).
  virtual void OpenGarminFile(const QString& FileName) = 0;
  // The view to cache: east, north, west and south edge in 1/100000 degree, and the Garmin level.
  virtual void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) = 0;
  // 1: the next view run caches the level + 2, the one after it level 0 (for the street search).
  virtual void Search(quint8 Modus) = 0;

 signals:
  void GarminEvent(quint8 Ergebnis, const QString& Text);
};

}  // namespace korvian::garmin
