#pragma once

// What the Jet converter makes of a POI guide's provider file: table poi with two cafes (one
// without a house number) and a detail table, as a file of the database layer.

#include "platform/dao/handles/dao.h"

#include <QFile>
#include <QString>

namespace korvian::testing {

inline void writeGuideDatabase(const QString& target) {
  QFile::remove(target);
  dao::Database db = dao::DBEngine::instance().CreateDatabase(target, QString::fromLatin1(dao::dbLangGeneral) + ";PWD=");
  dao::TableDef poi = db.CreateTableDef("poi");
  poi.AppendField("ID", dao::dbLong);
  for (const char* column : {"kategorie", "bezeichnung", "strasse", "hausnummer", "ort", "plz"})
    poi.AppendField(QString::fromLatin1(column), dao::dbText).setAllowZeroLength(true);
  poi.AppendField("longitude", dao::dbDouble);
  poi.AppendField("latitude", dao::dbDouble);
  db.TableDefs().Append(poi);
  dao::TableDef detail = db.CreateTableDef("oeffnungszeiten");
  detail.AppendField("poiid", dao::dbLong);
  detail.AppendField("zeit", dao::dbText);
  db.TableDefs().Append(detail);
  db.Execute("INSERT INTO poi (ID, kategorie, bezeichnung, strasse, hausnummer, ort, plz, longitude, latitude) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {7, "Essen/Trinken: Cafe", "Cafe Rund", "Marktplatz", "3", "Ulm", "89073", 9.99, 48.4});
  db.Execute("INSERT INTO poi (ID, kategorie, bezeichnung, strasse, hausnummer, ort, plz, longitude, latitude) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {8, "Essen/Trinken: Cafe", "Ohne Nummer", "Gasse", QVariant(), "Ulm", "89073", 9.98, 48.41});
  db.Close();
}

}  // namespace korvian::testing
