/*
 * Turns a position into its 0.1-degree cell and tile name, then reads one street's house numbers
 * from that tile's database. The cell both picks the file and bounds the query. Street number 0, a
 * missing file or a database that cannot be opened gives an empty list, not an exception.
 */
#include "main/mapwindow/search/such_hausnummer.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korvian {

namespace {

constexpr qint32 kZellenBreite = 10000;
constexpr double kHundertTausendstel = 100000;
// House-number nodes of a street: TypID 2000000000 + 1000 x its street number.
constexpr qint64 kHausnummerTyp = 2000000000;
constexpr qint64 kTypProStrasse = 1000;
constexpr qint64 kTypSpanne = 999;

// Rounds to whole 1/100000 degree first, then takes the floor, since integer division would cut
// towards zero: -3.45 becomes -345000, and -34.5 goes down to -35, giving -350000; cutting would
// give -340000, east of the position.
qint32 zellenAnfang(double grad) {
  const qint64 wert = CLng(grad * kHundertTausendstel);
  return static_cast<qint32>(kZellenBreite * static_cast<qint64>(std::floor(static_cast<double>(wert) / kZellenBreite)));
}

}  // namespace

HausnummerZelle hausnummerZelle(double lon, double lat) {
  HausnummerZelle zelle;
  zelle.west = zellenAnfang(lon);
  zelle.ost = zelle.west + kZellenBreite;
  zelle.sued = zellenAnfang(lat);
  zelle.nord = zelle.sued + kZellenBreite;
  zelle.kachel = TileNameAt(lon * kHundertTausendstel, lat * kHundertTausendstel);
  return zelle;
}

QList<Hausnummer> leseHausnummern(const QString& programmPfad, qint32 strassenNummer, double lon, double lat) {
  QList<Hausnummer> nummern;
  if (strassenNummer == 0) return nummern;
  const HausnummerZelle zelle = hausnummerZelle(lon, lat);
  const QString datei = QDir(programmPfad).filePath(QStringLiteral("Maps/OSM/") + zelle.kachel + QStringLiteral(".mdb"));
  if (!QFileInfo::exists(datei)) return nummern;
  // Street 42 starts at 2000042000; the exclusive upper bound of the query ends its range at
  // 2000042998.
  const qint64 typ = kHausnummerTyp + kTypProStrasse * strassenNummer;
  try {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(datei, false, true);
    {
      // The inner block destroys the recordset before its database is closed.
      dao::Recordset rs = db.OpenRecordset(
          QStringLiteral("SELECT Name, Lon, Lat FROM Nodes_15 WHERE (TypID>=? AND TypID<?) AND (Lon Between ? and ?) "
                         "and (Lat Between ? and ?) ORDER BY Val(Name)"),
          dao::dbOpenForwardOnly, 0, {typ, typ + kTypSpanne, zelle.west, zelle.ost, zelle.sued, zelle.nord});
      for (; !rs.Eof(); rs.MoveNext()) {
        nummern.append({rs.Fields(0).toString(), rs.Fields(1).toInt(), rs.Fields(2).toInt()});
      }
    }
    db.Close();
  } catch (const VbError&) {
    // a tile without house numbers, or in use by an import: nothing is offered
  }
  return nummern;
}

}  // namespace korvian
