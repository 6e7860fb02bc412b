#include "main/mapwindow/window/fenster_anordnung.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(FensterAnordnungTest, TheLayoutRulesByWindowSizeAndView) {
  struct Fall {
    QSize innen;
    bool minimiert, vollansicht;
    bool anordnen;
    int breiteMindestens;
    QRect karte, tabs;
    int knopfZeile, boxZeile;
    bool trackKnoepfe;
  };
  const Fall faelle[] = {
      // The design size: map at the left, the pages at the right.
      {{9750, 7935}, false, false, true, 0, {50, 50, 5475, 7135}, {5525, 50, 4125, 7135}, 7265, 7615, true},
      // The full view: the map fills the width less 100.
      {{9750, 7935}, false, true, true, 0, {50, 50, 9650, 7135}, {5525, 50, 4125, 7135}, 7265, 7615, true},
      // Narrower than 5000 in the set-up view: widened to 7000 first; not in the full view.
      {{4800, 6000}, false, false, true, 7000, {50, 50, 2725, 5200}, {2775, 50, 4125, 5200}, 5330, 5680, false},
      {{4800, 6000}, false, true, true, 0, {50, 50, 4700, 5200}, {575, 50, 4125, 5200}, 5330, 5680, false},
      // Pages of exactly 6500 keep the track buttons.
      {{9750, 7300}, false, false, true, 0, {50, 50, 5475, 6500}, {5525, 50, 4125, 6500}, 6630, 6980, true},
      // Minimised, or 800 high and less: nothing is laid out.
      {{9750, 7935}, true, false, false, 0, {}, {}, 0, 0, true},
      {{9750, 800}, false, false, false, 0, {}, {}, 0, 0, true},
  };
  for (const Fall& f : faelle) {
    const FensterAnordnung a = ordneFensterAn(f.innen, f.minimiert, f.vollansicht);
    SCOPED_TRACE(::testing::Message() << f.innen.width() << "x" << f.innen.height() << " voll " << f.vollansicht);
    EXPECT_EQ(a.anordnen, f.anordnen);
    EXPECT_EQ(a.breiteMindestens, f.breiteMindestens);
    EXPECT_EQ(a.karte, f.karte);
    EXPECT_EQ(a.tabs, f.tabs);
    EXPECT_EQ(a.knopfZeile, f.knopfZeile);
    EXPECT_EQ(a.boxZeile, f.boxZeile);
    EXPECT_EQ(a.trackKnoepfe, f.trackKnoepfe);
  }
}

}  // namespace
}  // namespace korvian
