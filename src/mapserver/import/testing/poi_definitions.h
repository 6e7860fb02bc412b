#pragma once

// A small set of OSM POI definitions for the import's tests (the real ones ship with the POI
// windows), so that the POIs of an imported extract are kept.

#include "platform/dao/handles/dao.h"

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

}  // namespace korvian::mapserver::testing
