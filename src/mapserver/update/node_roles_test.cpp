/*
 * Checks the role lookup and the walk over temporary node rows against real database files in a
 * temporary folder. The fixture creates one tile, a main database and two node databases; the
 * tests fill them through small insert helpers. The first test calls FindNodeLevel node by node,
 * the second runs FindNodeSub over both node databases and reads the rows back.
 */
#include "mapserver/update/node_roles.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/map_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

namespace korvian::mapserver {
namespace {

// One tile file serves all tests, so a position outside TL100947 stands for a tile without a
// database.
class NodeRolesTest : public ::testing::Test {
 protected:
  NodeRolesTest() {
    make(kModeTile, tile_, QStringLiteral("TL100947.mdb"));
    make(kModeTile, main_, QStringLiteral("OSMData.mdb"));
    make(kModeNodeTmp, nodes0_, QStringLiteral("NodesTmp0.mdb"));
    make(kModeNodeTmp, nodes1_, QStringLiteral("NodesTmp1.mdb"));
  }
  // The databases are closed in the destructor body, before the members go and dir_ removes the
  // folder with their files.
  ~NodeRolesTest() override {
    for (dao::Database* db : {&tile_, &main_, &nodes0_, &nodes1_}) {
      if (db->IsOpen()) db->Close();
    }
  }

  // The assertion sits in this void helper because a fatal gtest assertion returns from its
  // function, which a constructor does not permit. A failure ends make alone; the constructor goes
  // on.
  void make(int mode, dao::Database& db, const QString& name) {
    SchemaContext context{errors_, QStringLiteral("2.97"), QDate(2026, 12, 12), std::nullopt};
    MakeTable(mode, db, QDir(dir_.path()).filePath(name), context);
    ASSERT_TRUE(db.IsOpen()) << errors_.toStdString();
  }

  // Way tables need a WayID and a type; a table of another name gets the column set of POIData.
  // The type is derived from the node: node 5 gives 120000005.
  static void put(dao::Database& db, const QString& table, double nodeId, int wayId = 1) {
    if (table.startsWith(QLatin1String("Level_"))) {
      db.Execute(QStringLiteral("INSERT INTO [%1] (WayID, NodeID, TypNr, Lon, Lat) VALUES (?, ?, ?, 0, 0)").arg(table),
                 {wayId, nodeId, 120000000 + static_cast<int>(nodeId)});
    } else {
      db.Execute(QStringLiteral("INSERT INTO [%1] (NodeID, POIID, Lon, Lat) VALUES (?, 20001, 0, 0)").arg(table),
                 {nodeId});
    }
  }
  static void place(dao::Database& db, int level, double nodeId) {
    db.Execute(QStringLiteral("INSERT INTO [%1] (NodeID, Lon, Lat, TypID, POP, Name) VALUES (?, 0, 0, 1, 0, 'x')")
                   .arg(LevelTableName(QStringLiteral("Nodes_"), level)),
               {nodeId});
  }
  // A temporary node row in Vaduz's tile.
  static void nodeRow(dao::Database& db, double nodeId, const QVariant& ways,
                      const QVariant& level = QStringLiteral("")) {
    // Lon and Lat are in 1/100000 degree: 952000 and 4714000 are 9.52 and 47.14, whose whole
    // degrees 9 and 47 give TL100947.
    db.Execute(QStringLiteral("INSERT INTO NodeTmp (NodeID, Lon, Lat, NodeTyp, Edited, Ways, Level) VALUES (?, 952000, "
                              "4714000, 0, 0, ?, ?)"),
               {nodeId, ways, level});
  }

  NodeRoleDatabases databases() {
    return {[this](const QString& name) { return name == QLatin1String("TL100947") ? &tile_ : nullptr; }, &main_};
  }
  // The start value is taken by copy, so a test can pass roles already set and compare what comes
  // back with them.
  NodeRoles rolesOf(double nodeId, const QString& ways = {}, NodeRoles start = {}) {
    FindNodeLevel(databases(), QStringLiteral("TL100947"), nodeId, ways, start);
    return start;
  }

  QTemporaryDir dir_;
  QString errors_;
  dao::Database tile_;
  dao::Database main_;
  dao::Database nodes0_;
  dao::Database nodes1_;
};

TEST_F(NodeRolesTest, RolesAndLevelListOfANode) {
  place(tile_, 8, 1);
  for (const int level : {5, 8, 10}) put(tile_, LevelTableName(QStringLiteral("Level_"), level), 1);
  // Node 1 is the one node put into the main database. Its way level 5 in the tile is low enough
  // for that database to be asked, which sets OSMData.
  put(main_, QStringLiteral("Level_05"), 1);
  place(tile_, 3, 2);
  place(tile_, 6, 3);
  place(tile_, 3, 3);
  place(tile_, 15, 4);
  // Node 5 is both a POI and a level 9 place, so the expected empty level list proves that a POI
  // hit skips the node tables.
  put(tile_, QStringLiteral("POIData"), 5);
  place(tile_, 9, 5);
  // Node 6 is a place too, but its case passes ways; the node table of level 9 must then stay
  // unread, leaving just way level 04.
  place(tile_, 9, 6);
  put(tile_, QStringLiteral("Level_04"), 6);

  struct Case {
    double node;
    const char* ways;
    const char* levels;
    bool poi, city, osmData;
    const char* why;
  } const cases[] = {
      {1, "", "08 05 10", false, true, true, "its node table first, then its way tables upward"},
      {2, "", "03", false, true, true, "a low node table reaches the main database"},
      {3, "", "06", false, true, false, "the node tables are searched from 15 down, the first hit counts"},
      {4, "", "15", false, true, false, "a high node table"},
      {5, "", "", true, false, false, "a POI is not looked up in the node tables"},
      {6, "7 8", "04", false, false, false, "a node on ways is no place; the main database lacks it"},
      {99, "", "", false, false, false, "a node found nowhere"},
  };
  for (const Case& item : cases) {
    const NodeRoles roles = rolesOf(item.node, QString::fromLatin1(item.ways));
    EXPECT_EQ(roles.LevelTxt, QString::fromLatin1(item.levels)) << item.why;
    EXPECT_EQ(roles.POI, item.poi) << item.why;
    EXPECT_EQ(roles.City, item.city) << item.why;
    EXPECT_EQ(roles.OSMData, item.osmData) << item.why;
  }
  NodeRoles poi;
  poi.POI = true;
  poi.OSMData = true;
  const NodeRoles kept = rolesOf(1, {}, poi);
  EXPECT_FALSE(kept.City) << "a POI passed in is not searched in the node tables";
  EXPECT_TRUE(kept.OSMData) << "no flag is reset";
  // The list runs upward from 05, unlike 08 05 10 in the first case, because the node table of
  // level 8 was skipped.
  EXPECT_EQ(kept.LevelTxt, QStringLiteral("05 08 10"));
  // Longitude -0.5 becomes -1 and latitude 48.5 becomes 48; cutting towards zero would give 0 for
  // the longitude.
  EXPECT_EQ(TileNameAt(-50000, 4850000), QStringLiteral("TL1-00148")) << "whole degrees round down";
}

TEST_F(NodeRolesTest, TheWalkRecordsEverySelectedRowOfEveryDatabase) {
  // Level 3 is a low node table, so node 1 is expected with City and OSMData both true although
  // the main database is empty here.
  place(tile_, 3, 1);
  nodeRow(nodes0_, 1, QVariant());
  nodeRow(nodes0_, 2, QStringLiteral("7 8"));
  nodeRow(nodes0_, 3, QStringLiteral("7"));
  nodeRow(nodes0_, 4, QStringLiteral(""), QVariant());  // a null level list is not selected
  nodeRow(nodes1_, 40000001, QStringLiteral(""));
  nodes1_.Execute(
      QStringLiteral("INSERT INTO NodeTmp (NodeID, Lon, Lat, NodeTyp, Edited, Ways, Level) "
                     "VALUES (40000002, -50000, 4850000, 0, 0, '', '')"));  // its tile has no file
  nodeRow(nodes1_, 40000003, QStringLiteral(""), QStringLiteral("05"));     // recorded before

  std::vector<qint64> progress;
  QStringList errors;
  // The null entry between the two databases must be skipped without ending the walk or reporting
  // an error.
  const qint64 count = FindNodeSub(
      {&nodes0_, nullptr, &nodes1_}, databases(), [&](qint64 n) { progress.push_back(n); },
      [&](const QString& text) { errors << text; });
  // Counted are nodes 1, 2, 3, 40000001 and 40000002; the null level list and the recorded 05 keep
  // the other two out.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(progress.back(), 5);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

  std::map<double, QStringList> rows;
  for (dao::Database* db : {&nodes0_, &nodes1_}) {
    dao::Recordset all = db->OpenRecordset(
        QStringLiteral("SELECT NodeID, Edited, Level, Ways, City, OSMData FROM NodeTmp"), dao::dbOpenForwardOnly);
    for (; !all.Eof(); all.MoveNext()) {
      QStringList fields;
      // Field 0 is the node and serves as the map key. The texts that follow are Edited, Level,
      // Ways, City and OSMData, the order used in the expectations below.
      for (int f = 1; f < all.FieldCount(); ++f)
        fields << (all.Fields(f).Value().isNull() ? QStringLiteral("null") : all.Fields(f).toString());
      rows[all.Fields(0).toDouble()] = fields;
    }
  }
  const auto row = [](std::initializer_list<const char*> fields) {
    QStringList list;
    for (const char* field : fields) list << QString::fromLatin1(field);
    return list;
  };
  EXPECT_EQ(rows[1], row({"1", "03", "", "true", "true"})) << "a null way list becomes empty and the node is done";
  EXPECT_EQ(rows[2], row({"0", "", "7 8", "false", "false"})) << "a node on two ways stays to be done";
  EXPECT_EQ(rows[3], row({"1", "", "7", "false", "false"}));
  // City and OSMData are still null because nodeRow does not set them and the walk did not write
  // this row; a written row shows false instead.
  EXPECT_EQ(rows[4], row({"0", "null", "", "null", "null"})) << "not selected";
  EXPECT_EQ(rows[40000001], row({"1", "", "", "false", "false"}));
  EXPECT_EQ(rows[40000002], row({"1", "", "", "false", "false"})) << "counted and written without its tile";
  EXPECT_EQ(rows[40000003], row({"0", "05", "", "null", "null"})) << "recorded before";
}

}  // namespace
}  // namespace korvian::mapserver
