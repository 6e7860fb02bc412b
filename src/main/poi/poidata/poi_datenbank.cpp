/*
 * Builds the POI definition database in one go: three empty tables, their indexes, then the rows.
 * The INSERT statements name no columns, so the values must come in the order of the CREATE TABLE
 * statements; the shared column list and mitSprachen keep the three languages last in each table.
 */
#include "main/poi/poidata/poi_datenbank.h"

#include "platform/dao/handles/dao.h"

#include <QFile>

namespace korvian::poidata {
namespace {

const QString kSprachSpalten = QStringLiteral("german TEXT(255), english TEXT(255), french TEXT(255)");

QVariantList mitSprachen(QVariantList werte, const Sprachen& s) {
  werte << s.german << s.english << s.french;
  return werte;
}

}  // namespace

void schreibePoiDatenbank(const PoiTabellen& t, const QString& datei) {
  // Starts without the old file, so that no row of an earlier run is left beside the new ones.
  QFile::remove(datei);
  dao::Database db = dao::DBEngine::instance().CreateDatabase(datei);
  db.Execute(QStringLiteral("CREATE TABLE POIKey (POIID LONG, POIIndex LONG, POIShow BIT, %1)").arg(kSprachSpalten));
  db.Execute(QStringLiteral("CREATE TABLE POIValues (POIID LONG, POIValue TEXT(255), POIIcon TEXT(255), POIShow BIT, "
                            "POIWarn BYTE, %1)")
                 .arg(kSprachSpalten));
  db.Execute(QStringLiteral("CREATE TABLE POIInfo (original TEXT(255), %1)").arg(kSprachSpalten));
  db.Execute(QStringLiteral("CREATE INDEX POIID ON POIKey (POIID) WITH PRIMARY"));
  db.Execute(QStringLiteral("CREATE INDEX POIID ON POIValues (POIID) WITH PRIMARY"));
  // Unlike the two above no primary index; it serves the Seek by original text.
  db.Execute(QStringLiteral("CREATE INDEX original ON POIInfo (original)"));
  for (const PoiSchluessel& k : t.schluessel) {
    db.Execute(QStringLiteral("INSERT INTO POIKey VALUES (?,?,?,?,?,?)"), mitSprachen({k.POIID, k.POIIndex, true}, k.text));
  }
  // Five values and three texts fill the eight placeholders; the fixed true and 0 land in POIShow
  // and POIWarn.
  for (const PoiWert& w : t.werte) {
    db.Execute(QStringLiteral("INSERT INTO POIValues VALUES (?,?,?,?,?,?,?,?)"),
               mitSprachen({w.POIID, w.POIValue, w.POIIcon, true, 0}, w.text));
  }
  for (const PoiUebersetzung& u : t.uebersetzungen) {
    db.Execute(QStringLiteral("INSERT INTO POIInfo VALUES (?,?,?,?)"), mitSprachen({u.original}, u.text));
  }
  db.Close();
}

}  // namespace korvian::poidata
