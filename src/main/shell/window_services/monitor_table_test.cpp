#include "main/shell/window_services/monitor_table.h"

#include "common/testing/core_application.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Two monitors side by side, panels of 30 and 0 pixels at their tops.
std::vector<ScreenArea> twoScreens() {
  return {{QRect(0, 0, 1024, 768), QRect(0, 30, 1024, 738)},
          {QRect(1024, 0, 800, 600), QRect(1024, 0, 800, 600)}};
}

TEST(MonitorTableTest, FindsTheMonitorOfAPoint) {
  int reads = 0;
  MonitorTabelle table([&] {
    ++reads;
    return twoScreens();
  });
  EXPECT_EQ(table.BildschirmBereich(QPoint(1500, 1500)), QRect(0, 0, 15360, 11520));
  EXPECT_EQ(table.BildschirmBereich(QPoint(16000, 300)), QRect(15360, 0, 12000, 9000));
  EXPECT_EQ(table.monitorAt(QPoint(0, 0))->workAreaTop, 450);
  EXPECT_EQ(table.GesamtBildschirm(), QRect(0, 0, 27360, 11520));
  EXPECT_EQ(reads, 1);
  table.invalidate();
  table.GesamtBildschirm();
  EXPECT_EQ(reads, 2);
}

// A window above the screen's top or beyond its edges still gets a whole monitor: an empty area
// would shrink it to nothing (and that size would be saved).
TEST(MonitorTableTest, OutsideEveryMonitorGivesTheNearest) {
  MonitorTabelle table(twoScreens);
  const QRect first(0, 0, 15360, 11520);
  const QRect second(15360, 0, 12000, 9000);
  const struct {
    QPoint twips;
    QRect expected;
  } cases[] = {
      {QPoint(16000, 9100), second},    // just below the second
      {QPoint(-15, 100), first},        // left of the first
      {QPoint(30000, 0), second},       // right of the second
      {QPoint(3000, -1800), first},     // above the first: a tall window centred on a short screen
      {QPoint(15000, -20000), first},   // above the seam, a little nearer the first
      {QPoint(25000, 20000), second},   // below the second, nearer it than the first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.BildschirmBereich(c.twips), c.expected) << c.twips.x() << ", " << c.twips.y();
  }
}

TEST(MonitorTableTest, WithoutMonitorsTheAreaIsEmpty) {
  MonitorTabelle table([] { return std::vector<ScreenArea>{}; });
  EXPECT_EQ(table.monitorAt(QPoint(0, 0)), nullptr);
  EXPECT_EQ(table.BildschirmBereich(QPoint(0, 0)), QRect());
}

TEST(MonitorTableTest, AtMostFourMonitors) {
  MonitorTabelle table([] {
    std::vector<ScreenArea> screens;
    for (int i = 0; i < 6; ++i) screens.push_back({QRect(i * 100, 0, 100, 100), QRect(i * 100, 0, 100, 100)});
    return screens;
  });
  EXPECT_EQ(table.GesamtBildschirm(), QRect(0, 0, 6000, 1500));
  EXPECT_EQ(table.BildschirmBereich(QPoint(6000, 0)), QRect(4500, 0, 1500, 1500));  // the fourth
}

// A process without screens (a core application) gets neither screens nor a watch on them; the
// application is no screen application and must not be taken for one.
TEST(MonitorTableUnderACoreApplicationTest, HasNoScreensAndWatchesNone) {
  testing::coreApplication();
  MonitorTabelle table;
  EXPECT_TRUE(applicationScreens().empty());
  EXPECT_EQ(table.BildschirmBereich(QPoint(0, 0)), QRect());
}

}  // namespace
}  // namespace korvian
