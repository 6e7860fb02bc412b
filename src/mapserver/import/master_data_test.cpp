/*
 * Imports small OSM files into a test map folder under different master-data codes and checks what
 * each code leaves behind: regions in OSMCities.mdb, the node store NodesTmp0.mdb, tile rows,
 * lines in the debug log and report files. The fixture prepares the folder anew for each test. A
 * test then makes a server, sets the code before it calls ImportOSM, and reads the results
 * straight from the databases or text files. Several tests import more than once into the same
 * folder, so a later run meets the rows and logs of an earlier one and the order of the runs
 * matters.
 */
#include "mapserver/import/find_node_sub.h"
#include "mapserver/import/import_run.h"

#include "common/testing/core_application.h"
#include "common/testing/test_files.h"
#include "mapserver/core/databases/side_databases.h"
#include "mapserver/core/object/master_data.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

// A country, a town whose is_in text names its locality and state, and a village without one
// next to the town; a road through two nodes.
const QByteArray kPlaces = R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="place" v="country"/><tag k="name" v="Land"/></node>
 <node id="2" lat="47.10" lon="9.51"><tag k="place" v="town"/><tag k="name" v="Stadt"/><tag k="is_in" v="Harz, Nieder"/></node>
 <node id="3" lat="47.11" lon="9.51"><tag k="place" v="village"/><tag k="name" v="Dorf"/></node>
 <node id="4" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Weg"/></way>
</osm>)";

class MasterDataTest : public testing::MapFolderTest {
 protected:
  // The job factory has to be set before the first ImportOSM, and the side databases have to exist
  // before rows can go into them. The checks are EXPECT because a gtest ASSERT returns from its
  // function and cannot stand in a constructor.
  MasterDataTest() {
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory(&makeImportRun);
    EXPECT_TRUE(CreateMissingSideDatabases(aktDir() + QStringLiteral("/Maps/OSM")).isEmpty());
    dao::Database cities = openCities();
    // The tests expect these two IDs back as 5/3. The is_in text of Stadt says just "Nieder", so
    // finding state 5 also shows that part of a state's name is enough.
    cities.Execute(QStringLiteral("INSERT INTO States (StateID, Name) VALUES (5, 'Niedersachsen')"));
    cities.Execute(QStringLiteral("INSERT INTO Local (LocalID, Name) VALUES (3, 'Harz')"));
    cities.Close();
    file_ = QDir(aktDir()).filePath(QStringLiteral("places.osm"));
    EXPECT_TRUE(korvian::testing::writeFile(file_, kPlaces));
  }
  dao::Database openCities() const {
    return dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(QStringLiteral("OSMCities.mdb")));
  }
  // is_in_StateID/is_in_LocalID of a place's cities row.
  QString regionOf(const char* name) const {
    dao::Database cities = openCities();
    dao::Recordset row =
        cities.OpenRecordset(QStringLiteral("SELECT is_in_StateID, is_in_LocalID FROM Cities WHERE Name=?"),
                             dao::dbOpenForwardOnly, 0, {QString::fromLatin1(name)});
    // "none" means there is no Cities row at all, "0/0" a row without region IDs; a test that
    // expects 0/0 therefore also proves that the place was stored.
    return row.Eof() ? QStringLiteral("none")
                     : QStringLiteral("%1/%2").arg(row.Fields(0).toInt()).arg(row.Fields(1).toInt());
  }
  // Decoded as UTF-8, since the question text a test looks for contains an umlaut.
  QString log() const {
    return QString::fromUtf8(korvian::testing::readAll(aktDir() + QStringLiteral("/Data/Debug/DebugOSM.txt")));
  }

  // Path of the places.osm written by the constructor; tests that need other data write their own
  // file beside it.
  QString file_;
};

TEST_F(MasterDataTest, PlacesGetTheirRegionsOnlyInMasterDataMode) {
  auto server = newServer();
  QStringList questions;
  // Answers yes and keeps the title. It is set before the normal import too, so the empty list
  // there shows that nothing was asked, not that no handler was present.
  server->setQuestion([&](const QString& title, const QString&) {
    questions << title;
    return true;
  });
  ASSERT_TRUE(server->ImportOSM(file_)) << server->LastError().toStdString();
  EXPECT_TRUE(questions.isEmpty()) << "the normal mode asks nothing";
  EXPECT_EQ(regionOf("Stadt"), QStringLiteral("0/0"));
  EXPECT_FALSE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp0.mdb"))));

  // The same server imports the same file again, so Stadt already has its Cities row and the
  // region is filled into that row.
  server->setSetMaster(1);
  ASSERT_TRUE(server->ImportOSM(file_)) << server->LastError().toStdString();
  EXPECT_EQ(questions, QStringList{QStringLiteral("Neues Land")}) << "one question, for the country";
  EXPECT_EQ(regionOf("Stadt"), QStringLiteral("5/3")) << "from its is_in text";
  // Dorf has no is_in text. It lies 0.01 degree of latitude north of Stadt, about 1.1 km, and
  // takes over the region found there.
  EXPECT_EQ(regionOf("Dorf"), QStringLiteral("5/3")) << "from the town 1.1 km away";
  dao::Database cities = openCities();
  // The seeded state has ID 5, so ID 1 is the one added after the yes; the next test finds no such
  // row after a no.
  dao::Recordset state =
      cities.OpenRecordset(QStringLiteral("SELECT Name FROM States WHERE StateID=1"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(state.Eof()) << "the country is a new state";
  EXPECT_EQ(state.Fields(0).toString(), QStringLiteral("Land"));
  EXPECT_TRUE(QFileInfo::exists(mapFile(QStringLiteral("NodesTmp0.mdb")))) << "master data keeps the node store";
}

// No setQuestion call is made here, so the question goes to the log as title, colon and text, and
// counts as answered no.
TEST_F(MasterDataTest, WithoutAnOperatorTheCountryQuestionIsAnsweredNoInTheLog) {
  auto server = newServer();
  server->setSetMaster(1);
  ASSERT_TRUE(server->ImportOSM(file_)) << server->LastError().toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral("Neues Land: Neues Land hinzufügen?"))) << log().toStdString();
  dao::Database cities = openCities();
  dao::Recordset state =
      cities.OpenRecordset(QStringLiteral("SELECT * FROM States WHERE StateID=1"), dao::dbOpenForwardOnly);
  EXPECT_TRUE(state.Eof());
}

TEST_F(MasterDataTest, NodeRolesOfTheKeptNodeStore) {
  auto server = newServer();
  server->setSetMaster(1);
  ASSERT_TRUE(server->ImportOSM(file_)) << server->LastError().toStdString();
  // Cleared first, so that the text checked below comes from FindNodeSub and not from the import.
  // The 4 in it matches the four nodes of kPlaces.
  server->setStatusTxt({});
  FindNodeSub(*server);
  EXPECT_EQ(server->StatusTxt(), QStringLiteral("Update: Node Eigenschaften Save 4"));
  server.reset();
  dao::Database nodes = dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(QStringLiteral("NodesTmp0.mdb")));
  // Node 2 is both the place Stadt and the first point of way 10, so its Level text lists two
  // levels, each with two digits.
  dao::Recordset row = nodes.OpenRecordset(QStringLiteral("SELECT Level, City, Edited FROM NodeTmp WHERE NodeID=2"),
                                           dao::dbOpenForwardOnly);
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Fields(0).toString(), QStringLiteral("07 12")) << "a town of level 7 on a road of level 12";
  EXPECT_TRUE(row.Fields(1).toBool());
  EXPECT_EQ(row.Fields(2).toInt(), 1);
}

TEST_F(MasterDataTest, OneCodeRewritesWaysAnotherLogsItsDeletedNodes) {
  auto server = newServer();
  server->setSetMaster(kMasterDataRewriteWays);
  ASSERT_TRUE(server->ImportOSM(file_)) << server->LastError().toStdString();
  const QString moved = QDir(aktDir()).filePath(QStringLiteral("moved.osm"));
  // The copy keeps way 10 but takes out its reference to node 4, leaving node 2 as its one point.
  // Node 4 itself stays in the file.
  QByteArray shorter = kPlaces;
  ASSERT_TRUE(korvian::testing::writeFile(moved, shorter.replace(R"(<nd ref="4"/>)", "")));
  ASSERT_TRUE(server->ImportOSM(moved)) << server->LastError().toStdString();
  server.reset();
  {
    dao::Database tile = dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(QStringLiteral("TL100947.mdb")));
    dao::Recordset rows =
        tile.OpenRecordset(QStringLiteral("SELECT NodeID FROM Level_12 WHERE WayID=10"), dao::dbOpenForwardOnly);
    // Counts the stored points of way 10. If the second import had just added to or updated the
    // rows of the first, the point of node 4 would still be there and n would be 2.
    int n = 0;
    for (; !rows.Eof(); rows.MoveNext()) ++n;
    EXPECT_EQ(n, 1) << "the way written again lost its old second point";
  }

  server = newServer();
  server->setSetMaster(kMasterDataReports);
  const QString change = QDir(aktDir()).filePath(QStringLiteral("change.osc"));
  // Node 77 occurs in neither of the earlier files, so its deletion has to be logged as not found.
  // Node 3 was in both, and its row stays in the node store with Edited set to 2.
  ASSERT_TRUE(korvian::testing::writeFile(
      change,
      R"(<osmChange><delete><node id="77" lat="47.1" lon="9.5"/><node id="3" lat="47.11" lon="9.51"/></delete></osmChange>)"));
  ASSERT_TRUE(server->ImportOSM(change)) << server->LastError().toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral("Change Delete not found NodeID: 77"))) << log().toStdString();
  server.reset();
  dao::Database nodes = dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(QStringLiteral("NodesTmp0.mdb")));
  dao::Recordset row =
      nodes.OpenRecordset(QStringLiteral("SELECT Edited FROM NodeTmp WHERE NodeID=3"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(row.Eof());
  EXPECT_EQ(row.Fields(0).toInt(), 2) << "marked deleted";
}

TEST_F(MasterDataTest, EveryBatchBySizeIsLoggedWithTheNodeThatMadeIt) {
  QByteArray nodes = "<osm>";
  // One node more than 5000, so the batch that node 5000 completes is ended by its size and not by
  // the end of the file. The text has no line breaks; the logged 5001 fits one count for the osm
  // tag plus 5000 for the nodes.
  for (int id = 1; id <= 5001; ++id) nodes += "<node id=\"" + QByteArray::number(id) + "\" lat=\"47.1\" lon=\"9.5\"/>";
  const QString many = QDir(aktDir()).filePath(QStringLiteral("many.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(many, nodes + "</osm>"));
  // Code 0 runs first: both runs share the folder, and a line logged by code 1 could otherwise be
  // found when code 0 is checked.
  for (const qint32 code : {0, 1}) {
    auto server = newServer();
    server->setSetMaster(code);
    ASSERT_TRUE(server->ImportOSM(many)) << server->LastError().toStdString();
    EXPECT_EQ(log().contains(QStringLiteral("Node: 5000 / Line: 5001")), code != 0) << code << log().toStdString();
  }
}

TEST_F(MasterDataTest, OneCodeReportsPoiValuesWithoutDefinitionAndMissingIcons) {
  QDir(aktDir()).mkpath(QStringLiteral("POI/OSM"));
  dao::Database definitions = dao::DBEngine::instance().Workspaces(0).CreateDatabase(
      QDir(aktDir()).filePath(QStringLiteral("POI/OSM/POIData.mdb")));
  definitions.Execute(
      QStringLiteral("CREATE TABLE POIValues (POIID LONG, POIValue TEXT(255), POIIcon TEXT(255), POIShow BIT, POIWarn BYTE)"));
  // Both values have a definition, but just butcher gets a picture file below. That butcher#1 is
  // satisfied by butcher.png shows that the part from the # on does not belong to the file name.
  definitions.Execute(QStringLiteral("INSERT INTO POIValues VALUES (10001, 'bakery', 'bakery#1', 1, 0)"));
  definitions.Execute(QStringLiteral("INSERT INTO POIValues VALUES (10002, 'butcher', 'butcher#1', 1, 0)"));
  definitions.Close();
  ASSERT_TRUE(korvian::testing::writeFile(aktDir() + QStringLiteral("/POI/OSM/butcher.png"), "png"));
  const QString pois = QDir(aktDir()).filePath(QStringLiteral("pois.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(pois, R"(<osm>
 <node id="5" lat="47.1" lon="9.5"><tag k="shop" v="bakery"/><tag k="name" v="B"/></node>
 <node id="6" lat="47.1" lon="9.5"><tag k="shop" v="butcher"/><tag k="name" v="M"/></node>
 <node id="7" lat="47.1" lon="9.5"><tag k="shop" v="unheard&#10;of"/><tag k="name" v="U"/></node>
</osm>)"));
  // Both codes import the same file, so a report written under code 1 as well would show up as a
  // second line in the files compared below.
  for (const qint32 code : {1, kMasterDataReports}) {
    auto server = newServer();
    server->setSetMaster(code);
    ASSERT_TRUE(server->ImportOSM(pois)) << server->LastError().toStdString();
  }
  // The line holds node 7, POI number 0 for the missing definition, and the value with its line
  // break turned into a space. The position is in 1/100000 degree: 9.5 gives 950000 and 47.1 gives
  // 4710000.
  EXPECT_EQ(korvian::testing::readAll(mapFile(QStringLiteral("NewPOIValues.txt"))),
            QByteArray("\"7\",\"0\",\"unheard of\",\"950000\",\"4710000\"\r\n"))
      << "once: the other master-data codes report nothing";
  EXPECT_EQ(korvian::testing::readAll(mapFile(QStringLiteral("FailedPOIIcon.txt"))),
            QByteArray("\"bakery\",\"bakery#1\",\"5\",\"10001\",\"950000\",\"4710000\"\r\n"));
}

}  // namespace
}  // namespace korvian::mapserver
