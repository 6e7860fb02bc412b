#pragma once

// A program folder holding an OSM extract imported by the server's own import, with a few POI
// definitions so that its POIs are kept: the source of the display cache's tests and benchmark.

#include "mapserver/core/osm_data.h"
#include "mapserver/import/import_run.h"
#include "platform/dao/dao.h"

#include <QDir>
#include <QString>

namespace korvian::mapserver::testing {

inline void MakePoiDefinitions(const QString& aktDir) {
  QDir(aktDir).mkpath(QStringLiteral("POI/OSM"));
  dao::Database db = dao::DBEngine::instance().Workspaces(0).CreateDatabase(
      QDir(aktDir).filePath(QStringLiteral("POI/OSM/POIData.mdb")));
  db.Execute(QStringLiteral("CREATE TABLE POIValues (POIID LONG, POIValue TEXT(255), POIIcon TEXT(255), "
                            "POIShow BIT, POIWarn BYTE)"));
  const std::pair<int, const char*> values[] = {{20001, "restaurant"}, {20002, "pub"}, {20003, "fuel"},
                                                 {10001, "bakery"},     {30001, "hotel"}};
  for (const auto& [id, value] : values) {
    db.Execute(QStringLiteral("INSERT INTO POIValues VALUES (?,?,?,?,?)"),
               {id, QString::fromLatin1(value), QStringLiteral("icon#1"), true, 0});
  }
  db.Close();
}

// Imports osmFile into the program folder aktDir (made when missing); the import's LastError,
// empty when it succeeded.
inline QString ImportCountry(const QString& aktDir, const QString& osmFile) {
  QDir(aktDir).mkpath(QStringLiteral("Maps/OSM"));
  QDir(aktDir).mkpath(QStringLiteral("Data/Debug"));
  MakePoiDefinitions(aktDir);
  OSMData::setImportJobFactory(&makeImportRun);
  OSMData server;
  server.setAktDir(aktDir);
  if (server.ImportOSM(osmFile)) return {};
  return server.LastError().isEmpty() ? QStringLiteral("import failed") : server.LastError();
}

}  // namespace korvian::mapserver::testing
