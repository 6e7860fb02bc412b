/*
 * Collects tables and rows in memory and writes them as one Jet database file. A table is added
 * first, its rows then go in by table index and are packed into pages at once; Close builds the
 * image through Bytes and saves it. Bytes first gives the pages their numbers and then appends
 * them in that same order, because definitions, usage maps and the catalog refer to pages by
 * number.
 */
#include "platform/jet/jet_database_writer.h"

#include "common/vb/vb_error.h"
#include "platform/jet/jet_catalog.h"
#include "platform/jet/jet_data_page.h"
#include "platform/jet/jet_page_bytes.h"
#include "platform/jet/jet_row.h"
#include "platform/jet/jet_table_definition.h"
#include "platform/jet/jet_usage_map.h"

#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace korvian::jet {
namespace {

constexpr int kDatabaseExists = 3204;
constexpr int kDiskError = 3043;

// Page 1 holds the database's own page maps, page 3 the map rows of every table.
constexpr quint32 kGlobalMapPage = 1;
constexpr quint32 kMapRowsPage = 3;
constexpr quint32 kFirstTablePage = 4;

// Where a table's pages landed.
struct PlacedTable {
  // Filled in by Bytes after place; stays 0 for the catalog, whose pages name kCatalogPage as
  // owner instead.
  quint32 definitionPage = 0;
  std::vector<quint32> dataPages;
  JetUsageMap usageMap;
};

// Places a table's data pages and the map pages its usage map needs from page next on.
PlacedTable place(size_t dataPageCount, quint32& next) {
  PlacedTable placed;
  for (size_t i = 0; i < dataPageCount; ++i) placed.dataPages.push_back(next++);
  // Map pages are numbered right behind the data pages, the order in which appendPages writes
  // them.
  placed.usageMap = jetUsageMap(placed.dataPages, next);
  next += quint32(placed.usageMap.mapPages.size());
  return placed;
}

// The free-space map: the last data page, the only one that may have room.
QByteArray freeSpaceMapRow(const PlacedTable& placed) {
  // pack never goes back to an earlier page, so only the last one is listed; a table without rows
  // gets an empty map.
  if (placed.dataPages.empty()) return jetUsageMap({}, 0).row;
  return jetUsageMap({placed.dataPages.back()}, 0).row;
}

void appendPages(QByteArray& file, quint32 owner, const std::vector<std::vector<QByteArray>>& pages,
                 const PlacedTable& placed) {
  for (const auto& rows : pages) file.append(jetDataPage(owner, rows));
  for (const QByteArray& mapPage : placed.usageMap.mapPages) file.append(mapPage);
}

}  // namespace

JetDatabaseWriter::JetDatabaseWriter(QString path, JetLocale locale, double creationDate)
    : path_(std::move(path)), locale_(locale), creationDate_(creationDate) {
  if (QFileInfo::exists(path_)) throw VbError(kDatabaseExists, QStringLiteral("Database already exists."));
}

int JetDatabaseWriter::AddTable(JetTableLayout table) {
  tables_.push_back(Table{std::move(table), {}, 0, 0});
  return int(tables_.size()) - 1;
}

void JetDatabaseWriter::pack(Table& table, QByteArray row) {
  if (table.pages.empty() || !jetDataPageFits(int(table.pages.back().size()), table.usedOnLastPage, int(row.size()))) {
    table.pages.emplace_back();
    table.usedOnLastPage = 0;
  }
  table.usedOnLastPage += int(row.size());
  table.pages.back().push_back(std::move(row));
  ++table.rowCount;
}

void JetDatabaseWriter::AddRow(int table, const std::vector<JetValue>& values) {
  // An index that AddTable did not return, a negative one included, throws std::out_of_range. The
  // row is encoded before pack runs, so a failing encode leaves the table as it was.
  Table& target = tables_.at(size_t(table));
  pack(target, encodeJetRow(target.layout, values));
}

QByteArray JetDatabaseWriter::Bytes() const {
  quint32 next = kFirstTablePage;
  std::vector<PlacedTable> placed;
  std::vector<JetCatalogTable> listed;
  for (const Table& table : tables_) {
    // With two data pages and no map pages, the first table has its definition on page 4 and data
    // on 5 and 6, and the next definition lands on 7.
    const quint32 definitionPage = next++;
    placed.push_back(place(table.pages.size(), next));
    placed.back().definitionPage = definitionPage;
    listed.push_back(JetCatalogTable{table.layout.name, definitionPage});
  }
  // Built anew on each call, so Bytes leaves the writer unchanged. Its rows need the definition
  // pages of the tables, so its own data pages are numbered last.
  Table catalog{jetCatalogLayout(), {}, 0, 0};
  for (const auto& row : jetCatalogRows(listed, creationDate_)) pack(catalog, encodeJetRow(catalog.layout, row));
  const PlacedTable catalogPlaced = place(catalog.pages.size(), next);

  std::vector<QByteArray> mapRows{catalogPlaced.usageMap.row, freeSpaceMapRow(catalogPlaced)};
  for (const PlacedTable& table : placed) {
    mapRows.push_back(table.usageMap.row);
    mapRows.push_back(freeSpaceMapRow(table));
  }
  int mapBytes = 0;
  for (size_t i = 0; i < mapRows.size(); ++i) {
    // Two map rows a table plus the catalog's two: the limit of 255 rows a page allows at most 126
    // tables, fewer when the rows run out of bytes first.
    if (!jetDataPageFits(int(i), mapBytes, int(mapRows[i].size())))
      throw std::length_error("too many Jet tables for one page of usage maps");
    mapBytes += int(mapRows[i].size());
  }

  QByteArray file = jetHeaderPage(locale_, creationDate_);
  file.reserve(qsizetype(next) * kJet4PageSize);
  file.append(jetDataPage(kGlobalMapPage, {jetUsageMap({}, 0).row, jetUsageMap({}, 0).row}));
  file.append(jetTableDefinitionPage(catalog.layout, quint32(catalog.rowCount), jetRowPointer(kMapRowsPage, 0),
                                     jetRowPointer(kMapRowsPage, 1)));
  file.append(jetDataPage(0, mapRows));
  for (size_t t = 0; t < tables_.size(); ++t) {
    // Rows 0 and 1 are the catalog's, so table 1 has its usage map in row 4 and its free-space map
    // in row 5.
    const int mapRow = 2 + 2 * int(t);
    file.append(jetTableDefinitionPage(tables_[t].layout, quint32(tables_[t].rowCount),
                                       jetRowPointer(kMapRowsPage, mapRow), jetRowPointer(kMapRowsPage, mapRow + 1)));
    appendPages(file, placed[t].definitionPage, tables_[t].pages, placed[t]);
  }
  appendPages(file, kCatalogPage, catalog.pages, catalogPlaced);
  // Catches a numbering pass and an appending pass that disagree on the page count, which would
  // leave page references pointing at wrong pages.
  if (file.size() != qsizetype(next) * kJet4PageSize) throw std::logic_error("Jet page layout out of step");
  return file;
}

void JetDatabaseWriter::Close() {
  const QByteArray bytes = Bytes();
  QSaveFile file(path_);
  // QSaveFile puts the bytes under path_ only on commit, so a failed write leaves no partial
  // database there.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw VbError(kDiskError, QStringLiteral("Disk or network error (%1).").arg(file.errorString()));
}

}  // namespace korvian::jet
