#include "garmin/img/img_map.h"

#include "garmin/img/testing/img_test_data.h"

#include <gtest/gtest.h>

namespace korvian::garmin {
namespace {

using testing::CollectingStore;

TEST(ImgMapRealFiles, Explore) {
  KORVIAN_OPEN_SHARED_MAP(opened, "liechtenstein-cp1252.img");
  ImgMap& map = *opened->map;
  ASSERT_TRUE(map.ReadGarminHead()) << map.LastError.toStdString();
  for (const QString& e : map.setupErrors) ADD_FAILURE() << e.toStdString();
  qDebug() << map.header.TxtUpdate << map.header.TxtCreate << map.header.TxtDescription << map.header.TxtInfo;
  qDebug() << map.LeftLon << map.RightLon << map.BotLat << map.TopLat;
  for (auto& [name, tre] : map.TREReaders) {
    qDebug() << name << tre.LevelInfo << tre.MaxSubDivs;
    tre.ReadSubDivs(nullptr);
    EXPECT_TRUE(map.source().PendingError.isEmpty()) << map.source().PendingError.toStdString();
    int nodes = 0, pois = 0, shapes = 0;
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      DecodedSubdivision d = map.rgnOf(name)->CacheRGN(sub, map.labelsOf(name), {});
      EXPECT_TRUE(d.Cached || sub.ObjTyp == 0) << sub.IndexID << " " << d.PendingError.toStdString();
      EXPECT_TRUE(d.PendingError.isEmpty()) << d.PendingError.toStdString();
      nodes += d.nodes.size(); pois += d.pois.size(); shapes += d.shapes.size();
      if (sub.IndexID == 40) {
        for (auto& n : d.nodes) qDebug() << "node" << n.Name << n.Lat << n.Lon << Qt::hex << n.TypID;
        for (auto& n : d.pois) qDebug() << "poi" << n.POIName << n.Lat << n.Lon << n.POIID;
        for (auto& s : d.shapes) qDebug() << "shape" << s.Name << s.TypID << s.points.size() << s.points.front().Lat << s.points.front().Lon;
      }
    }
    qDebug() << nodes << pois << shapes;
  }
}

}  // namespace
}  // namespace korvian::garmin
