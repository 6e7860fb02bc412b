// The running program on a map folder where an import failed (as the import tool would run it,
// another client of the map server): opening the map window through the menu tells the user that
// the import failed, and why, not that it was interrupted.

#include "main/app/testing/program_fixture.h"

#include "main/shell/notices/notice_channel.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QDir>
#include <QFile>

namespace korvian {
namespace {

using testing::waitUntil;

// A village in the tile TL100947 and one in TL100948.
const QByteArray kVillagesInTwoTiles = R"(<osm>
 <node id="1" lat="47.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Talheim"/></node>
 <node id="2" lat="47.11" lon="9.51"/><node id="3" lat="47.12" lon="9.52"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Talweg"/></way>
 <node id="4" lat="48.10" lon="9.50"><tag k="place" v="village"/><tag k="name" v="Bergheim"/></node>
</osm>)";

class FailedImportMapTest : public testing::ProgramFixture {};

TEST_F(FailedImportMapTest, TheMapWindowSaysTheImportFailedAndWhy) {
  const QString maps = QDir(programFolder()).filePath(QStringLiteral("Maps/OSM"));
  ASSERT_TRUE(QDir().mkpath(maps));
  // The second tile cannot be made: a folder stands in its place.
  ASSERT_TRUE(QDir(maps).mkdir(QStringLiteral("TL100948.mdb")));
  const QString osm = QDir(programFolder()).filePath(QStringLiteral("villages.osm"));
  QFile file(osm);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kVillagesInTwoTiles);
  file.close();
  {
    OSMDataProxy importer(bus().connect(QStringLiteral("importer")));
    ASSERT_TRUE(importer.isValid()) << importer.LastError().toStdString();
    importer.setReadOnly(false);
    importer.setSetMaster(0);
    importer.setAktDir(programFolder());
    importer.setImportLang(QStringLiteral("de"));
    ASSERT_FALSE(importer.ImportOSM(osm));
  }

  choose(MenuArray::MKarte, 2);
  const NoticeChannel& notices = program().notices();
  EXPECT_TRUE(waitUntil([&] {
    return notices.infoText().contains(QStringLiteral("Map incomplete: the import of villages.osm failed: "));
  })) << notices.infoText().toStdString();
  EXPECT_TRUE(notices.infoText().contains(QStringLiteral("TL100948.mdb"))) << notices.infoText().toStdString();
  EXPECT_FALSE(notices.infoText().contains(QStringLiteral("interrupted"))) << notices.infoText().toStdString();
}

}  // namespace
}  // namespace korvian
