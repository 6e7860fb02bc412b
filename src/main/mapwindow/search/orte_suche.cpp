/*
 * Looks for the places around a point in boxes that double in size. SucheOrte opens the database
 * and closes it again, sucheIn runs one query for each box and decides when to stop, and leseOrte
 * turns the rows into Ort values with their distance. The table is handed down by reference, so
 * what an earlier box wrote is still in it when the search ends without enough places.
 */
#include "main/mapwindow/search/orte_suche.h"

#include "common/geo/distance.h"
#include "common/run/clock.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/search/orte_datenbank.h"

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

constexpr double kStartHalbbreite = 1000;
// Lies between the doubled widths 32000 and 64000, so 32000 is the last box whose places count.
constexpr double kGroessteHalbbreite = 45000;
constexpr qint64 kZeitgrenzeMs = 2500;

struct Ort {
  QString name;
  double km = 0;
  QString lon;
  QString lat;
  QString pop;
};

QString boxAbfrage() {
  return QStringLiteral("SELECT NAME, LONG, LAT, POP FROM [%1] WHERE (LONG>? and LONG<?) and (LAT>? and LAT<?) "
                        "and FC Like 'P'")
      .arg(QLatin1String(kOrteTabelle));
}

std::vector<Ort> leseOrte(dao::Recordset& abfrage, double x, double y) {
  std::vector<Ort> orte;
  for (; !abfrage.Eof(); abfrage.MoveNext()) {
    const QVariant lon = abfrage.Fields(QStringLiteral("LONG"));
    const QVariant lat = abfrage.Fields(QStringLiteral("LAT"));
    orte.push_back({abfrage.Fields(QStringLiteral("NAME")).Value().toString(),
                    SystemAPI::Entfernung(y / 100000, x / 100000, lat.toDouble() / 100000, lon.toDouble() / 100000),
                    lon.toString(), lat.toString(), abfrage.Fields(QStringLiteral("POP")).Value().toString()});
  }
  return orte;
}

void sucheIn(dao::Database& db, const Clock& clock, double x, double y, int minAnzahl, OrteTabelle& tabelle) {
  const qint64 start = clock.tickMs();
  for (double d = kStartHalbbreite;; d *= 2) {
    dao::Recordset abfrage = db.OpenRecordset(
        boxAbfrage(), dao::dbOpenForwardOnly, 0,
        {std::llround(x - d), std::llround(x + d), std::llround(y - d), std::llround(y + d)});
    // Checked after the query: a box that comes back too late is dropped, and the table keeps the
    // rows of the last filled box with the count still empty.
    if (d > kGroessteHalbbreite || clock.tickMs() - start > kZeitgrenzeMs) return;
    if (abfrage.Eof()) continue;
    std::vector<Ort> orte = leseOrte(abfrage, x, y);
    const bool genug = static_cast<int>(orte.size()) >= minAnzahl;
    if (genug) std::stable_sort(orte.begin(), orte.end(), [](const Ort& a, const Ort& b) { return a.km < b.km; });
    // The larger box holds the earlier places too, so only the heading row is kept.
    tabelle.resize(1);
    for (const Ort& o : orte) tabelle.push_back({o.name, QString::number(o.km), o.lon, o.lat, o.pop});
    if (genug) {
      tabelle[0][0] = QString::number(orte.size());
      return;
    }
  }
}

}  // namespace

OrteTabelle SucheOrte(OrteDatenbank& datenbank, double x, double y, int minAnzahl) {
  OrteTabelle tabelle(1);
  std::optional<dao::Database> db = datenbank.oeffne();
  if (!db) return tabelle;
  try {
    sucheIn(*db, datenbank.clock(), x, y, minAnzahl, tabelle);
  } catch (const VbError&) {
    // no CITIES1000 table (another file was imported): nothing found
  }
  db->Close();
  return tabelle;
}

}  // namespace korvian
