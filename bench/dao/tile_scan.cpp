/*
 * Measures how much memory the process needs when many databases are open at once. One template
 * database is generated through the database layer, closed, and copied under numbered names, which
 * is quicker than generating each. All copies are opened before the first is walked, and the peak
 * is read while they are still open. That peak covers the whole process, including the building of
 * the template.
 */
#include "bench_support.h"
#include "tile_scan.h"

#include "platform/dao/handles/dao.h"

#include <QFile>

#include <cstdio>
#include <vector>

namespace {

using namespace korvian::dao;

// Rows of about 800 bytes: four texts of 200 characters and two numbers.
constexpr int kRowBytes = 800;

void makeTile(const QString& path, int megabytes) {
  Database db = DBEngine::instance().CreateDatabase(path);
  TableDef td = db.CreateTableDef(QStringLiteral("Ways"));
  td.AppendField(QStringLiteral("WayID"), dbLong);
  td.AppendField(QStringLiteral("TypID"), dbLong);
  const QStringList texts{QStringLiteral("Name"), QStringLiteral("Ref"), QStringLiteral("Points"),
                          QStringLiteral("Extra")};
  for (const QString& text : texts) td.AppendField(text, dbText, 200);
  td.AppendIndex(QStringLiteral("WayID"), {QStringLiteral("WayID")}, true);
  db.TableDefs().Append(td);
  Recordset rs = db.OpenRecordset(QStringLiteral("Ways"));
  // For 30 MB this gives 31,457,280 / 800 = 39,321 rows. The product is an int, so megabytes must
  // stay below 2048.
  const int rows = megabytes * 1024 * 1024 / kRowBytes;
  for (int row = 0; row < rows; ++row) {
    rs.AddNew();
    rs.Fields(QStringLiteral("WayID")) = row;
    rs.Fields(QStringLiteral("TypID")) = row % 40;
    // The letter depends on the row and the length of the column's name: row 0 has 'e' in Name and
    // 'd' in Ref.
    for (const QString& text : texts) rs.Fields(text) = QString(200, QChar(u'a' + (row + int(text.size())) % 26));
    rs.Update();
  }
  db.Close();
}

using korvian::bench::peakRssMb;

}  // namespace

double tileScanPeakRssMb(const QString& folder, int databases, int megabytesEach) {
  const QString templateFile = folder + QStringLiteral("/tile_template.mdb");
  makeTile(templateFile, megabytesEach);
  std::vector<Database> open;
  long long rowsWalked = 0;
  for (int i = 0; i < databases; ++i) {
    const QString tile = folder + QStringLiteral("/tile_%1.mdb").arg(i);
    // QFile::copy does not overwrite, so a tile that already exists also ends the scan with 0.
    if (!QFile::copy(templateFile, tile)) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(tile));
      return 0;
    }
    open.push_back(DBEngine::instance().OpenDatabase(tile, false, true));
  }
  for (Database& db : open) {
    for (Recordset rs = db.OpenRecordset(QStringLiteral("Ways")); !rs.Eof(); rs.MoveNext()) {
      // Reading Name fetches a text from each row. None is empty, so the count equals the rows
      // walked.
      rowsWalked += rs.Fields(QStringLiteral("Name")).toString().size() > 0 ? 1 : 0;
    }
  }
  const double peak = peakRssMb();
  std::printf("tiles_rows_walked: %lld\n", rowsWalked);
  for (Database& db : open) db.Close();
  return peak;
}
