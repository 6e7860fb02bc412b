/*
 * Looks up typed text in the cities database and returns at most 200 list entries, together with
 * the position, map scale and caption of the first hit. The database is opened for one search and
 * closed at its end. A failed open gives an empty result, and a VbError during the query leaves
 * whatever was read before it.
 */
#include "common/vb/vb_error.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/such_text.h"
#include "platform/dao/functions/jet_functions.h"

namespace korvian {

namespace {

constexpr int kHoechstensOrte = 200;
constexpr double kHundertTausendstel = 100000;
const QString kPopTrenner = QStringLiteral("   Pop:");

// The map scale that suits a place of the cities database, by its population.
double breiteNachEinwohnern(double pop) {
  // The bounds are exclusive: exactly 1000000 inhabitants gives 45, not 20. A population without a
  // number converts to 0 and ends at 100.
  if (pop > 1000000) return 20;
  if (pop > 500000) return 45;
  if (pop > 200000) return 55;
  if (pop > 100000) return 70;
  if (pop > 50000) return 80;
  return 100;
}

// Text with the "   Pop:" suffix, the form leseOrte gives its entries, is split there: "Vaduz
// Pop:5000" searches NAME like "Vaduz*" and POP like "5000", which tells places of the same name
// apart.
dao::Recordset abfrage(dao::Database& db, const QString& text) {
  const QString sql = QStringLiteral("SELECT * FROM [%1] WHERE (NAME Like ?)").arg(QLatin1String(kOrteTabelle));
  const QString ordnung = QStringLiteral(" ORDER BY NAME,POP DESC");
  const qsizetype trenner = text.indexOf(kPopTrenner);
  if (trenner < 0) return db.OpenRecordset(sql + ordnung, dao::dbOpenForwardOnly, 0, {getipptMuster(text) + u'*'});
  return db.OpenRecordset(sql + QStringLiteral(" and (POP Like ?)") + ordnung, dao::dbOpenForwardOnly, 0,
                          {getipptMuster(text.left(trenner)) + u'*',
                           dao::JetLikeLiteral(text.mid(trenner + kPopTrenner.size()))});
}

void leseOrte(dao::Recordset& rs, OrtsErgebnis& ergebnis) {
  // Rows come by name and then by falling population, so among equal names the largest place is
  // first and becomes `erster`.
  for (int n = 0; !rs.Eof() && n < kHoechstensOrte; rs.MoveNext(), ++n) {
    const QVariant pop = rs.Fields(QStringLiteral("POP")).Value();
    if (n == 0) {
      ergebnis.erster = OrtsLage{rs.Fields(QStringLiteral("LONG")).Value().toDouble() / kHundertTausendstel,
                                 rs.Fields(QStringLiteral("LAT")).Value().toDouble() / kHundertTausendstel,
                                 breiteNachEinwohnern(pop.toDouble()),
                                 rs.Fields(QStringLiteral("FULL_NAME")).toString() + QStringLiteral(" / Population: ") +
                                     pop.toString()};
    }
    ergebnis.eintraege.append({rs.Fields(QStringLiteral("NAME")).toString() + kPopTrenner + pop.toString(), -1});
  }
}

}  // namespace

OrtsErgebnis KartenSuchDatenbanken::sucheOrtsdatenbank(const QString& text) {
  OrtsErgebnis ergebnis;
  std::optional<dao::Database> db = orte_.oeffne();
  if (!db) return ergebnis;
  try {
    dao::Recordset rs = abfrage(*db, text);
    leseOrte(rs, ergebnis);
  } catch (const VbError&) {
    // no CITIES1000 table: nothing found
  }
  // The recordset ended with the try block, so it is gone before the database closes, after an
  // error too.
  db->Close();
  return ergebnis;
}

}  // namespace korvian
