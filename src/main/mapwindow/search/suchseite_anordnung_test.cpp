#include "main/mapwindow/search/suchseite_anordnung.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvian {
namespace {

constexpr int kDesignSeite = 4020;  // the parts' 3900 and their margins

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
    const SuchseitenAnordnung a = ordneSuchseiteAn(f.tabHoehe, kDesignSeite, 0);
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

TEST(SuchseitenAnordnungTest, TheCoordinatesKeepTheirHeightAndTheGarminChoiceFollowsWhatIsShown) {
  const struct Fall {
    int tabHoehe, koordinatenMindestens;
    int koordinatenHoehe;
  } faelle[] = {
      {7135, 0, 800},      // the design height holds where the frame asks for less
      {7135, 1215, 1215},  // a frame whose title and boxes ask for more gets it
      {5500, 1215, 1215},  // the row and the frame hidden
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.tabHoehe);
    SCOPED_TRACE(f.koordinatenMindestens);
    const SuchseitenAnordnung a = ordneSuchseiteAn(f.tabHoehe, kDesignSeite, f.koordinatenMindestens);
    EXPECT_EQ(a.Koordinaten.height(), f.koordinatenHoehe);
    EXPECT_EQ(a.Koordinaten.top(), a.Favorit.bottom() + 1 + 100);
    // Below the last part shown, never over the hidden frame, and the page reaches past it.
    const QRect& darueber = a.favoritZeile ? a.Koordinaten : a.Home;
    EXPECT_EQ(a.ComboGarmin.top(), darueber.bottom() + 1 + 100);
    EXPECT_EQ(a.hoehe, a.ComboGarmin.bottom() + 1 + 60);
  }
}

TEST(SuchseitenAnordnungTest, APageNarrowedByItsScrollBarNarrowsItsPartsWithoutOverlap) {
  const int schmal = kDesignSeite - 240;  // a scroll bar of 16 pixels
  for (const int seite : {kDesignSeite, kDesignSeite + 300, schmal}) {
    SCOPED_TRACE(seite);
    const SuchseitenAnordnung a = ordneSuchseiteAn(7135, seite, 0);
    const int rechts = std::min(seite, kDesignSeite) - 60;
    for (const QRect& teil : {a.SuchState, a.SuchBox, a.Suchergebnis, a.SuchNr, a.Home, a.Favorit, a.Koordinaten,
                              a.ComboGarmin}) {
      EXPECT_EQ(teil.right() + 1, rechts);
    }
    EXPECT_LT(a.Navigation.right(), a.Home.left());
    EXPECT_LT(a.CheckMaut.right(), a.Favorit.left());
    EXPECT_LT(a.Suchergebnis2.right(), a.SuchNr.left());
    EXPECT_EQ(a.Home.width(), a.Navigation.width());
  }
}

}  // namespace
}  // namespace korvian
