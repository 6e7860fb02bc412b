/*
 * Converts a Jet database into a file of the database layer, reads the importable rows of its
 * table poi, and adds indexes to it. convertPoiGuide has to run first, because the other two
 * functions open the file it writes, with the same password. It turns exceptions from reading that
 * file into nullopt, while readPoiGuide and indexPoiGuide let them reach the caller.
 */
#include "main/poi/import/poi_guide.h"

#include "main/poi/store/poi_store.h"
#include "platform/dao/handles/dao.h"
#include "platform/jet/jet_converter.h"

#include <QFile>

namespace korvian {

namespace {

const QString kPoiTable = QStringLiteral("poi");

dao::Database openConverted(const QString& path) {
  return dao::DBEngine::instance().OpenDatabase(path, true, false, passwordConnect(poiGuidePassword()));
}

QString field(dao::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)).toString(); }

bool isNull(dao::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)).IsNull(); }

}  // namespace

std::optional<PoiFuehrerDaten> convertPoiGuide(jet::JetConverter& converter, const QString& source,
                                               const QString& target) {
  const jet::JetConversionResult result =
      converter.Convert(source, target, passwordConnect(poiGuidePassword()), true);
  if (!result.ok) return std::nullopt;
  // A conversion can succeed and still yield a file without a readable table poi; that counts as
  // failure too, and the file stays at `target`.
  try {
    dao::Database db = openConverted(target);
    PoiFuehrerDaten daten;
    daten.target = target;
    daten.count = db.TableDefs(kPoiTable).RecordCount();
    dao::Recordset first = db.OpenRecordset(QStringLiteral("SELECT kategorie FROM [poi]"), dao::dbOpenForwardOnly);
    // An empty table is no failure: firstCategory then stays empty.
    if (!first.Eof()) daten.firstCategory = first.Fields(QStringLiteral("kategorie")).toString();
    first.Close();
    db.Close();
    return daten;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<PoiFuehrerEintrag> readPoiGuide(const QString& converted) {
  std::vector<PoiFuehrerEintrag> entries;
  dao::Database db = openConverted(converted);
  dao::Recordset rows = db.OpenRecordset(kPoiTable, dao::dbOpenForwardOnly);
  for (; !rows.Eof(); rows.MoveNext()) {
    // These four columns make up the label. A Null in plz does not drop the row.
    if (isNull(rows, "bezeichnung") || isNull(rows, "strasse") || isNull(rows, "hausnummer") || isNull(rows, "ort"))
      continue;
    PoiFuehrerEintrag entry;
    entry.longitude = rows.Fields(QStringLiteral("longitude")).toDouble();
    entry.latitude = rows.Fields(QStringLiteral("latitude")).toDouble();
    entry.text = field(rows, "bezeichnung") + QStringLiteral(" - ") + field(rows, "strasse") + QLatin1Char(' ') +
                 field(rows, "hausnummer") + QStringLiteral(", ") + field(rows, "ort");
    entry.plz = field(rows, "plz");
    entry.ort = field(rows, "ort");
    entry.id = rows.Fields(QStringLiteral("ID")).toInt();
    entries.push_back(std::move(entry));
  }
  rows.Close();
  db.Close();
  return entries;
}

void indexPoiGuide(const QString& converted) {
  dao::Database db = openConverted(converted);
  dao::TableDefCollection tables = db.TableDefs();
  for (int i = 0; i < tables.Count(); ++i) {
    dao::TableDef table = tables.Item(i);
    const bool isPoi = table.Name().compare(kPoiTable, Qt::CaseInsensitive) == 0;
    // Table poi is found by its own id, the other tables by the poiid that refers to it; tables
    // without that column are left alone.
    const QString column = isPoi ? QStringLiteral("id") : QStringLiteral("poiid");
    if (!table.Fields().Contains(column)) continue;
    const QString indexName = column + QStringLiteral("_index");
    // The check by name lets the function run again on a file already indexed. The field's own
    // name is passed, as its spelling may differ in case from column.
    if (!table.Indexes().Contains(indexName)) table.AppendIndex(indexName, {table.Fields()(column).Name()});
  }
  db.Close();
}

}  // namespace korvian
