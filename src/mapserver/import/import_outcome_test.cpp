// What the next object on a map folder says of an import that did not end well: one that failed
// names its error, one that was cut off says it was interrupted, and a later import of the file
// that ends without error takes the message away.
#include "common/testing/core_application.h"
#include "common/testing/test_files.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace korvian::mapserver {
namespace {

// A village in the tile TL100947, and a place in TL100948.
const QByteArray kTwoTiles = R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Talheim"/></node>
 <node id="2" lat="47.11" lon="9.51"/><node id="3" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Talweg"/></way>
 <node id="4" lat="48.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Bergheim"/></node>
</osm>)";

class ImportOutcomeTest : public ::testing::Test {
 protected:
  ImportOutcomeTest() {
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory(&makeImportRun);
    QDir(dir_.path()).mkpath(QStringLiteral("Maps/OSM"));
    QDir(dir_.path()).mkpath(QStringLiteral("Data/Debug"));
    korvian::testing::writeFile(osm(), kTwoTiles);
  }
  QString aktDir() const { return dir_.path(); }
  QString maps() const { return dir_.filePath(QStringLiteral("Maps/OSM")); }
  QString osm() const { return dir_.filePath(QStringLiteral("two-tiles.osm")); }
  // What a new object on the folder reports.
  QString nextObjectSays() const {
    OSMData next;
    next.setAktDir(aktDir());
    return next.LastError();
  }

 private:
  QTemporaryDir dir_;
};

// The second tile cannot be made (a folder stands in its place) after the first was written.
TEST_F(ImportOutcomeTest, AFailedImportIsReportedAsFailedWithItsError) {
  ASSERT_TRUE(QDir(maps()).mkdir(QStringLiteral("TL100948.mdb")));
  {
    OSMData server;
    server.setAktDir(aktDir());
    ASSERT_FALSE(server.ImportOSM(osm()));
    ASSERT_TRUE(server.LastError().contains(QStringLiteral("TL100948.mdb"))) << server.LastError().toStdString();
  }
  const QString message = nextObjectSays();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Map incomplete: the import of two-tiles.osm failed: "))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("TL100948.mdb"))) << "the error is named: " << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("interrupted"))) << message.toStdString();
  EXPECT_FALSE(message.contains(u'\n')) << message.toStdString();
  EXPECT_EQ(InterruptedImports(maps()), QStringList{QStringLiteral("two-tiles.osm")});

  ASSERT_TRUE(QDir(maps()).rmdir(QStringLiteral("TL100948.mdb")));
  {
    OSMData server;
    server.setAktDir(aktDir());
    ASSERT_TRUE(server.ImportOSM(osm())) << server.LastError().toStdString();
  }
  EXPECT_EQ(nextObjectSays(), QString()) << "imported without error";
}

// A run ended before its end (its object closed down) after it wrote into the map, then an
// import that fails: the message follows the last run.
TEST_F(ImportOutcomeTest, AnInterruptedImportIsReportedAsInterruptedUntilARunFails) {
  {
    OSMData server;
    server.setAktDir(aktDir());
    ImportRun run(server, osm());
    while (!run.step() && QDir(maps()).entryList({QStringLiteral("TL100947.mdb")}).isEmpty()) {
    }
    ASSERT_FALSE(QDir(maps()).entryList({QStringLiteral("TL100947.mdb")}).isEmpty());
  }
  EXPECT_EQ(nextObjectSays(),
            QStringLiteral("Map incomplete: the import of two-tiles.osm was interrupted; places may show without roads and "
                           "routes may fail there until it is imported again"));

  ASSERT_TRUE(QDir(maps()).mkdir(QStringLiteral("TL100948.mdb")));
  {
    OSMData server;
    server.setAktDir(aktDir());
    ASSERT_FALSE(server.ImportOSM(osm()));
  }
  const QString message = nextObjectSays();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Map incomplete: the import of two-tiles.osm failed: "))) << message.toStdString();
  EXPECT_EQ(InterruptedImports(maps()), QStringList{QStringLiteral("two-tiles.osm")}) << "listed once";
}

}  // namespace
}  // namespace korvian::mapserver
