#include "mapserver/import/import_run.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "mapserver/core/map_tables.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

// A small set of POI definitions (the real ones ship with the POI windows).
void makePoiDefinitions(const QString& aktDir) {
  QDir(aktDir).mkpath(QStringLiteral("POI/OSM"));
  dao::Database db = dao::DBEngine::instance().Workspaces(0).CreateDatabase(
      QDir(aktDir).filePath(QStringLiteral("POI/OSM/POIData.mdb")));
  db.Execute(QStringLiteral("CREATE TABLE POIValues (POIID LONG, POIValue TEXT(255), POIIcon TEXT(255), "
                            "POIShow BIT, POIWarn BYTE)"));
  const std::pair<int, const char*> values[] = {{20001, "restaurant"}, {20002, "pub"}, {20003, "fuel"},
                                                 {10001, "bakery"},     {30001, "hotel"}};
  for (const auto& [id, value] : values) {
    db.Execute(QStringLiteral("INSERT INTO POIValues VALUES (?,?,?,?,?)"),
               {id, QString::fromLatin1(value), QStringLiteral("icon#1"), true, 0});
  }
  db.Close();
}

class ImportRunTest : public testing::MapFolderTest {
 protected:
  ImportRunTest() {
    korvian::testing::coreApplication();
    OSMData::setImportJobFactory(&makeImportRun);
  }
  QStringList tileFiles() const {
    QStringList tiles;
    for (const QString& name : QDir(aktDir() + QStringLiteral("/Maps/OSM")).entryList({QStringLiteral("TL1*.mdb")})) {
      if (name != QLatin1String("TL1Relations.mdb") && name != QLatin1String("TL1POI.mdb")) tiles << name;
    }
    return tiles;
  }
  dao::Database open(const QString& name) const {
    return dao::DBEngine::instance().Workspaces(0).OpenDatabase(mapFile(name), false, true);
  }
  static qint64 count(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params);
    qint64 n = 0;
    for (; !rows.Eof(); rows.MoveNext()) ++n;
    return n;
  }
};

TEST_F(ImportRunTest, LiechtensteinCompressed) {
  const QString osm = korvian::testing::sharedDataPath(QStringLiteral("osm/liechtenstein-2013-08-03.osm.bz2"));
  if (!QFileInfo::exists(osm)) GTEST_SKIP() << "shared test data missing: osm/liechtenstein-2013-08-03.osm.bz2";
  makePoiDefinitions(aktDir());
  auto server = newServer();
  QElapsedTimer timer;
  timer.start();
  const bool ok = server->ImportOSM(osm);
  std::cerr << "import took " << timer.elapsed() << " ms\n";
  EXPECT_TRUE(ok) << server->LastError().toStdString();
  EXPECT_TRUE(server->StatusTxt().startsWith(QStringLiteral("Import(Update): "))) << server->StatusTxt().toStdString();
  EXPECT_EQ(tileFiles(), (QStringList{QStringLiteral("TL100946.mdb"), QStringLiteral("TL100947.mdb")}));
}

}  // namespace
}  // namespace korvian::mapserver
