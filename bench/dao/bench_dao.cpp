// Peak resident memory with many open databases, each walked once (first, while the process
// is still small); rows per second of AddNew+Update through the database layer and of the same
// inserts with plain SQLite prepared statements in one transaction, on the same generated rows
// and schema; Seek "=" per second and a Like with a literal prefix on the filled table.
// Optional arguments: the number of rows, the number of databases of 30 MB (0 leaves the memory
// figure out).

#include "platform/dao/functions/jet_functions.h"
#include "platform/dao/handles/dao.h"
#include "tile_scan.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace korvian::dao;

// One generated row. Both insert runs take the same vector, so their rates differ by the way of
// inserting and not by the data.
struct Row {
  double nodeId;
  QString name;
  int lon;
  int lat;
  double pop;
  int typId;
};

// The fixed seed gives the same rows on each run of the program. Row i = 2 gets NodeID 7, the name
// "Straße 2", POP 2 and TypID 100000002. NodeIDs are all different, as the key needs, while names
// repeat after 50,000 rows, so a million rows hold each name 20 times.
std::vector<Row> generateRows(int count) {
  std::vector<Row> rows;
  rows.reserve(size_t(count));
  std::mt19937 random(20130803);
  std::uniform_int_distribution<int> lon(900000, 1000000);
  std::uniform_int_distribution<int> lat(4700000, 4800000);
  for (int i = 0; i < count; ++i) {
    rows.push_back({double(i) * 3.0 + 1.0, QStringLiteral("Straße %1").arg(i % 50000), lon(random), lat(random),
                    double(i % 1000), 100000000 + i % 20});
  }
  // Out of order, the NodeIDs land all over the key's index instead of being appended at its end.
  std::shuffle(rows.begin(), rows.end(), random);
  return rows;
}

// The six-column table of both runs: a primary key and a text index.
void makeTable(const QString& path) {
  Database db = DBEngine::instance().CreateDatabase(path);
  TableDef td = db.CreateTableDef(QStringLiteral("Nodes"));
  const std::pair<const char*, DataType> columns[] = {{"NodeID", dbDouble}, {"Name", dbText}, {"Lon", dbLong},
                                                       {"Lat", dbLong},     {"POP", dbDouble}, {"TypID", dbLong}};
  // Only the text column has a length, 100 characters; the number columns pass 0.
  for (const auto& [name, type] : columns) td.AppendField(QString::fromLatin1(name), type, type == dbText ? 100 : 0);
  td.AppendIndex(QStringLiteral("Name"), {QStringLiteral("Name")});
  td.AppendIndex(QStringLiteral("NodeID"), {QStringLiteral("NodeID")}, true);
  db.TableDefs().Append(td);
  db.Close();
}

// Returns rows per second. Opening and closing the database stay outside the timed part, as they
// do in insertPlain.
double insertThroughLayer(const QString& path, const std::vector<Row>& rows) {
  Database db = DBEngine::instance().OpenDatabase(path);
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  QElapsedTimer timer;
  timer.start();
  for (const Row& row : rows) {
    rs.AddNew();
    rs.Fields(QStringLiteral("NodeID")) = row.nodeId;
    rs.Fields(QStringLiteral("Name")) = row.name;
    rs.Fields(QStringLiteral("Lon")) = row.lon;
    rs.Fields(QStringLiteral("Lat")) = row.lat;
    rs.Fields(QStringLiteral("POP")) = row.pop;
    rs.Fields(QStringLiteral("TypID")) = row.typId;
    rs.Update();
  }
  // Idle runs before the clock is read, so work it completes counts in the rate, just as the
  // COMMIT counts in insertPlain.
  DBEngine::instance().Idle();
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  db.Close();
  return double(rows.size()) / seconds;
}

// Three codes count as success: SQLITE_OK from calls such as open and prepare, SQLITE_ROW and
// SQLITE_DONE from a step.
bool check(sqlite3* db, int rc) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
  return false;
}

// The file and its table must exist already, as makeTable leaves them: the open flags do not
// include SQLITE_OPEN_CREATE. A failed open returns 0, which main turns into a ratio of 0.
double insertPlain(const QString& path, const std::vector<Row>& rows) {
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(path);
  if (!check(db, sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr))) return 0;
  korvian::dao::detail::registerJetFunctions(db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // The layer's settings for a connection that writes.
  sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
  // In WAL mode this setting syncs the log at checkpoints and not at each commit.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  check(db, sqlite3_prepare_v2(db, "INSERT INTO Nodes (NodeID,Name,Lon,Lat,POP,TypID) VALUES (?,?,?,?,?,?)", -1,
                               &insert, nullptr));
  QElapsedTimer timer;
  timer.start();
  // Without an explicit transaction each INSERT would commit on its own. IMMEDIATE takes the write
  // lock here rather than at the first INSERT.
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const Row& row : rows) {
    const QByteArray name = row.name.toUtf8();
    sqlite3_bind_double(insert, 1, row.nodeId);
    // The length is in bytes, not characters: "Straße 7" has 8 characters but 9 bytes in UTF-8.
    // SQLITE_TRANSIENT makes SQLite copy the text, since name is gone at the end of this turn
    // while the binding stays.
    sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, row.lon);
    sqlite3_bind_int(insert, 4, row.lat);
    sqlite3_bind_double(insert, 5, row.pop);
    sqlite3_bind_int(insert, 6, row.typId);
    if (!check(db, sqlite3_step(insert))) break;
    // A statement must be reset before its parameters can be bound again. The old values survive
    // the reset, but the next turn replaces all six.
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  sqlite3_finalize(insert);
  sqlite3_close_v2(db);
  return double(rows.size()) / seconds;
}

// Needs the table filled from the same rows, because the keys it looks up are taken from them.
double seekRate(const QString& path, const std::vector<Row>& rows) {
  Database db = DBEngine::instance().OpenDatabase(path, false, true);
  Recordset rs = db.OpenRecordset(QStringLiteral("Nodes"));
  rs.setIndex(QStringLiteral("NodeID"));
  const size_t seeks = std::min<size_t>(rows.size(), 200000);
  size_t found = 0;
  QElapsedTimer timer;
  timer.start();
  for (size_t i = 0; i < seeks; ++i) {
    // The step of 7919 spreads the lookups over the shuffled rows: with a million rows, i = 1
    // takes row 7919 and i = 127 wraps round to row 5713. As 7919 and a million share no factor,
    // no row is then sought twice.
    rs.Seek(QStringLiteral("="), {rows[(i * 7919) % rows.size()].nodeId});
    if (!rs.NoMatch()) ++found;
  }
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (found != seeks) std::fprintf(stderr, "seek: %zu of %zu found\n", found, seeks);
  return double(seeks) / seconds;
}

// Milliseconds of a Like with a literal prefix through the layer (opening the query and reading
// every matching row), median of 11 runs on the filled table.
double likePrefixMs(const QString& path) {
  Database db = DBEngine::instance().OpenDatabase(path, false, true);
  std::vector<double> times;
  size_t matches = 0;
  for (int run = 0; run < 11; ++run) {
    QElapsedTimer timer;
    timer.start();
    // The pattern matches the names ending in 4711 and in 47110 to 47119, so 11 names or 220 rows
    // out of a million. With fewer than 4712 rows there is no match.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Nodes WHERE Name Like 'Straße 4711*'"), dbOpenForwardOnly);
    for (matches = 0; !rs.Eof(); rs.MoveNext()) ++matches;
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  if (matches == 0) std::fprintf(stderr, "like: no rows\n");
  // Puts the sixth smallest of the 11 times at index 5, which is the median, without sorting the
  // rest.
  std::nth_element(times.begin(), times.begin() + 5, times.end());
  return times[5];
}

}  // namespace

// Text that is not a number counts as 0, which gives one row or no memory figure. The memory scan
// comes before generateRows because the peak it reads can never fall again.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
  const int tiles = argc > 2 ? std::max(0, std::atoi(argv[2])) : 250;
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  if (tiles > 0) {
    // Lives only in this block, so the copies (250 of about 30 MB by default) are deleted before
    // the insert runs start.
    QTemporaryDir tileDir;
    try {
      std::printf("tiles_rss_mb: %.0f MB\n", tileScanPeakRssMb(tileDir.path(), tiles, 30));
    } catch (const korvian::VbError& error) {
      std::fprintf(stderr, "error %d: %s\n", error.number(), qPrintable(error.description()));
      return 1;
    }
    std::fflush(stdout);
  }
  const std::vector<Row> rows = generateRows(count);
  const QString ours = dir.filePath(QStringLiteral("ours.mdb"));
  const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
  try {
    makeTable(ours);
    // The layer makes this file too, so both runs have the same columns and indexes; insertPlain
    // then opens it directly with SQLite.
    makeTable(plain);
    const double plainRate = insertPlain(plain, rows);
    const double ourRate = insertThroughLayer(ours, rows);
    // This and the Like query read the table that insertThroughLayer has just filled, so they must
    // come after it.
    const double seeks = seekRate(ours, rows);
    const double likeMs = likePrefixMs(ours);
    std::printf("insert_rows_per_s: %.0f rows/s\n", ourRate);
    std::printf("sqlite_rows_per_s: %.0f rows/s\n", plainRate);
    std::printf("seek_per_s: %.0f seeks/s\n", seeks);
    std::printf("like_prefix_ms: %.3f ms\n", likeMs);
    // A ratio of 0.500 means the layer inserts half as many rows per second as plain SQLite.
    std::printf("ratio: %.3f\n", plainRate > 0 ? ourRate / plainRate : 0.0);
  } catch (const korvian::VbError& error) {
    std::fprintf(stderr, "error %d: %s\n", error.number(), qPrintable(error.description()));
    return 1;
  }
  return 0;
}
