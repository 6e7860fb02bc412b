// An import that fills the disk, on a small file system of the test's own.
#include "common/testing/core_application.h"
#include "common/testing/test_files.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/import/import_run.h"
#include "mapserver/import/testing/map_rows.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <map>

namespace korvian::mapserver {
namespace {

bool run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A file system of a few megabytes mounted below a temporary folder: a tmpfs, else a loop-mounted
// image; unmounted again when the object goes.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(int megabytes) : mountPoint_(root_.filePath(QStringLiteral("small"))) {
    QDir(root_.path()).mkpath(QStringLiteral("small"));
    const QString size = QStringLiteral("size=%1m").arg(megabytes);
    mounted_ = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), size,
                                             QStringLiteral("tmpfs"), mountPoint_});
    if (mounted_) return;
    const QString image = root_.filePath(QStringLiteral("small.img"));
    mounted_ = run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("%1M").arg(megabytes), image}) &&
               run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) &&
               run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint_});
  }
  ~SmallFileSystem() {
    if (mounted_) run(QStringLiteral("umount"), {mountPoint_});
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const QString& path() const { return mountPoint_; }
  // A file outside the small file system.
  QString outside(const QString& name) const { return root_.filePath(name); }

 private:
  QTemporaryDir root_;
  QString mountPoint_;
  bool mounted_ = false;
};

// A village with a street far from the large extract's tiles.
const QByteArray kSmallExtract = R"(<osm>
 <node id="1" lat="50.10" lon="20.10"><tag k="place" v="village"/><tag k="name" v="Dorf"/></node>
 <node id="2" lat="50.11" lon="20.11"/><node id="3" lat="50.12" lon="20.12"/>
 <way id="10"><nd ref="2"/><nd ref="3"/><tag k="highway" v="residential"/><tag k="name" v="Dorfstrasse"/></way>
</osm>)";

// Many nodes and roads in one tile: more than the small file system holds.
QByteArray largeExtract(int nodes) {
  QByteArray text = "<osm>\n";
  for (int id = 1; id <= nodes; ++id) {
    text += QStringLiteral("<node id=\"%1\" lat=\"47.%2\" lon=\"9.%3\"/>\n")
                .arg(id)
                .arg(100000 + id % 90000)
                .arg(100000 + id / 3)
                .toUtf8();
  }
  for (int way = 1; way < nodes / 10; ++way) {
    text += "<way id=\"" + QByteArray::number(way) + "\">";
    for (int point = 0; point < 10; ++point) text += "<nd ref=\"" + QByteArray::number(way * 10 + point - 9) + "\"/>";
    text += "<tag k=\"highway\" v=\"residential\"/><tag k=\"name\" v=\"Weg " + QByteArray::number(way) + "\"/></way>\n";
  }
  return text + "</osm>\n";
}

QStringList nodeStoreFiles(const QString& mapFolder) {
  return QDir(mapFolder).entryList({QStringLiteral("NodesTmp*")}, QDir::Files);
}

TEST(DiskFullTest, TheImportEndsWithAnErrorRemovesItsNodeStoreAndKeepsTheMapsBefore) {
  korvian::testing::coreApplication();
  OSMData::setImportJobFactory(&makeImportRun);
  SmallFileSystem disk(4);
  if (!disk.mounted()) GTEST_SKIP() << "neither a tmpfs nor a loop image can be mounted here (mount needs root)";
  const QString aktDir = disk.path();
  const QString maps = aktDir + QStringLiteral("/Maps/OSM");
  QDir(aktDir).mkpath(QStringLiteral("Maps/OSM"));
  const QString small = disk.outside(QStringLiteral("small.osm"));
  const QString large = disk.outside(QStringLiteral("large.osm"));
  ASSERT_TRUE(korvian::testing::writeFile(small, kSmallExtract));
  ASSERT_TRUE(korvian::testing::writeFile(large, largeExtract(200000)));
  const QString before = maps + QStringLiteral("/TL102050.mdb");
  std::map<QString, QStringList> rowsBefore;
  {
    OSMData server;
    server.setAktDir(aktDir);
    ASSERT_TRUE(server.ImportOSM(small)) << server.LastError().toStdString();
    rowsBefore = testing::tableRows(before);

    QSignalSpy ended(&server, &OSMDataApi::WorkEnde);
    server.StartImport(large);
    ASSERT_TRUE(ended.wait(300000)) << "the import ends and raises its event";
    EXPECT_EQ(ended.at(0).at(0).value<quint8>(), 2);
    EXPECT_TRUE(server.LastError().contains(QStringLiteral("Not enough space on disk"))) << server.LastError().toStdString();
    EXPECT_TRUE(server.StatusTxt().contains(server.LastError()));
    EXPECT_EQ(nodeStoreFiles(maps), QStringList()) << "the temporary databases are removed";
  }
  EXPECT_EQ(nodeStoreFiles(maps), QStringList());
  EXPECT_EQ(dao::checkDatabaseIntegrity(before), QStringList());
  EXPECT_TRUE(testing::tableRows(before) == rowsBefore) << "the map imported before is intact";

  OSMData again;
  again.setAktDir(aktDir);
  EXPECT_TRUE(again.ImportOSM(small)) << "no follow-on error: " << again.LastError().toStdString();
}

}  // namespace
}  // namespace korvian::mapserver
