/*
 * Tests the monitor table with made-up screens passed in as its source, so that no real display
 * matters. Screens are given in pixels and results expected in twips, 15 to the pixel.
 */
#include "main/shell/monitor_table.h"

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
  // 1024 x 768 pixels become 15360 x 11520 twips.
  EXPECT_EQ(table.BildschirmBereich(QPoint(1500, 1500)), QRect(0, 0, 15360, 11520));
  EXPECT_EQ(table.BildschirmBereich(QPoint(16000, 300)), QRect(15360, 0, 12000, 9000));
  EXPECT_EQ(table.monitorAt(QPoint(0, 0))->workAreaTop, 450);
  // The right edge comes from the second monitor, (1024 + 800) * 15 = 27360, and the bottom from
  // the taller first one.
  EXPECT_EQ(table.GesamtBildschirm(), QRect(0, 0, 27360, 11520));
  // Four queries share one reading of the screens; the next one comes only after `invalidate`.
  EXPECT_EQ(reads, 1);
  table.invalidate();
  table.GesamtBildschirm();
  EXPECT_EQ(reads, 2);
}

TEST(MonitorTableTest, OutsideEveryMonitorGivesZeros) {
  MonitorTabelle table(twoScreens);
  // The second monitor ends at 600 * 15 = 9000, and that edge no longer belongs to it.
  EXPECT_EQ(table.BildschirmBereich(QPoint(15360, 9000)), QRect());   // below the second
  EXPECT_EQ(table.BildschirmBereich(QPoint(-15, 100)), QRect());      // left of the first
  EXPECT_EQ(table.BildschirmBereich(QPoint(30000, 0)), QRect());
  EXPECT_EQ(QRect().width(), 0);
}

TEST(MonitorTableTest, AtMostFourMonitors) {
  MonitorTabelle table([] {
    std::vector<ScreenArea> screens;
    for (int i = 0; i < 6; ++i) screens.push_back({QRect(i * 100, 0, 100, 100), QRect(i * 100, 0, 100, 100)});
    return screens;
  });
  // Of six screens 100 pixels wide, four count: 400 * 15 = 6000. The point at x = 6000 would lie
  // on the fifth.
  EXPECT_EQ(table.GesamtBildschirm(), QRect(0, 0, 6000, 1500));
  EXPECT_EQ(table.BildschirmBereich(QPoint(6000, 0)), QRect());
}

}  // namespace
}  // namespace korvian
