/*
 * Runs whole imports of OSM extracts into the fixture's map folder and checks what they leave
 * behind. A test picks a shared extract or writes a small document, gives it to a server through
 * ImportOSM or StartImport, or drives an ImportRun step by step, and then reads LastError,
 * StatusTxt, the logs and the rows of the tile databases. The results for the Liechtenstein
 * extract are also compared with counts that a separate Python script makes from the same file.
 * Many tests release the server before they open a tile, so the rows come from what it left on
 * disk. Tests that import several files in a loop share one map folder between the rounds, so
 * traces of an earlier round would show in a later one.
 */
#include "mapserver/import/import_run.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "common/testing/xml_attacks.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/reports/error_log.h"
#include "mapserver/core/testing/map_folder.h"
#include "mapserver/import/testing/map_rows.h"
#include "mapserver/import/testing/poi_definitions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <algorithm>
#include <map>
#include <optional>

namespace korvian::mapserver {
namespace {

// Gives each test the import job factory and helpers that find, open and count in the databases
// the import wrote.
class ImportRunTest : public testing::MapFolderTest {
 protected:
  // The factory is set through a static call and so belongs to no single server. It has to be in
  // place before a test calls ImportOSM or StartImport, since it supplies the import those calls
  // run.
  ImportRunTest() {
    // The Qt application object must exist before the tests use timers, signal waits and child
    // processes.
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory(&makeImportRun);
  }
  // Names of the tile databases, with their extension. entryList sorts by name, which the
  // comparisons with a literal list rely on, and a missing folder gives an empty list.
  QStringList tileFiles() const {
    QStringList tiles;
    for (const QString& name : QDir(aktDir() + QStringLiteral("/Maps/OSM")).entryList({QStringLiteral("TL1*.mdb")})) {
      // These two databases match the TL1* pattern too but are no tiles.
      if (name != QLatin1String("TL1Relations.mdb") && name != QLatin1String("TL1POI.mdb")) tiles << name;
    }
    return tiles;
  }
  // Opens shared and read-only, so a check cannot change the rows it looks at.
  dao::Database open(const QString& name) const {
    return dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(name), false, true);
  }
  // Counts by walking the rows to the end, as a forward-only recordset offers no total up front.
  // The number is that of the rows returned, so a query with COUNT(*) would always give 1 here.
  // The params fill the question marks in order.
  static qint64 count(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params);
    qint64 n = 0;
    for (; !rows.Eof(); rows.MoveNext()) ++n;
    return n;
  }
};

const char kLiechtenstein[] = "osm/liechtenstein-2013-08-03.osm.bz2";
// The counts of an extract, made apart from the importer as its check.
const char kCountScript[] = KORVIAN_SOURCE_DIR "/src/mapserver/import/testing/count_osm.py";

// Junction nodes and points per tile, as the independent script counts them over the file.
std::map<QString, std::pair<qint64, qint64>> countedJunctions(const QString& osm) {
  QProcess script;
  script.start(QStringLiteral("python3"), {QString::fromLatin1(kCountScript), QStringLiteral("junctions"), osm});
  // A script that cannot start or does not finish in time leaves little or no output. The caller
  // therefore has to check for an empty map before it trusts the numbers.
  script.waitForFinished(korvian::testing::ceilingMs(40000));
  std::map<QString, std::pair<qint64, qint64>> tiles;
  for (const QByteArray& line : script.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    // A line holds a tile name and two numbers, for example "TL100947 5 12". Other lines are
    // skipped, among them the empty piece that split leaves after the last line break. The keys
    // carry no ".mdb".
    if (parts.size() == 3) tiles[QString::fromLatin1(parts[0])] = {parts[1].toLongLong(), parts[2].toLongLong()};
  }
  return tiles;
}

// nodes and buildings together are the house numbers an import should write. withoutStreet stands
// apart, because those addresses get no row.
struct CountedAddresses {
  qint64 nodes = 0;
  qint64 buildings = 0;  // closed ways
  qint64 withoutStreet = 0;
};

// The addresses with a street in the file, as the independent script counts them.
std::optional<CountedAddresses> countedAddresses(const QString& osm) {
  QProcess script;
  script.start(QStringLiteral("python3"), {QString::fromLatin1(kCountScript), QStringLiteral("addresses"), osm});
  script.waitForFinished(korvian::testing::ceilingMs(40000));
  const QList<QByteArray> parts = script.readAllStandardOutput().trimmed().split(' ');
  // A failed run must not look like a file with zero addresses, so it gives no value at all.
  // Without any output, split still returns one empty part, which the size check turns away.
  if (script.exitCode() != 0 || parts.size() != 3) return std::nullopt;
  return CountedAddresses{parts[0].toLongLong(), parts[1].toLongLong(), parts[2].toLongLong()};
}

// Checks one real extract from three sides: fixed numbers known for this file, links between the
// tables, and the totals of the independent script.
TEST_F(ImportRunTest, LiechtensteinCompressedGivesItsTilesPlacesStreetsAndJunctions) {
  const QString osm = korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtenstein));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << kLiechtenstein;
  // The definitions must be there before the import reads them: a POI value without a definition
  // gets no row, which the check on POIData below depends on.
  testing::MakePoiDefinitions(aktDir());
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(osm)) << server->LastError().toStdString();
  EXPECT_TRUE(server->StatusTxt().startsWith(QStringLiteral("Import(Update): 18(0) Cities / 61(0) POIs / ")))
      << server->StatusTxt().toStdString();
  EXPECT_TRUE(server->ReadOnly());
  EXPECT_EQ(tileFiles(), (QStringList{QStringLiteral("TL100946.mdb"), QStringLiteral("TL100947.mdb")}));
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp0.mdb")))) << "the node store goes";
  // The server goes first, so the checks below read the finished databases and not a state it
  // still holds.
  server.reset();

  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Nodes_05 WHERE Name=? AND TypID=1700000000"),
                  {QStringLiteral("Vaduz")}), 1) << "a capital town";
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Nodes_09 WHERE Name=? AND TypID=1800000000"),
                  {QStringLiteral("Schaan")}), 1);
  // The larger place is expected in the main database as well as in its tile, once in each.
  dao::Database main = open(QStringLiteral("OSMData.mdb"));
  EXPECT_EQ(count(main, QStringLiteral("SELECT * FROM Nodes_05 WHERE Name=?"), {QStringLiteral("Vaduz")}), 1);
  dao::Database cities = open(QStringLiteral("OSMCities.mdb"));
  for (const char* place : {"Vaduz", "Schaan"}) {
    EXPECT_EQ(count(cities, QStringLiteral("SELECT * FROM Cities WHERE Name=?"), {QString::fromLatin1(place)}), 1)
        << place;
  }
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Streets WHERE Name=? AND PLZ=?"),
                  {QStringLiteral("Städtle"), QStringLiteral("9490")}), 1);
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Streets WHERE PLZ<>''")), 28) << "19 of ways, 9 more of buildings";
  // Each house number names an existing street by its type number.
  dao::Recordset houses = tile.OpenRecordset(QStringLiteral("SELECT TypID FROM Nodes_15"), dao::dbOpenForwardOnly);
  int houseNumbers = 0;
  for (; !houses.Eof(); houses.MoveNext(), ++houseNumbers) {
    // TypID is built as 2000000000 + 1000 * StreetID + a rest below 1000, and the integer division
    // drops the rest. For example 2000012009 gives 12009 / 1000 = 12. In a 32-bit int this leaves
    // room for street numbers up to 147483.
    const int street = (houses.Fields(QStringLiteral("TypID")).toInt() - 2000000000) / 1000;
    EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Streets WHERE StreetID=?"), {street}), 1) << street;
  }
  EXPECT_EQ(houseNumbers, 66 + 130) << "the file's addresses with a street: 66 on nodes, 130 on buildings";
  const std::optional<CountedAddresses> addresses = countedAddresses(osm);
  ASSERT_TRUE(addresses.has_value()) << "the counting script did not run";
  EXPECT_EQ(addresses->withoutStreet, 2) << "a fire station and a factory: no street's search lists them";
  qint64 imported = 0;
  // The script counts the whole file, so the rows of all tiles are added up before the comparison.
  for (const QString& name : tileFiles()) {
    dao::Database written = open(name);
    imported += count(written, QStringLiteral("SELECT * FROM Nodes_15"));
  }
  EXPECT_EQ(imported, addresses->nodes + addresses->buildings)
      << addresses->nodes << " address nodes and " << addresses->buildings << " addressed buildings in the file";
  EXPECT_GT(count(tile, QStringLiteral("SELECT * FROM POIData WHERE POIID=20001")), 10) << "restaurants";
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM POIData WHERE POIID NOT IN (10001, 20001, 20002, 20003, 30001)")), 0)
      << "values without definition get no row";

  const auto junctions = countedJunctions(osm);
  ASSERT_FALSE(junctions.empty()) << "the counting script did not run";
  for (const QString& name : tileFiles()) {
    dao::Database written = open(name);
    // chopped(4) removes ".mdb" to reach the script's key, so "TL100947.mdb" looks up "TL100947".
    // A tile the script does not mention is expected to have no junctions, hence the pair of
    // zeros.
    const auto expected = junctions.count(name.chopped(4)) ? junctions.at(name.chopped(4)) : std::pair<qint64, qint64>{};
    dao::Recordset nodes = written.OpenRecordset(QStringLiteral("SELECT DISTINCT NodeID FROM NavData"), dao::dbOpenForwardOnly);
    qint64 distinct = 0;
    for (; !nodes.Eof(); nodes.MoveNext()) ++distinct;
    // The first number counts nodes, the second rows. A junction that three road rows share adds 1
    // to the first and 3 to the second.
    EXPECT_EQ(distinct, expected.first) << name.toStdString();
    EXPECT_EQ(count(written, QStringLiteral("SELECT * FROM NavData")), expected.second) << name.toStdString();
  }
}

// The second import meets the rows of the first in the same folder. It has to replace them:
// appended rows would raise the sizes, and numbers given out differently would break the equality.
TEST_F(ImportRunTest, LiechtensteinImportedTwiceGivesTheSameRows) {
  const QString osm = korvian::testing::sharedDataPath(QString::fromLatin1(kLiechtenstein));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << kLiechtenstein;
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(osm)) << server->LastError().toStdString();
  const auto first = testing::allRows(aktDir() + QStringLiteral("/Maps/OSM"));
  ASSERT_TRUE(server->ImportOSM(osm)) << server->LastError().toStdString();
  const auto second = testing::allRows(aktDir() + QStringLiteral("/Maps/OSM"));
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [table, rows] : first) {
    // The size is compared separately, so a failure tells a changed number of rows from changed
    // contents.
    EXPECT_EQ(second.at(table).size(), rows.size()) << table.toStdString();
    EXPECT_TRUE(second.at(table) == rows) << table.toStdString();
  }
}

// The two files differ in the target way only; the relation, from way and via node have the same
// ids in both.
struct RestrictionCase {
  const char* file;
  int toWay;
};

// Both files go into the same map folder and the same tile, and both use relation 1. The second
// round must therefore find its own row, with target way 5, and no longer the one of the first
// file with target way 3.
TEST_F(ImportRunTest, TurnRestrictionsStandInTheirViaNodesTile) {
  const RestrictionCase cases[] = {{"osm/test_simple_turncosts.osm.xml", 3}, {"osm/test_simple_pturn.osm.xml", 5}};
  for (const RestrictionCase& item : cases) {
    const QString osm = korvian::testing::sharedDataPath(QString::fromLatin1(item.file));
    if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << item.file;
    auto server = newServer();
    ASSERT_TRUE(server->ImportOSM(osm)) << server->LastError().toStdString();
    server.reset();
    dao::Database tile = open(QStringLiteral("TL100000.mdb"));
    dao::Recordset rows = tile.OpenRecordset(QStringLiteral("SELECT * FROM NavRestrictions"), dao::dbOpenForwardOnly);
    ASSERT_FALSE(rows.Eof()) << item.file;
    EXPECT_EQ(rows.Fields(QStringLiteral("RelID")).toInt(), 1);
    EXPECT_EQ(rows.Fields(QStringLiteral("fromWayID")).toInt(), 1);
    // Node ids are read as double because they can exceed 32 bits; a double holds whole numbers
    // exactly up to 2^53.
    EXPECT_EQ(rows.Fields(QStringLiteral("viaID")).toDouble(), 2);
    EXPECT_EQ(rows.Fields(QStringLiteral("toWayID")).toInt(), item.toWay) << item.file;
    EXPECT_FALSE(rows.Fields(QStringLiteral("Restriction")).toBool()) << "a prohibition";
    EXPECT_EQ(rows.Fields(QStringLiteral("RestrictionTyp")).toString(), QStringLiteral("no_left_turn"));
    rows.MoveNext();
    EXPECT_TRUE(rows.Eof()) << item.file << ": one row, also after a second import of the file";
    // Both handles are closed before the next round imports into this tile again.
    rows.Close();
    tile.Close();
  }
}

TEST_F(ImportRunTest, MonacoGzippedGoesIntoItsTile) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << "osm/monaco.osm.gz";
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(osm)) << server->LastError().toStdString();
  EXPECT_EQ(tileFiles(), QStringList{QStringLiteral("TL100743.mdb")});
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100743.mdb"));
  EXPECT_GT(count(tile, QStringLiteral("SELECT * FROM NavData")), 0);
}

// The routing table of a tile against its level rows: every road node of two or more road rows,
// with all its rows.
void expectRoutingTableMatchesLevelRows(dao::Database& tile) {
  // Road rows per node, added up over the 15 level tables, because the roads that meet at a node
  // may be stored at different levels.
  std::map<double, int> uses;
  for (int level = 1; level <= 15; ++level) {
    // Both bounds are exclusive, so a row with TypNr exactly 349000000 or 490000000 does not count
    // as a road.
    dao::Recordset rows = tile.OpenRecordset(
        QStringLiteral("SELECT NodeID FROM %1 WHERE TypNr>349000000 AND TypNr<490000000")
            .arg(LevelTableName(QStringLiteral("Level_"), level)),
        dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) ++uses[rows.Fields(QStringLiteral("NodeID")).toDouble()];
  }
  qint64 expected = 0;
  // A node with a single road row is no junction and adds nothing; any other adds all its rows.
  // Nodes with 1, 2 and 3 rows give 0 + 2 + 3 = 5 expected rows.
  for (const auto& [node, n] : uses) expected += n >= 2 ? n : 0;
  dao::Recordset nav = tile.OpenRecordset(QStringLiteral("SELECT NodeID FROM NavData"), dao::dbOpenForwardOnly);
  qint64 rows = 0;
  // Looking up a node that has no road row inserts it with 0, which fails the check. This finds
  // rows that should not be there, and the total afterwards finds rows that are absent.
  for (; !nav.Eof(); nav.MoveNext(), ++rows) EXPECT_GE(uses[nav.Fields(QStringLiteral("NodeID")).toDouble()], 2);
  EXPECT_EQ(rows, expected);
}

TEST_F(ImportRunTest, ACancelEndsWithARoutingTableOfWhatWasWritten) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/monaco.osm.gz"));
  if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << "osm/monaco.osm.gz";
  auto server = newServer();
  // The run is driven by hand so that the test can stop between two steps, at a moment when some
  // ways are already written and others still wait.
  ImportRun run(*server, osm);
  while (run.counters().WayCount == 0) ASSERT_FALSE(run.step());  // the nodes and a first batch of ways
  // Setting the server read-only is what cancels a run in progress.
  server->setReadOnly(true);
  // A copy by value, since the counters of the run go on changing in the steps that follow.
  const ImportCounters atCancel = run.counters();
  // The cancelled run still has to be stepped to its end: the routing table checked below must
  // cover the ways that were written before the cancel.
  while (!run.step()) {
  }
  EXPECT_EQ(run.counters().ParsePhase, atCancel.ParsePhase) << "no way read after the cancel";
  EXPECT_LT(run.counters().ParsePhase, 1944);
  EXPECT_GT(run.counters().ImportLine, atCancel.ImportLine) << "the reader ran to the end";
  EXPECT_EQ(server->StatusTxt().left(16), QStringLiteral("Import(Update): "));
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100743.mdb"));
  expectRoutingTableMatchesLevelRows(tile);
}

TEST_F(ImportRunTest, BrokenAndHostileFilesEndWithAClearErrorAndFetchNothing) {
  // Stands in for a remote host. The external entity points at this port, so any attempt to fetch
  // it would show up as a connection.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  // listen was given no port and took a free one, so the address can be put together only after it
  // has succeeded.
  const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.serverPort()) + "/x";
  // Leaves the node element open, so the text placed between this prefix and the closing tags
  // falls inside an element the importer reads.
  const QByteArray prefix = "<osm><node id=\"1\" lat=\"1\" lon=\"1\">";
  // The first document ends inside an open way and the second closes an element that was never
  // opened. The others are well formed in their tags but pull in outside content, expand without
  // measure or nest very deeply.
  const std::pair<const char*, QByteArray> cases[] = {
      {"cut", "<osm><node id=\"1\" lat=\"1\" lon=\"1\"/><way id=\"2\"><nd ref=\"1\"/>"},
      {"malformed", "<osm><node id=\"1\" lat=\"1\" lon=\"1\"></way></osm>"},
      {"external entity", korvian::testing::externalEntityDocument("osm", prefix, "</node></osm>", url, url)},
      {"billion laughs", korvian::testing::billionLaughsDocument("osm", prefix, "</node></osm>")},
      {"deep nesting", "<osm>" + korvian::testing::deeplyNested(korvian::testing::kDeepNesting) + "</osm>"},
  };
  for (const auto& [what, bytes] : cases) {
    const QString file = QDir(aktDir()).filePath(QStringLiteral("bad.osm"));
    ASSERT_TRUE(korvian::testing::writeFile(file, bytes));
    // A new server for each case, so LastError cannot be left over from the case before.
    auto server = newServer();
    EXPECT_FALSE(server->ImportOSM(file)) << what;
    EXPECT_TRUE(server->LastError().startsWith(QStringLiteral("Error while Import: "))) << what << ": "
                                                                                       << server->LastError().toStdString();
    EXPECT_TRUE(server->StatusTxt().contains(server->LastError())) << what;
    // The summary line of a failed import says so, not "OK".
    EXPECT_TRUE(server->StatusTxt().section(QStringLiteral("\r\n"), 0, 0).endsWith(QStringLiteral(" Ways - Error")))
        << what << ": " << server->StatusTxt().toStdString();
    EXPECT_FALSE(server->StatusTxt().contains(QStringLiteral("OK"))) << what << ": " << server->StatusTxt().toStdString();
    // The cases share one folder, so a tile written by any earlier case would be seen here too.
    EXPECT_TRUE(tileFiles().isEmpty()) << what << ": nothing written";
  }
  auto server = newServer();
  EXPECT_FALSE(server->ImportOSM(QDir(aktDir()).filePath(QStringLiteral("missing.osm"))));
  EXPECT_TRUE(server->LastError().contains(QStringLiteral("missing.osm"))) << server->LastError().toStdString();
  EXPECT_FALSE(listener.hasPendingConnections());
  // The event loop has not run for the listener, so a connection might wait in the system
  // unnoticed by Qt. The call with 0 looks once, without waiting.
  EXPECT_FALSE(listener.waitForNewConnection(0));
}

// A display cache pass that ends while the run goes on empties the object's LastError: a file
// that is no extract still ends as a failure, with its error in the status.
TEST_F(ImportRunTest, AFailedParseStaysAFailureWhenLastErrorIsEmptiedMeanwhile) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("Notizen.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, "Einkaufsliste: Brot, Milch\n"));
  auto server = newServer();
  ImportRun run(*server, file);
  while (server->LastError().isEmpty()) ASSERT_FALSE(run.step());
  // Kept aside before the text is cleared, to compare with what the server shows at the end.
  const QString reported = server->LastError();
  EXPECT_TRUE(reported.startsWith(QStringLiteral("Error while Import: Import Error: "))) << reported.toStdString();
  // Plays the part of the cache pass. The run has to remember its failure itself and put the text
  // back at its end; if it relied on LastError it would now finish as a success.
  server->setLastError(QString());
  while (!run.step()) {
  }
  EXPECT_FALSE(run.succeeded());
  EXPECT_EQ(server->LastError(), reported);
  EXPECT_TRUE(server->StatusTxt().endsWith(reported)) << server->StatusTxt().toStdString();
  EXPECT_TRUE(tileFiles().isEmpty());
}

// An import that is only queued already blocks others, for StartImport as well as for ImportOSM.
// The test creates neither other.osm nor third.osm, so the refusal must come from the pending job.
TEST_F(ImportRunTest, ASecondImportIsRefusedWhileOneIsPendingOrRunning) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("small.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, "<osm><node id=\"1\" lat=\"1\" lon=\"1\"/></osm>"));
  auto server = newServer();
  // Connected before the start, so the end signal cannot be missed.
  QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
  server->StartImport(file);
  EXPECT_TRUE(server->JobPending());
  server->StartImport(QStringLiteral("other.osm"));
  EXPECT_TRUE(server->LastError().contains(QStringLiteral("other.osm was not imported"))) << server->LastError().toStdString();
  EXPECT_FALSE(server->ImportOSM(QStringLiteral("third.osm")));
  EXPECT_TRUE(server->LastError().contains(QStringLiteral("third.osm was not imported")));
  // The wait runs the event loop, and only in it does the queued import get its turn.
  ASSERT_TRUE(ended.wait(korvian::testing::eventWaitMs()));
  EXPECT_EQ(ended.at(0).at(0).value<quint8>(), 2);
  // The emptied name and the cleared pending state belong to the end of the job: with them the
  // server is free for another import.
  EXPECT_TRUE(server->ImportFile.isEmpty());
  EXPECT_FALSE(server->JobPending());
}

// Nodes 77 and 78 appear nowhere in the file. The import reports failure and yet writes the points
// it could place, so the tile is examined although ImportOSM returned false.
TEST_F(ImportRunTest, AWayPointWithoutItsNodeIsLeftOutAndReportedOnce) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("gaps.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, R"(<osm>
 <node id="1" lat="47.10" lon="9.50"/><node id="2" lat="47.11" lon="9.51"/>
 <way id="10"><nd ref="1"/><nd ref="77"/><nd ref="2"/><tag k="highway" v="residential"/></way>
 <way id="11"><nd ref="2"/><nd ref="78"/><tag k="highway" v="residential"/></way>
</osm>)"));
  auto server = newServer();
  EXPECT_FALSE(server->ImportOSM(file));
  EXPECT_EQ(server->LastError(), QStringLiteral("Karten inkonsitent. Bitte neu installieren. (Fehlende Nodes)"));
  const QString log = QString::fromUtf8(korvian::testing::readAll(aktDir() + QStringLiteral("/Data/Debug/DebugOSM.txt")));
  // The two gaps lie in different ways, yet one line sums them up for the whole file.
  EXPECT_TRUE(log.contains(QStringLiteral("2 way points without their node, left out (first: 77, 78)"))) << log.toStdString();
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  // Way 10 names three nodes and keeps two rows, those of nodes 1 and 2.
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Level_12 WHERE WayID=10")), 2);
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Level_12 WHERE Lon=0 OR Lat=0")), 0) << "never at 0/0";
}

// Node ids spread as in a real extract, and an editor's new node (a negative id) on a known way.
TEST_F(ImportRunTest, AWayKeepsThePointsOfItsNodesWhateverTheirIds) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("spread.osm"));
  // The ids cover a negative one, a small one and two above 2^32 = 4294967296, which a 32-bit
  // column or index would cut off.
  ASSERT_TRUE(korvian::testing::writeFile(file, R"(<osm>
 <node id="-3" lat="47.12" lon="9.52"/><node id="17" lat="47.10" lon="9.50"/>
 <node id="4600000001" lat="47.11" lon="9.51"/><node id="11999999999" lat="47.13" lon="9.53"/>
 <way id="10"><nd ref="17"/><nd ref="4600000001"/><nd ref="-3"/><nd ref="11999999999"/>
  <tag k="highway" v="residential"/></way>
</osm>)"));
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(file)) << server->LastError().toStdString();
  server.reset();
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp0.mdb"))));
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  // Latitudes are stored in 1/100000 degree, so 47.10 becomes 4710000. Every node has its own
  // latitude, so a point given to the wrong id is noticed.
  const std::pair<double, int> points[] = {
      {17, 4710000}, {4600000001., 4711000}, {-3, 4712000}, {11999999999., 4713000}};
  for (const auto& [nodeId, lat] : points) {
    EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Level_12 WHERE WayID=10 AND NodeID=? AND Lat=?"),
                    {nodeId, lat}),
              1)
        << nodeId;
  }
}

// Way 10 joins the houses 1 and 9 as an odd row. Way 11 follows directly and holds only node 3, to
// show that a chain does not run on from one way into the next.
TEST_F(ImportRunTest, AnInterpolationWayLinksItsHouseNumbers) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("houses.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="1"/></node>
 <node id="2" lat="47.10" lon="9.51"><tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="9"/></node>
 <node id="3" lat="47.11" lon="9.51"><tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="2"/></node>
 <way id="10"><nd ref="1"/><nd ref="2"/><tag k="addr:interpolation" v="odd"/></way>
 <way id="11"><nd ref="3"/><tag k="addr:interpolation" v="even"/></way>
</osm>)"));
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(file)) << server->LastError().toStdString();
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  dao::Recordset first = tile.OpenRecordset(QStringLiteral("SELECT POP, TypID FROM Nodes_15 WHERE NodeID=1"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(first.Eof());
  // POP holds the id of the next node on the way, here node 2, and 0 where the line ends.
  EXPECT_EQ(first.Fields(QStringLiteral("POP")).toDouble(), 2) << "the next house number along the way";
  // The last digit of TypID carries the kind of interpolation. It lies within the lowest three
  // digits, so dividing by 1000 still gives the street number.
  EXPECT_EQ(first.Fields(QStringLiteral("TypID")).toInt() % 10, 9) << "odd";
  dao::Recordset last = tile.OpenRecordset(QStringLiteral("SELECT POP, TypID FROM Nodes_15 WHERE NodeID=2"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(last.Eof());
  EXPECT_EQ(last.Fields(QStringLiteral("POP")).toDouble(), 0) << "a new way starts a new line";
  // The end of a line has neither a next node nor a kind, so its lowest three digits are all 0.
  EXPECT_EQ(last.Fields(QStringLiteral("TypID")).toInt() % 1000, 0);
}

// Way 20 returns to node 1 and so is a building; way 21 has an address but stays open and must
// give no house number.
TEST_F(ImportRunTest, TheAddressOfABuildingIsAHouseNumberAtItsCentre) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("buildings.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, R"(<osm>
 <node id="1" lat="47.1000" lon="9.5000"/><node id="2" lat="47.1000" lon="9.5004"/>
 <node id="3" lat="47.1002" lon="9.5004"/><node id="4" lat="47.1002" lon="9.5000"/>
 <node id="5" lat="47.1100" lon="9.5100"><tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="3"/></node>
 <node id="6" lat="47.1200" lon="9.5200"/><node id="7" lat="47.1201" lon="9.5201"/>
 <way id="20"><nd ref="1"/><nd ref="2"/><nd ref="3"/><nd ref="4"/><nd ref="1"/><tag k="building" v="yes"/>
  <tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="7a"/><tag k="addr:postcode" v="9490"/></way>
 <way id="21"><nd ref="6"/><nd ref="7"/><tag k="addr:street" v="Weg"/><tag k="addr:housenumber" v="9"/></way>
</osm>)"));
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(file)) << server->LastError().toStdString();
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  // A building's row carries the negated id of its way, which keeps way 20 apart from a node 20.
  dao::Recordset building = tile.OpenRecordset(QStringLiteral("SELECT * FROM Nodes_15 WHERE NodeID=-20"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(building.Eof()) << "the building's address";
  EXPECT_EQ(building.Fields(QStringLiteral("Name")).toString(), QStringLiteral("7a"));
  // The middle of 9.5000 and 9.5004 is 9.5002, stored as 950020; the latitude gives 4710010.
  // Counting the closing point, which is node 1 again, a second time would pull the mean to
  // 950016, outside the tolerance of 1.
  EXPECT_NEAR(building.Fields(QStringLiteral("Lon")).toInt(), 950020, 1) << "the centre";
  EXPECT_NEAR(building.Fields(QStringLiteral("Lat")).toInt(), 4710010, 1);
  const int street = (building.Fields(QStringLiteral("TypID")).toInt() - 2000000000) / 1000;
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Streets WHERE StreetID=? AND Name=? AND PLZ=?"),
                  {street, QStringLiteral("Weg"), QStringLiteral("9490")}), 1);
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Nodes_15 WHERE NodeID=5 AND Name='3'")), 1) << "an address node as before";
  // The two rows are node 5 and way 20.
  EXPECT_EQ(count(tile, QStringLiteral("SELECT * FROM Nodes_15")), 2) << "an open way's address is no building's";
}

TEST_F(ImportRunTest, TheAddressOfABuildingWithAnEntranceIsAHouseNumberAtTheEntrance) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("entrances.osm"));
  // Four buildings of four corners each (nodes 10n+1 .. 10n+4), one corner of each tagged.
  QString nodes;
  QString ways;
  const char* entrances[] = {"yes", "main", "service", "no"};
  for (int n = 1; n <= 4; ++n) {
    // Each building has its own longitude: 9.501 for the first, 9.504 for the fourth.
    const double lon = 9.5 + n * 0.001;
    for (int corner = 1; corner <= 4; ++corner) {
      // The corners run round a rectangle: 2 and 3 lie 0.0004 degree further east, 3 and 4 lie
      // 0.0002 degree further north.
      const double cornerLon = lon + ((corner == 2 || corner == 3) ? 0.0004 : 0);
      const double cornerLat = 47.1 + (corner >= 3 ? 0.0002 : 0);
      // Corner 3 takes the value from the list. Building 2 gets a plain entrance on corner 2 as
      // well, so that the main entrance comes second along the way.
      const QString tag = corner == 3 || (n == 2 && corner == 2)
                              ? QStringLiteral("<tag k=\"entrance\" v=\"%1\"/>").arg(QLatin1String(corner == 3 ? entrances[n - 1] : "yes"))
                              : QString();
      // Ids are 10n + corner, so building 2 has the nodes 21 to 24. Four fixed decimals keep the
      // rounding noise of the sums out of the file.
      nodes += QStringLiteral("<node id=\"%1\" lat=\"%2\" lon=\"%3\">%4</node>\n")
                   .arg(10 * n + corner).arg(cornerLat, 0, 'f', 4).arg(cornerLon, 0, 'f', 4).arg(tag);
    }
    // %2 stands twice and is filled with the same id both times, so the way ends on its first node
    // and counts as closed.
    ways += QStringLiteral("<way id=\"%1\"><nd ref=\"%2\"/><nd ref=\"%3\"/><nd ref=\"%4\"/><nd ref=\"%5\"/><nd ref=\"%2\"/>"
                           "<tag k=\"building\" v=\"yes\"/><tag k=\"addr:street\" v=\"Weg\"/><tag k=\"addr:housenumber\" v=\"%6\"/></way>\n")
                .arg(100 + n).arg(10 * n + 1).arg(10 * n + 2).arg(10 * n + 3).arg(10 * n + 4).arg(n);
  }
  ASSERT_TRUE(korvian::testing::writeFile(file, (QStringLiteral("<osm>\n") + nodes + ways + QStringLiteral("</osm>")).toUtf8()));
  auto server = newServer();
  ASSERT_TRUE(server->ImportOSM(file)) << server->LastError().toStdString();
  server.reset();
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  struct Case {
    int way;
    int lon;  // 1/100000 degree
    int lat;
    const char* why;
  };
  // Corner 3 of building 1 lies at 9.501 + 0.0004 = 9.5014 and 47.1002, hence 950140 and 4710020.
  // The two entrances of building 2 share the longitude, so only the latitude tells them apart:
  // corner 2 would give 4710000. Building 3 falls back to its centre, 9.503 + 0.0002 = 9.5032,
  // hence 950320.
  const Case cases[] = {
      {101, 950140, 4710020, "at its entrance"},
      {102, 950240, 4710020, "at the main entrance, not the other one before it"},
      {103, 950320, 4710010, "a service entrance leads to no address: at the centre"},
      {104, 950420, 4710010, "entrance=no: at the centre"},
  };
  for (const Case& c : cases) {
    // The row is looked up by the negated way id, and the house number is n, which is the way id
    // less 100.
    dao::Recordset row = tile.OpenRecordset(QStringLiteral("SELECT * FROM Nodes_15 WHERE NodeID=?"), dao::dbOpenForwardOnly, 0,
                                            {-c.way});
    ASSERT_FALSE(row.Eof()) << c.way;
    EXPECT_EQ(row.Fields(QStringLiteral("Name")).toString(), QString::number(c.way - 100)) << c.way;
    EXPECT_NEAR(row.Fields(QStringLiteral("Lon")).toInt(), c.lon, 1) << c.why;
    EXPECT_NEAR(row.Fields(QStringLiteral("Lat")).toInt(), c.lat, 1) << c.why;
  }
}

TEST_F(ImportRunTest, AnEmptyFileNameImportsNothingAndRaisesNothing) {
  auto server = newServer();
  // With text already in the log, both an added entry and an emptied log would show.
  ASSERT_TRUE(korvian::testing::writeFile(ErrorLog::path(aktDir()), "earlier entries\n"));
  QSignalSpy ended(server.get(), &OSMDataApi::WorkEnde);
  server->StartImport(QString());
  EXPECT_FALSE(server->JobPending());
  EXPECT_FALSE(server->TimerImport().isActive());
  // Gives anything that was queued after all the chance to run before the signals are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(server->LastError(), QString());
  EXPECT_EQ(korvian::testing::readAll(ErrorLog::path(aktDir())), QByteArray("earlier entries\n")) << "the log stays";
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("OSMData.mdb")))) << "nothing opened, nothing compacted";
}

// A writer batch is written a part per step, so the server answers its clients between the
// parts; the parts make the whole batch.
TEST_F(ImportRunTest, AWriterBatchIsWrittenAPartPerStep) {
  // More than twice the 500 nodes a part may hold, so the batch needs at least three parts, for
  // example 500 + 500 + 200.
  constexpr int kPlaces = 1200;  // one batch, written at the end of the file
  QByteArray osm = "<osm>";
  for (int id = 1; id <= kPlaces; ++id) {
    // Adding 1000 to the id always gives four decimals, from 9.1001 to 9.2200, so each village has
    // its own position. The bare id would put 1 and 10 on the same spot, as 9.1 equals 9.10.
    osm += QStringLiteral(R"(<node id="%1" lat="47.1" lon="9.%2"><tag k="place" v="village"/><tag k="name" v="V%1"/></node>)")
               .arg(id)
               .arg(1000 + id)
               .toUtf8();
  }
  osm += "</osm>";
  const QString file = QDir(aktDir()).filePath(QStringLiteral("villages.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, osm));
  auto server = newServer();
  ImportRun run(*server, file);
  double before = 0;
  double most = 0;
  int writingSteps = 0;
  for (bool ended = false; !ended;) {
    ended = run.step();
    // The counter only ever shows the sum so far, so its growth during one step is the size of the
    // part written in that step.
    const double written = run.counters().CitiesSaved - before;
    most = std::max(most, written);
    writingSteps += written > 0 ? 1 : 0;
    before = run.counters().CitiesSaved;
  }
  EXPECT_TRUE(run.succeeded()) << server->LastError().toStdString();
  EXPECT_EQ(run.counters().CitiesSaved, kPlaces);
  EXPECT_LE(most, 500) << "a part holds at most 500 nodes";
  // Together with the limit per step and the full total, this shows the batch was spread over
  // several steps. Smaller and therefore more parts are allowed.
  EXPECT_GE(writingSteps, 3);
}

// The map window holds the main database while another client imports: that file cannot be
// compacted and stays whole, which the error log notes; the import itself succeeds and makes
// an incomplete map complete again.
TEST_F(ImportRunTest, AnImportWhileAnotherClientHoldsTheMainDatabaseSucceedsAndCompletesTheMap) {
  const QString file = QDir(aktDir()).filePath(QStringLiteral("held.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(
      file, R"(<osm><node id="1" lat="47.1" lon="9.5"><tag k="place" v="town"/><tag k="name" v="T"/></node></osm>)"));
  // Makes the map look as if an earlier import had been interrupted; a successful import has to
  // clear that state.
  ASSERT_TRUE(korvian::testing::writeFile(mapFile(QStringLiteral("Import.incomplete")), "held.osm\n"));
  auto window = newServer();
  window->OSMDBMain(true);
  // Makes sure the file is really held before the import begins, as otherwise the test would prove
  // nothing. The window lives until the end of the test and keeps its hold.
  ASSERT_EQ(window->MainDBState(), 1);
  auto importer = newServer();
  EXPECT_TRUE(importer->ImportOSM(file)) << importer->LastError().toStdString();
  EXPECT_EQ(importer->LastError(), QString());
  // The note about compacting belongs in the error log alone and must not reach the user through
  // the status or LastError.
  EXPECT_FALSE(importer->StatusTxt().contains(QStringLiteral("Not compacted"))) << importer->StatusTxt().toStdString();
  EXPECT_EQ(InterruptedImports(aktDir() + QStringLiteral("/Maps/OSM")), QStringList());
  const QString log = QString::fromUtf8(korvian::testing::readAll(ErrorLog::path(aktDir())));
  EXPECT_TRUE(log.contains(QStringLiteral("Not compacted: OSMData.mdb"))) << log.toStdString();
  dao::Database tile = open(QStringLiteral("TL100947.mdb"));
  // The test does not depend on the level at which a town is stored, so it adds up the matches of
  // all node tables.
  qint64 towns = 0;
  for (int level = 1; level <= kLevelCount; ++level) {
    towns += count(tile, QStringLiteral("SELECT * FROM %1 WHERE Name=?").arg(LevelTableName(QStringLiteral("Nodes_"), level)),
                   {QStringLiteral("T")});
  }
  EXPECT_GT(towns, 0) << "the town is written";
}

// A program folder seeded from the shipped data has no Data/Debug: the warnings still reach the
// error log.
TEST_F(ImportRunTest, WarningsReachTheErrorLogWithoutADebugFolder) {
  // Must succeed, since with the folder still there the test would not cover the case it is about.
  ASSERT_TRUE(QDir(aktDir() + QStringLiteral("/Data/Debug")).removeRecursively());
  const QString file = QDir(aktDir()).filePath(QStringLiteral("gaps.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(file, R"(<osm>
 <node id="1" lat="47.10" lon="9.50"/>
 <way id="10"><nd ref="1"/><nd ref="77"/><tag k="highway" v="residential"/></way>
</osm>)"));
  auto server = newServer();
  // Node 77 is absent, which makes the import report failure and gives it a warning to log.
  EXPECT_FALSE(server->ImportOSM(file));
  // Reads the general error log and not DebugOSM.txt, which lies in the folder removed above.
  const QString log = QString::fromUtf8(korvian::testing::readAll(ErrorLog::path(aktDir())));
  EXPECT_TRUE(log.contains(QStringLiteral("1 way points without their node, left out (first: 77)"))) << log.toStdString();
}

}  // namespace
}  // namespace korvian::mapserver
