#include "main/mapwindow/search/suchseite_anordnung.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(SuchseitenAnordnungTest, TheStackFollowsItsGapsAndALowTabControlShortensTheListsOrHidesTheLastRow) {
  const struct Fall {
    int tabHoehe;
    int ergebnisHoehe, ergebnis2Hoehe, navigationOben, favoritOben;
    bool favoritZeile;
  } faelle[] = {
      {7135, 1020, 1020, 4005, 5080, true},  // the design size
      {5500, 1020, 1020, 4005, 5080, false},  // 5080 + 650 exceeds 5500
      {5499, 610, 612, 3187, 4262, true},
      {4912, 610, 612, 3187, 4262, true},  // the row ends exactly at the edge
      {4911, 610, 612, 3187, 4262, false},
  };
  for (const Fall& f : faelle) {
    const SuchseitenAnordnung a = ordneSuchseiteAn(f.tabHoehe);
    SCOPED_TRACE(f.tabHoehe);
    EXPECT_EQ(a.SuchBox.top(), a.LabelSuche.bottom() + 1 + 50);
    EXPECT_EQ(a.Suchergebnis.top(), a.SuchBox.bottom() + 1 + 50);
    EXPECT_EQ(a.Suchergebnis.height(), f.ergebnisHoehe);
    EXPECT_EQ(a.LabelSuche2.top(), a.Suchergebnis.bottom() + 1 + 100);
    EXPECT_EQ(a.SuchStr.top(), a.LabelSuche2.bottom() + 1 + 50);
    EXPECT_EQ(a.Suchergebnis2.top(), a.SuchStr.bottom() + 1 + 50);
    EXPECT_EQ(a.Suchergebnis2.height(), f.ergebnis2Hoehe);
    // The house numbers beside the streets, level with them and as high.
    EXPECT_EQ(a.LabelNr.top(), a.SuchStr.top());
    EXPECT_EQ(a.SuchNr.top(), a.Suchergebnis2.top());
    EXPECT_EQ(a.SuchNr.height(), a.Suchergebnis2.height());
    EXPECT_FALSE(a.SuchNr.intersects(a.Suchergebnis2));
    EXPECT_EQ(a.Navigation.top(), f.navigationOben);
    EXPECT_EQ(a.Home.top(), a.Navigation.top());
    EXPECT_EQ(a.Favorit.top(), f.favoritOben);
    EXPECT_EQ(a.CheckMaut.top(), a.Favorit.top());
    EXPECT_EQ(a.favoritZeile, f.favoritZeile);
  }
}

}  // namespace
}  // namespace korvian
