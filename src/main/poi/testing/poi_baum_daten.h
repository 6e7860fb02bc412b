/*
 * Writes a POI database file with known rows and offers a notice sink that records what it is
 * told, so that tests can check both against fixed expectations. The writer creates the folders,
 * then the tables, then fills them through one small insert helper per table, and closes the file
 * before returning. It needs a program folder that can be written to. The sink shares nothing with
 * the database.
 */
#pragma once

// A small POI definition database of three levels in a temporary program folder, for the tests
// of the POI tree, its filter and the map information.

#include "main/shell/notices/notice_sink.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace korvian::testing {

// Roots K1 "Essen" (with R21000 cafe, pub, restaurant and R22000 pharmacy, unchecked) and K2
// "Verkehr" (with R20000 parking and fuel); a value without key node (99001) is left out.
inline void schreibePoiBaumDaten(const QString& programmPfad) {
  // Makes both folder levels, POI and OSM, before the database file is placed in them.
  QDir(programmPfad).mkpath(QStringLiteral("POI/OSM"));
  dao::Database db = dao::DBEngine::instance().CreateDatabase(
      QDir(programmPfad).filePath(QStringLiteral("POI/OSM/POIData.mdb")));
  const QString sprachen = QStringLiteral("german TEXT(255), english TEXT(255), french TEXT(255)");
  db.Execute(QStringLiteral("CREATE TABLE POIKey (POIID LONG, POIIndex LONG, POIShow BIT, %1)").arg(sprachen));
  db.Execute(QStringLiteral("CREATE TABLE POIValues (POIID LONG, POIValue TEXT(255), POIIcon TEXT(255), POIShow BIT, "
                            "POIWarn BYTE, %1)").arg(sprachen));
  db.Execute(QStringLiteral("CREATE TABLE POIInfo (original TEXT(255), %1)").arg(sprachen));
  db.Execute(QStringLiteral("CREATE INDEX original ON POIInfo (original)"));
  // The third value turns POIShow on for each key. The English text is stored in the french column
  // too, so a test that switches to French sees English names here.
  const auto schluessel = [&db](int id, int index, const char* de, const char* en) {
    db.Execute(QStringLiteral("INSERT INTO POIKey VALUES (?,?,1,?,?,?)"),
               {id, index, QString::fromUtf8(de), QString::fromUtf8(en), QString::fromUtf8(en)});
  };
  // Index 2 goes in before index 1, so a reader that relied on row order would show the roots the
  // wrong way round.
  schluessel(2, 2, "Verkehr", "Transport");
  schluessel(1, 1, "Essen", "Food");
  // The lower keys' indexes start with the digit of the root they are listed under above: 10 and
  // 11 for root 1, 20 for root 2.
  schluessel(21000, 10, "Gastronomie", "Restaurants");
  schluessel(22000, 11, "Gesundheit", "Health");
  schluessel(20000, 20, "Parken", "Parking");
  // The fixed 0 is POIWarn, so no value starts with a warning set. As with the keys, the English
  // text also fills the french column.
  const auto wert = [&db](int id, const char* value, const char* icon, bool an, const char* de, const char* en) {
    db.Execute(QStringLiteral("INSERT INTO POIValues VALUES (?,?,?,?,0,?,?,?)"),
               {id, QString::fromLatin1(value), QString::fromLatin1(icon), an, QString::fromUtf8(de),
                QString::fromUtf8(en), QString::fromUtf8(en)});
  };
  wert(21001, "cafe", "cafe", true, "Café", "Cafe");
  wert(21002, "pub", "pub", true, "Kneipe", "Pub");
  // The only icon text with a # part, and an id far from its neighbours that still falls under key
  // 21000.
  wert(21235, "restaurant", "restaurant#1", true, "Restaurant", "Restaurant");
  wert(22001, "pharmacy", "pharmacy", false, "Apotheke", "Pharmacy");
  wert(20001, "parking", "parking", true, "Parkplatz", "Parking");
  wert(20002, "fuel", "fuel", true, "Tankstelle", "Fuel");
  // Its thousands would need a key 99000, which is not among the keys above.
  wert(99001, "lost", "lost", true, "Verloren", "Lost");
  const auto info = [&db](const char* original, const char* de, const char* en, const char* fr) {
    db.Execute(QStringLiteral("INSERT INTO POIInfo VALUES (?,?,?,?)"),
               {QString::fromUtf8(original), QString::fromUtf8(de), QString::fromUtf8(en), QString::fromUtf8(fr)});
  };
  // Unlike keys and values, these rows carry a French text of their own. The #1 marks a place in
  // the text; the row "no" has none.
  info("opening_hours", "Öffnungszeiten: #1", "Opening hours: #1", "Horaires : #1");
  info("wheelchair", "rollstuhlgerecht #1", "wheelchair accessible #1", "accessible en fauteuil #1");
  info("website", "Internet: #1", "Website: #1", "Site web : #1");
  info("no", "nein", "no", "non");
  db.Close();
}

// Keeps the notices.
class PoiBaumHinweise final : public NoticeSink {
 public:
  // Joins the four arguments with bars, so one string comparison checks a whole notice: text
  // "Halt", category 2, with sound, 5 seconds becomes "Halt|2|1|5".
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override {
    texte << QStringLiteral("%1|%2|%3|%4").arg(text).arg(category).arg(withSound).arg(seconds);
  }
  QStringList texte;
};

}  // namespace korvian::testing
