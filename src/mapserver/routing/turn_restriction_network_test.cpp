// The two small turn-restriction networks of the shared data, each imported on its own. Both
// straddle 0 degrees east and north, so snapping and expansion cross tile borders here.
#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "mapserver/cache/testing/country_import.h"
#include "mapserver/routing/testing/route_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvian::mapserver::routing {
namespace {

struct NetworkCase {
  const char* file;
  const char* what;
  double fromLon, fromLat, toLon, toLat;  // degrees
  int code;
  std::pair<int, int> forbidden;  // a turn (from way, to way) never taken
  std::vector<double> through;    // nodes the route passes on its way to the destination, in order
};

// The route rows (Status 1) of Nav: way and node of each.
std::vector<std::pair<int, double>> RouteRows(const QString& aktDir) {
  std::vector<std::pair<int, double>> rows;
  dao::Database cache = dao::DBEngine::instance().Workspaces(0).OpenDatabase(
      QDir(aktDir).filePath(QStringLiteral("Maps/OSM/OSMCache.tmp")), false, true);
  dao::Recordset nav = cache.OpenRecordset(QStringLiteral("SELECT WayID, NodeID FROM Nav WHERE Status=1 ORDER BY Number"),
                                           dao::dbOpenForwardOnly);
  for (; !nav.Eof(); nav.MoveNext()) rows.emplace_back(nav.Fields(0).toInt(), nav.Fields(1).toDouble());
  nav.Close();
  cache.Close();
  return rows;
}

TEST(TurnRestrictionNetworkTest, RoutesRespectTheRestrictions) {
  korvian::testing::coreApplication();
  const NetworkCase cases[] = {
      // The only legal ways pass the via node 2 twice and turn there on the second pass: around
      // the loop, or (pturn, two-way streets) back from node 3.
      {"osm/test_simple_turncosts.osm.xml", "turncosts 1 to 7", 0, -0.5, -1, 0, 3, {1, 3}, {2, 4, 2, 6}},
      {"osm/test_simple_turncosts.osm.xml", "turncosts 4 to 7", 0.5, 0, -1, 0, 3, {1, 3}, {2, 6}},
      {"osm/test_simple_pturn.osm.xml", "pturn 1 to 6", 0.001, 0, 0, -0.001, 3, {1, 5}, {2, 3, 2}},
      {"osm/test_simple_pturn.osm.xml", "pturn 4 to 6", -0.001, 0.001, 0, -0.001, 3, {1, 5}, {5, 2}},
  };
  QString imported;
  QTemporaryDir folder;
  for (const NetworkCase& c : cases) {
    const QString osm = korvian::testing::sharedDataPath(QString::fromLatin1(c.file));
    if (!QFileInfo::exists(osm)) KORVIAN_MISSING_SHARED_DATA() << c.file;
    if (imported != osm) {
      folder.remove();
      folder = QTemporaryDir();
      ASSERT_EQ(mapserver::testing::ImportCountry(folder.path(), osm), QString()) << c.file;
      for (const char* tile : {"TL100000", "TL1-00100", "TL1000-01"}) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Maps/OSM/%1.mdb").arg(QLatin1String(tile))))) << tile;
      }
      imported = osm;
    }
    auto server = testing::NewRouteServer(folder.path());
    const testing::RouteEvents events =
        testing::RunRoute(*server, static_cast<qint32>(c.fromLon * 100000), static_cast<qint32>(c.fromLat * 100000),
                          static_cast<qint32>(c.toLon * 100000), static_cast<qint32>(c.toLat * 100000));
    EXPECT_EQ(events.last(), c.code) << c.what << ": " << events.events.value(events.events.size() - 1).second.toStdString();
    if (events.last() != 3) continue;
    const auto rows = RouteRows(folder.path());
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_FALSE(rows[i - 1].first == c.forbidden.first && rows[i].first == c.forbidden.second) << c.what;
    }
    std::size_t next = 0;
    for (const auto& row : rows) {
      if (next < c.through.size() && row.second == c.through[next]) ++next;
    }
    QStringList passed;
    for (const auto& row : rows) passed << QStringLiteral("%1@%2").arg(row.second).arg(row.first);
    EXPECT_EQ(next, c.through.size()) << c.what << ": passes the nodes in order: " << passed.join(QLatin1Char(' ')).toStdString();
  }
}

}  // namespace
}  // namespace korvian::mapserver::routing
