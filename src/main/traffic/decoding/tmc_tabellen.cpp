/*
 * Looks up rows of the traffic database by code and copies them into plain values, so callers
 * never handle a recordset. Each lookup gets its recordset from tabelle, moves it with gefunden
 * and then reads the cells of the row found. Later lookups reuse the same recordset and move it
 * again, so a row is copied out completely before returning.
 */
#include "main/traffic/decoding/tmc_tabellen.h"

namespace korvian {

namespace {

QString text(const dao::Recordset& rs, const char* spalte) {
  return rs.Fields(QString::fromLatin1(spalte)).toString();
}

int zahl(const dao::Recordset& rs, const char* spalte) {
  return rs.Fields(QString::fromLatin1(spalte)).toInt();
}

// Keeps an empty cell apart from a stored 0, so that a missing D does not override anything.
std::optional<int> zahlOderLeer(const dao::Recordset& rs, const char* spalte) {
  const QVariant wert = rs.Fields(QString::fromLatin1(spalte)).Value();
  if (wert.isNull()) return std::nullopt;
  return wert.toInt();
}

// Cells may be read only after this returns true. The keys must follow the columns of the current
// index.
bool gefunden(dao::Recordset& rs, const QVariantList& schluessel) {
  rs.Seek(QStringLiteral("="), schluessel);
  return !rs.NoMatch();
}

}  // namespace

dao::Recordset& TmcTabellen::tabelle(std::optional<dao::Recordset>& rs, const char* name, const char* index) {
  if (!rs) {
    // Seek needs a table-type recordset with its index set. Name and index count only on the first
    // call, so each member must go with one fixed pair.
    rs = datenbank_.OpenRecordset(QString::fromLatin1(name), dao::dbOpenTable);
    rs->setIndex(QString::fromLatin1(index));
  }
  return *rs;
}

std::optional<TmcEreignis> TmcTabellen::ereignis(int code) {
  dao::Recordset& rs = tabelle(ereignisse_, "EVENTLIST", "Code");
  if (!gefunden(rs, {code})) return std::nullopt;
  // Filled by position: the order must match the fields of TmcEreignis.
  return TmcEreignis{text(rs, "Text (German)"), zahlOderLeer(rs, "C"), zahlOderLeer(rs, "D"),
                     text(rs, "N").trimmed(), text(rs, "T").trimmed(), text(rs, "U").trimmed()};
}

std::optional<QString> TmcTabellen::information(int code) {
  dao::Recordset& rs = tabelle(informationen_, "INFORMATION", "Event");
  if (!gefunden(rs, {code})) return std::nullopt;
  return text(rs, "Bezeichnung");
}

TmcPunkt TmcTabellen::punktLesen(const dao::Recordset& rs) {
  TmcPunkt p;
  p.code = zahl(rs, "LOCATIONCODE");
  p.typ = text(rs, "TYPE").trimmed();
  p.subtyp = zahl(rs, "SUBTYPE");
  p.roadNumber = text(rs, "ROADNUMBER");
  p.roadName = text(rs, "ROADNAME");
  p.firstName = text(rs, "FIRST_NAME");
  p.secondName = text(rs, "SECOND_NAME");
  p.areaReference = zahl(rs, "AREA_REFERENCE");
  p.linearReference = zahl(rs, "LINEAR_REFERENCE");
  p.negativeOffset = zahl(rs, "NEGATIVE_OFFSET");
  p.positiveOffset = zahl(rs, "POSITIVE_OFFSET");
  p.diversionPositive = text(rs, "DIVERSION_POSITIVE");
  p.diversionNegative = text(rs, "DIVERSION_NEGATIVE");
  p.urban = zahl(rs, "URBAN") != 0;
  const QVariant x = rs.Fields(QStringLiteral("X_KOORD")).Value();
  // A missing coordinate converts to 0, so only this flag tells it from a real 0.
  p.hatX = !x.isNull() && !x.toString().isEmpty();
  p.x = x.toLongLong();
  p.y = rs.Fields(QStringLiteral("Y_KOORD")).toLongLong();
  return p;
}

std::optional<TmcPunkt> TmcTabellen::punkt(int code) {
  dao::Recordset& rs = tabelle(punkte_, "POINTS", "LOCATIONCODE");
  if (!gefunden(rs, {code})) return std::nullopt;
  return punktLesen(rs);
}

std::optional<TmcPunkt> TmcTabellen::punktImGebiet(int code) {
  // A second recordset on POINTS, because punkte_ is kept on the index for location codes.
  dao::Recordset& rs = tabelle(gebiete_, "POINTS", "AREA_REFERENCE");
  if (!gefunden(rs, {code})) return std::nullopt;
  return punktLesen(rs);
}

QString TmcTabellen::artName(const QString& typ, int subtyp) {
  if (typ.isEmpty()) return {};
  dao::Recordset& rs = tabelle(arten_, "SUBTYPES", "CLASS");
  // The kind is split for the three-part key: "P1" with subtype 3 seeks "P", 1, 3.
  if (!gefunden(rs, {typ.left(1), typ.mid(1).toInt(), subtyp})) return {};
  return text(rs, "SNATDESC");
}

}  // namespace korvian
