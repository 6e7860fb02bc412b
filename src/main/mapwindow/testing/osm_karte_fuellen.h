#pragma once

// An OSM file imported into a program folder by the real map server on a private bus, and the
// display cache filled for a box: the map the destination search reads.

#include "common/testing/event_wait.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QString>

#include <algorithm>

namespace korvian::testing {

// Waits until the spy recorded an event with the code, for at most ms.
inline bool warteAufEreignis(QSignalSpy& spy, int code, int ms) {
  const QDeadlineTimer ende(ms);
  for (;;) {
    for (const QList<QVariant>& e : spy) {
      if (e.value(0).toInt() == code) return true;
    }
    if (ende.hasExpired()) return false;
    spy.wait(static_cast<int>(std::clamp<qint64>(ende.remainingTime(), 1, 200)));
  }
}

// The box in 1/100000 degree.
struct KartenBox {
  double west, nord, ost, sued;
};

// Whether no process holds a database of the map folder open (SQLite's write-ahead log and our
// side lock file go with the last connection).
inline bool kartenDateienFrei(const QString& ordner) {
  const QStringList offen = QDir(QDir(ordner).filePath(QStringLiteral("Maps/OSM")))
                                .entryList({QStringLiteral("*-wal"), QStringLiteral("*.lock")}, QDir::Files);
  return offen.isEmpty();
}

// The import and the cache fill by a map server object of its own, released at the end.
inline QString importiereUndFuelle(dbus::testing::PrivateSessionBus& bus, const QString& ordner, const QString& osm,
                                   const KartenBox& box) {
  OSMDataProxy server(bus.connect(QStringLiteral("osm")));
  if (!server.isValid()) return server.LastError();
  server.setAktDir(ordner);
  server.setImportLang(QStringLiteral("de"));
  server.setReadOnly(false);
  QSignalSpy ende(&server, &OSMDataApi::WorkEnde);
  server.StartImport(osm);
  if (!warteAufEreignis(ende, 2, longWorkWaitMs())) return QStringLiteral("import did not end");
  if (!server.LastError().isEmpty()) return server.LastError();
  server.setReadOnly(true);
  server.SetZielBild(box.west, box.nord, box.ost, box.sued, 15);
  ende.clear();
  server.StartCache(1);
  if (!warteAufEreignis(ende, 1, ceilingMs(60000))) return QStringLiteral("display cache not filled");
  server.StopAfter();
  return {};
}

// Empty when the import ended without error and the display cache of the box was filled, else
// why not. The folder must hold Maps/OSM/Updates and Data/Debug. The server has closed the map's
// databases when this returns, so a reader never meets its last writes.
inline QString fuelleOsmKarte(dbus::testing::PrivateSessionBus& bus, const QString& ordner, const QString& osm,
                              const KartenBox& box) {
  const QString fehler = importiereUndFuelle(bus, ordner, osm, box);
  if (!fehler.isEmpty()) return fehler;
  if (!waitUntil([&] { return kartenDateienFrei(ordner); })) return QStringLiteral("the map server kept the map open");
  return {};
}

}  // namespace korvian::testing
