/*
 * Checks that a change file applied on top of an extract leaves the map as a fresh import of the
 * edited extract would. The small network is built from text blocks; each ChangeCase holds a
 * change and the extract it should lead to, importInto runs the imports in a folder of their own,
 * and mapRows turns the resulting databases into sorted text by which two folders can be compared.
 * Further tests apply real change files to the Liechtenstein extract and check the counts in the
 * final status. The tests work below the fixture's temporary folder, and the import factory is set
 * before a server is used.
 */
#include "mapserver/import/import_run.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <map>
#include <string>

namespace korvian::mapserver {
namespace {

// A small network in one tile: a street of three points, a side street, a town, a pub, a house
// number and a turn restriction.
const QByteArray kNodes = R"(
 <node id="1" lat="47.10" lon="9.50"/>
 <node id="2" lat="47.10" lon="9.51"/>
 <node id="3" lat="47.10" lon="9.52"/>
 <node id="4" lat="47.11" lon="9.50"/>
 <node id="5" lat="47.105" lon="9.505"><tag k="place" v="town"/><tag k="name" v="Alt"/></node>
 <node id="6" lat="47.105" lon="9.515"><tag k="amenity" v="pub"/><tag k="name" v="P"/></node>
 <node id="7" lat="47.101" lon="9.512"><tag k="addr:street" v="Hauptstrasse"/><tag k="addr:housenumber" v="1"/></node>)";
// The two ways meet at node 2, which is also the via node of relation 20 and the junction that one
// case gives traffic signals.
const QByteArray kWays = R"(
 <way id="10"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Hauptstrasse"/></way>
 <way id="11"><nd ref="2"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Nebenweg"/></way>)";
// The value no_left_turn may stand here only once: the case that swaps it for no_right_turn goes
// through replaced(), which changes each occurrence.
const QByteArray kRelations = R"(
 <relation id="20"><member type="way" ref="10" role="from"/><member type="node" ref="2" role="via"/>
  <member type="way" ref="11" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="no_left_turn"/></relation>)";

// Puts the blocks in the order nodes, ways, relations, so that an object follows the ones it
// refers to. An empty block is allowed: the case that removes the restriction passes no relations.
QByteArray extract(const QByteArray& nodes, const QByteArray& ways, const QByteArray& relations) {
  return "<osm version=\"0.6\">" + nodes + ways + relations + "\n</osm>\n";
}

// The check guards the test data itself. If a block above is edited and the text looked for no
// longer occurs, the replacement would do nothing and the expected extract would quietly equal the
// unedited one.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
  EXPECT_TRUE(text.contains(from)) << from.toStdString();
  return text.replace(from, to);
}

// One row of the comparison: the same edit written twice, once as a change and once as its result.
// Both have to be kept in step by hand when a case is altered.
struct ChangeCase {
  const char* what;
  QByteArray change;  // the blocks inside osmChange
  QByteArray edited;  // the extract as the change leaves it
};

// In these cases an object is created, modified or deleted, and the same edit is made to the text
// of the base blocks. Several changes also carry nodes that stay as they are, such as node 2
// beside a new restriction; these leave no trace in the edited extract.
std::vector<ChangeCase> changeCases() {
  // Nodes 1 to 3 unchanged, sent ahead of way 10 in the first renaming case. The second renaming
  // case leaves them out, so there the way's positions cannot come from the change file, and the
  // result must still be the same.
  const QByteArray street = R"(<node id="1" lat="47.10" lon="9.50"/><node id="2" lat="47.10" lon="9.51"/><node id="3" lat="47.10" lon="9.52"/>)";
  return {
      {"node created", R"(<create><node id="8" lat="47.102" lon="9.503"><tag k="place" v="village"/><tag k="name" v="Neu"/></node></create>)",
       extract(kNodes + R"(<node id="8" lat="47.102" lon="9.503"><tag k="place" v="village"/><tag k="name" v="Neu"/></node>)", kWays, kRelations)},
      {"node modified", R"(<modify><node id="5" lat="47.105" lon="9.505"><tag k="place" v="village"/><tag k="name" v="Neu-Alt"/></node></modify>)",
       extract(replaced(kNodes, R"(<tag k="place" v="town"/><tag k="name" v="Alt"/>)", R"(<tag k="place" v="village"/><tag k="name" v="Neu-Alt"/>)"), kWays, kRelations)},
      {"node deleted", R"(<delete><node id="6" lat="47.105" lon="9.515"/></delete>)",
       extract(replaced(kNodes, R"(<node id="6" lat="47.105" lon="9.515"><tag k="amenity" v="pub"/><tag k="name" v="P"/></node>)", ""), kWays, kRelations)},
      {"node moved", R"(<modify><node id="3" lat="47.102" lon="9.525"/></modify>)",
       extract(replaced(kNodes, R"(<node id="3" lat="47.10" lon="9.52"/>)", R"(<node id="3" lat="47.102" lon="9.525"/>)"), kWays, kRelations)},
      {"street renamed", "<modify>" + street + R"(<way id="10"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Hauptgasse"/></way></modify>)",
       extract(kNodes, replaced(kWays, R"(v="Hauptstrasse"/></way>)", R"(v="Hauptgasse"/></way>)"), kRelations)},
      {"street renamed, its nodes not in the file", R"(<modify><way id="10"><nd ref="1"/><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Hauptgasse"/></way></modify>)",
       extract(kNodes, replaced(kWays, R"(v="Hauptstrasse"/></way>)", R"(v="Hauptgasse"/></way>)"), kRelations)},
      {"junction gets traffic signals", R"(<modify><node id="2" lat="47.10" lon="9.51"><tag k="highway" v="traffic_signals"/></node></modify>)",
       extract(replaced(kNodes, R"(<node id="2" lat="47.10" lon="9.51"/>)", R"(<node id="2" lat="47.10" lon="9.51"><tag k="highway" v="traffic_signals"/></node>)"), kWays, kRelations)},
      {"way created", R"(<modify><node id="4" lat="47.11" lon="9.50"/></modify><create><node id="9" lat="47.12" lon="9.50"/><way id="12"><nd ref="9"/><nd ref="4"/><tag k="highway" v="primary"/></way></create>)",
       extract(kNodes + R"(<node id="9" lat="47.12" lon="9.50"/>)", kWays + R"(<way id="12"><nd ref="9"/><nd ref="4"/><tag k="highway" v="primary"/></way>)", kRelations)},
      {"way deleted", R"(<delete><way id="11"/></delete>)",
       extract(kNodes, replaced(kWays, R"(<way id="11"><nd ref="2"/><nd ref="4"/><tag k="highway" v="residential"/><tag k="name" v="Nebenweg"/></way>)", ""), kRelations)},
      {"relation created", R"(<modify><node id="2" lat="47.10" lon="9.51"/></modify><create><relation id="21"><member type="way" ref="11" role="from"/><member type="node" ref="2" role="via"/><member type="way" ref="10" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="only_straight_on"/></relation></create>)",
       extract(kNodes, kWays, kRelations + R"(<relation id="21"><member type="way" ref="11" role="from"/><member type="node" ref="2" role="via"/><member type="way" ref="10" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="only_straight_on"/></relation>)")},
      {"relation modified", R"(<modify><node id="2" lat="47.10" lon="9.51"/><relation id="20"><member type="way" ref="10" role="from"/><member type="node" ref="2" role="via"/><member type="way" ref="11" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="no_right_turn"/></relation></modify>)",
       extract(kNodes, kWays, replaced(kRelations, "no_left_turn", "no_right_turn"))},
      {"restriction removed", R"(<delete><relation id="20"/></delete>)", extract(kNodes, kWays, "")},
  };
}

// Gives each test a temporary root folder and a clock, and lets it run whole imports without
// clients.
class ChangeFileTest : public ::testing::Test {
 protected:
  // OSMData gets its import from this factory, so it must be set before a server is asked to
  // import. The application object comes first, as Qt's event loop and signals need one.
  ChangeFileTest() {
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory(&makeImportRun);
  }

  // A program folder of its own; the files given are imported in turn.
  QString importInto(const QString& name, const std::vector<QByteArray>& files, QString* lastError = nullptr) {
    const QString folder = root_.filePath(name);
    // The input files are written straight into this folder, so it has to exist before the loop;
    // making the subfolders creates it too.
    QDir(folder).mkpath(QStringLiteral("Maps/OSM"));
    QDir(folder).mkpath(QStringLiteral("Data/Debug"));
    OSMData server(clock_);
    server.setAktDir(folder);
    int n = 0;
    for (const QByteArray& bytes : files) {
      // The counter keeps the inputs apart, as input0.osm and input1.osm. A change gets the ending
      // .osm as well, so the file name does not tell it from an extract here.
      const QString file = QDir(folder).filePath(QStringLiteral("input%1.osm").arg(n++));
      EXPECT_TRUE(korvian::testing::writeFile(file, bytes));
      EXPECT_TRUE(server.ImportOSM(file)) << name.toStdString() << ": " << server.LastError().toStdString();
      // Overwritten after each file, so the caller ends up with the text that belongs to the last
      // one.
      if (lastError) *lastError = server.LastError();
    }
    return folder + QStringLiteral("/Maps/OSM");
  }

  QTemporaryDir root_;
  // Both imports of a case read this same clock, so a date taken from it cannot make their rows
  // differ.
  ManualClock clock_{QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC)};
};

// Every row of the map tables of a folder, sorted, with each street number read as its street's
// name and postcode (numbers depend on the order streets were added).
std::map<QString, QStringList> mapRows(const QString& folder) {
  std::map<QString, QStringList> rows;
  // These tables are left out of the comparison. The names and postcodes in Streets are not lost
  // by that, as they are written into the rows that refer to them.
  const QStringList skipped{QStringLiteral("InfoDB"), QStringLiteral("LevelInfo"), QStringLiteral("Streets"),
                            QStringLiteral("Licence")};
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.mdb")})) {
    // Opened shared and read-only, so reading the rows cannot alter the map under test.
    dao::Database db = dao::DBEngine::instance().Workspaces(0).OpenDatabase(QDir(folder).filePath(name), false, true);
    // Filled in a pass of its own before any row is turned into text, because the table order is
    // not known and a row may refer to a street whose table comes later. Looking for the table by
    // name lets a database without Streets pass with an empty map.
    std::map<int, QString> streets;
    for (int i = 0; i < db.TableDefs().Count(); ++i) {
      if (db.TableDefs().Item(i).Name() != QLatin1String("Streets")) continue;
      dao::Recordset all = db.OpenRecordset(QStringLiteral("SELECT * FROM Streets"), dao::dbOpenForwardOnly);
      for (; !all.Eof(); all.MoveNext()) {
        streets[all.Fields(QStringLiteral("StreetID")).toInt()] =
            all.Fields(QStringLiteral("Name")).toString() + u'/' + all.Fields(QStringLiteral("PLZ")).toString();
      }
    }
    for (int i = 0; i < db.TableDefs().Count(); ++i) {
      const QString table = db.TableDefs().Item(i).Name();
      if (skipped.contains(table)) continue;
      // Taking the reference makes the entry even if the table has no rows, so an empty table
      // shows up as an empty list and not as a missing key.
      QStringList& lines = rows[name + u'/' + table];
      dao::Recordset all = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table), dao::dbOpenForwardOnly);
      for (; !all.Eof(); all.MoveNext()) {
        QStringList fields;
        for (int f = 0; f < all.FieldCount(); ++f) {
          const QString field = all.Fields(f).Name();
          const QVariant value = all.Fields(f).Value();
          // A StreetID from 1000000000 up packs a street number and a remainder below 10000. For
          // example 1000070003 gives street 7 and remainder 3, written as the name and postcode of
          // street 7 followed by #3. Smaller values fall through and are compared as they are.
          if (field == QLatin1String("StreetID") && value.toLongLong() >= 1000000000) {
            const qint64 id = value.toLongLong();
            fields << streets[static_cast<int>((id - 1000000000) / 10000)] + u'#' + QString::number(id % 10000);
          } else if (field == QLatin1String("TypID") && value.toLongLong() >= 2000000000 && table == QLatin1String("Nodes_15")) {
            // House number rows carry their street in TypID, in steps of 1000 above 2000000000:
            // 2000007000 to 2000007999 all read as street 7. The last three digits are dropped
            // from the comparison. A number that Streets lacks gives an empty name, not an error.
            fields << QStringLiteral("house of ") + streets[static_cast<int>((value.toLongLong() - 2000000000) / 1000)];
          } else {
            fields << value.toString();
          }
        }
        lines << fields.join(u'|');
      }
      // Rows come in the order they were written, which differs between a changed map and a fresh
      // one, so only sorted lists can be compared.
      lines.sort();
    }
    db.Close();
  }
  return rows;
}

// Runs both ways to the same map for each case, in two folders numbered by the case so that no
// case sees another's files.
TEST_F(ChangeFileTest, EachChangeEqualsAFreshImportOfTheEditedExtract) {
  const QByteArray base = extract(kNodes, kWays, kRelations);
  int n = 0;
  for (const ChangeCase& item : changeCases()) {
    const QByteArray change = "<osmChange version=\"0.6\">" + item.change + "</osmChange>";
    // The order of the list matters: the base has to be in the map before the change is applied to
    // it.
    const QString changed = importInto(QStringLiteral("changed%1").arg(n), {base, change});
    const QString fresh = importInto(QStringLiteral("fresh%1").arg(n), {item.edited});
    ++n;
    const auto expected = mapRows(fresh);
    const auto actual = mapRows(changed);
    for (const auto& [table, rows] : expected) {
      // A table missing from the changed map counts as empty, so it fails only if the fresh import
      // has rows in it.
      const QStringList got = actual.count(table) ? actual.at(table) : QStringList();
      EXPECT_TRUE(got == rows) << item.what << ": " << table.toStdString() << "\n got: " << got.join(u'\n').toStdString()
                               << "\n want: " << rows.join(u'\n').toStdString();
    }
    // The other direction: a table that only the changed map has may exist, but it must hold no
    // rows. Without this loop, rows left over in such a table would go unnoticed.
    for (const auto& [table, rows] : actual) {
      if (!expected.count(table)) {
        EXPECT_TRUE(rows.isEmpty()) << item.what << ": extra " << table.toStdString();
      }
    }
  }
}

// The parameter of one real-file test. A null cell means that no particular tile is checked for
// it.
struct RealChange {
  const char* name;
  const char* file;
  const char* cell;  // a tile that the file's whole objects reach
};

// Each real change file on an import of its own (the import takes long under the sanitizers).
class RealChangeFileTest : public ChangeFileTest, public ::testing::WithParamInterface<RealChange> {};

// Imports the whole extract directly, then applies the change through StartImport, the way that
// reports its end by a signal, and looks at samples of the map instead of comparing every row.
TEST_P(RealChangeFileTest, AppliesAfterLiechtenstein) {
  const QString extract = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(extract)) KORVIAN_MISSING_SHARED_DATA() << "osm/liechtenstein-2013-08-03.osm.bz2";
  const RealChange& item = GetParam();
  const QString change = korvian::testing::sharedDataPath(QString::fromLatin1(item.file));
  if (!QFileInfo::exists(change)) KORVIAN_MISSING_SHARED_DATA() << item.file;
  const QString folder = root_.filePath(QStringLiteral("real"));
  QDir(folder).mkpath(QStringLiteral("Maps/OSM"));
  QDir(folder).mkpath(QStringLiteral("Data/Debug"));
  OSMData server(clock_);
  server.setAktDir(folder);
  ASSERT_TRUE(server.ImportOSM(extract)) << server.LastError().toStdString();
  // The spy must be connected before the import starts, or an end raised early would be missed and
  // the wait would run out.
  QSignalSpy ended(&server, &OSMDataApi::WorkEnde);
  server.StartImport(change);
  ASSERT_TRUE(ended.wait(korvian::testing::ceilingMs(40000))) << item.file;
  // This value alone does not show success, as an import that fails on a full disk also ends with
  // 2. The status text checked next tells the two apart.
  EXPECT_EQ(ended.at(0).at(0).value<quint8>(), 2);
  EXPECT_TRUE(server.StatusTxt().startsWith(QStringLiteral("Update: "))) << server.StatusTxt().toStdString();
  const QString maps = folder + QStringLiteral("/Maps/OSM/");
  EXPECT_FALSE(QFileInfo::exists(maps + QStringLiteral("TL100000.mdb"))) << item.file;
  if (item.cell) {
    dao::Database cell = dao::DBEngine::instance().Workspaces(0).OpenDatabase(
        maps + QString::fromLatin1(item.cell) + QStringLiteral(".mdb"), false, true);
    dao::Recordset road = cell.OpenRecordset(QStringLiteral("SELECT * FROM Level_12"), dao::dbOpenForwardOnly);
    EXPECT_FALSE(road.Eof()) << "a residential road of " << item.file;
  }
  // The rest looks at a tile the extract filled: the town must still be there after the change,
  // and the routing table must not be left empty.
  dao::Database tile = dao::DBEngine::instance().Workspaces(0).OpenDatabase(maps + QStringLiteral("TL100947.mdb"), false, true);
  dao::Recordset vaduz = tile.OpenRecordset(QStringLiteral("SELECT * FROM Nodes_05 WHERE Name=?"), dao::dbOpenForwardOnly,
                                            0, {QStringLiteral("Vaduz")});
  EXPECT_FALSE(vaduz.Eof()) << "the extract's rows stay";
  dao::Recordset junctions = tile.OpenRecordset(QStringLiteral("SELECT * FROM NavData"), dao::dbOpenForwardOnly);
  EXPECT_FALSE(junctions.Eof());
  // The log lies in Data/Debug, which is why that folder is made before the server runs. The line
  // looked for shows that way points whose node is unknown are dropped and reported, and do not
  // stop the import.
  const QString log = QString::fromUtf8(korvian::testing::readAll(folder + QStringLiteral("/Data/Debug/DebugOSM.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("way points without their node, left out"))) << item.file;
}

// The name of each row becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RealFiles, RealChangeFileTest,
                         ::testing::Values(RealChange{"Minutely", "osm/000466354.osc.gz", "TL1-047-24"},
                                           RealChange{"Swiss", "osm/008-ch.osc.gz", nullptr}),
                         [](const ::testing::TestParamInfo<RealChange>& info) { return std::string(info.param.name); });

// The final status of a change file counts the places and POIs it wrote, made or replaced.
TEST_F(ChangeFileTest, StatusCountsWhatTheChangeWrote) {
  // Each status belongs to the change alone: the base also holds a town and a pub, yet they are
  // not counted. A deletion adds nothing, hence the zeros in the last case.
  const struct {
    const char* what;
    QByteArray change;
    QString status;
  } cases[] = {
      {"created", R"(<create><node id="8" lat="47.102" lon="9.503"><tag k="place" v="village"/><tag k="name" v="Neu"/></node>
        <node id="9" lat="47.103" lon="9.504"><tag k="amenity" v="pub"/><tag k="name" v="Q"/></node></create>)",
       QStringLiteral("Update: 1 Cities / 1 POIs / 0 Ways - OK")},
      {"modified", R"(<modify><node id="5" lat="47.105" lon="9.505"><tag k="place" v="village"/><tag k="name" v="Neu-Alt"/></node>
        <node id="6" lat="47.105" lon="9.515"><tag k="amenity" v="pub"/><tag k="name" v="P2"/></node></modify>)",
       QStringLiteral("Update: 1 Cities / 1 POIs / 0 Ways - OK")},
      {"deleted", R"(<delete><node id="6" lat="47.105" lon="9.515"/></delete>)", QStringLiteral("Update: 0 Cities / 0 POIs / 0 Ways - OK")},
  };
  int n = 0;
  for (const auto& item : cases) {
    const QString folder = root_.filePath(QStringLiteral("counted%1").arg(n++));
    QDir(folder).mkpath(QStringLiteral("Maps/OSM"));
    OSMData server(clock_);
    server.setAktDir(folder);
    const QString base = QDir(folder).filePath(QStringLiteral("base.osm"));
    const QString change = QDir(folder).filePath(QStringLiteral("change.osc"));
    ASSERT_TRUE(korvian::testing::writeFile(base, extract(kNodes, kWays, kRelations)));
    ASSERT_TRUE(korvian::testing::writeFile(change, "<osmChange version=\"0.6\">" + item.change + "</osmChange>"));
    ASSERT_TRUE(server.ImportOSM(base)) << server.LastError().toStdString();
    ASSERT_TRUE(server.ImportOSM(change)) << item.what << ": " << server.LastError().toStdString();
    // Read after the second import on the same server, so counts carried over from the base import
    // would show up here.
    EXPECT_EQ(server.StatusTxt(), item.status) << item.what;
  }
}

}  // namespace
}  // namespace korvian::mapserver
