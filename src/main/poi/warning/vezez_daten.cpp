/*
 * Fills a detail sheet from a POI-guide database: first the single row of the main table, then the
 * rows of five detail tables, each up to its own limit. A missing main row ends the reading with a
 * message in the name's place. Errors are caught at two levels, so a broken detail table costs
 * only its own list, while a failure in opening the file or reading the main row ends the whole
 * reading.
 */
#include "main/poi/warning/vezez_daten.h"

#include "common/vb/vb_error.h"
#include "main/poi/store/poi_store.h"
#include "platform/dao/handles/dao.h"

namespace korvian {

namespace {

// A null column becomes an empty string, which the callers treat like an empty text.
QString text(dao::Recordset& rs, const char* spalte) {
  const QVariant wert = rs.Fields(QString::fromLatin1(spalte));
  return wert.isNull() ? QString() : wert.toString();
}

// Reads the rows of `tabelle` for the POI into `zeilen` (at most `groesse`); a table that
// cannot be read leaves the list as it is.
template <typename Zeile, typename Lesen>
void tabelleLesen(dao::Database& db, const char* tabelle, qint32 id, std::vector<Zeile>& zeilen, int groesse,
                  Lesen lesen) {
  // Rows read before an error stay in the list, and the caller goes on with its next table.
  try {
    // The table name is put into the statement because a parameter can only stand for a value. The
    // callers pass literals; the id is bound.
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT * FROM [%1] WHERE (poiid=?)").arg(QLatin1String(tabelle)), dao::dbOpenForwardOnly, 0, {id});
    for (; !rs.Eof() && static_cast<int>(zeilen.size()) < groesse; rs.MoveNext()) zeilen.push_back(lesen(rs));
    rs.Close();
  } catch (const VbError&) {
  }
}

void datenbankLesen(dao::Database& db, qint32 id, VezezBlatt& blatt) {
  dao::Recordset poi = db.OpenRecordset(QStringLiteral("SELECT * FROM [poi] WHERE (id=?)"), dao::dbOpenForwardOnly, 0, {id});
  if (poi.Eof()) {
    blatt.adresse[1] = kVezezPoiFehlt;
    return;
  }
  // Counts from 1 because entry 0 is unused: "bezeichnung" lands in entry 1, "land" in entry 7.
  int i = 1;
  for (const char* spalte : {"bezeichnung", "strasse", "hausnummer", "plz", "ort", "teilort", "land"})
    blatt.adresse[i++] = text(poi, spalte);
  blatt.beschreibung = text(poi, "beschreibung");
  poi.Close();
  // Besides returning the row, this fills the link captions. The kind must match in exact case,
  // and with several rows of one kind the last one read wins.
  tabelleLesen(db, "kontakt", id, blatt.kontakte, VezezBlatt::kKontakte, [&](dao::Recordset& rs) {
    const std::array<QString, 2> kontakt{text(rs, "kontaktart"), text(rs, "kontakt")};
    if (kontakt[0] == QLatin1String("eMail")) blatt.mail = kontakt[1];
    if (kontakt[0] == QLatin1String("Internet")) blatt.www = kontakt[1];
    return kontakt;
  });
  tabelleLesen(db, "merkmal", id, blatt.merkmale, VezezBlatt::kMerkmale, [](dao::Recordset& rs) {
    return std::array<QString, 2>{text(rs, "merkmal"), text(rs, "beschreibung")};
  });
  tabelleLesen(db, "angebot", id, blatt.angebote, VezezBlatt::kAngebote, [](dao::Recordset& rs) {
    return std::array<QString, 3>{text(rs, "angebot"), text(rs, "von"), text(rs, "bis")};
  });
  tabelleLesen(db, "oeffnungszeiten", id, blatt.oeffnungszeiten, VezezBlatt::kOeffnungszeiten, [](dao::Recordset& rs) {
    return std::array<QString, 2>{text(rs, "bezeichnung"), text(rs, "zeiten")};
  });
  tabelleLesen(db, "zahlung", id, blatt.zahlungen, VezezBlatt::kZahlungen,
               [](dao::Recordset& rs) { return text(rs, "zahlungsart"); });
}

}  // namespace

// Expects a fresh sheet: the lists are appended to, and the message below is set only while the
// name is empty.
void ReadTxtPOI(const QString& pfad, qint32 id, VezezBlatt& blatt) {
  try {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(pfad, false, true, passwordConnect(poiGuidePassword()));
    datenbankLesen(db, id, blatt);
    db.Close();
  } catch (const VbError&) {
    // A name that was read before the error stays; otherwise the message takes its place.
    if (blatt.adresse[1].isEmpty()) blatt.adresse[1] = kVezezPoiFehlt;
  }
}

}  // namespace korvian
