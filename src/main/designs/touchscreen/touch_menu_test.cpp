/*
 * Drives the touch form through its loader and checks which buttons appear, where they stand and
 * what a press sets off. The fixture supplies the window, the host and the form; show sets the
 * pages and the drawing mode and opens the menu, after which the tests press labels by number.
 * Timer ticks are made by calling Autoexit_Timer directly, so no test waits for real seconds. The
 * last test needs no form, as it checks the caption function alone.
 */
#include "main/designs/touchscreen/touch_menu_pages.h"

#include "main/designs/testing/touchscreen_fixture.h"
#include "main/shell/languages/language_switch_event.h"

#include <QAction>

namespace korvian {
namespace {

class TouchMenu : public testing::TouchscreenFixture {
 protected:
  // The menu over the pages given, in plain drawing (the labels keep their captions) unless
  // `gdiMode` is set.
  void show(int left, int right, int gdiMode = 10) {
    // Mode and pages are set first because Menu_Anzeigen builds the menu from them.
    window_.values().GrafikModus = gdiMode;
    zustand().TouchMenuLinks = left;
    zustand().TouchMenuRechts = right;
    loader_.Menu_Anzeigen();
  }
  // Dereferences the label directly, so the index must belong to a button that has already been
  // made.
  WindowControl& lab(int index) { return *form().Lab().at(index); }
  // The form's height below the 800-twip bar shared by its twelve rows (no layout file).
  int rowSpacing() { return (form().Height() - 800) / 12; }
  // Both ends are inclusive, and the order of shownButtons is kept, so the comparisons also check
  // the order.
  QList<int> shownFrom(int first, int last) {
    QList<int> shown;
    for (int index : shownButtons()) {
      if (index >= first && index <= last) shown.append(index);
    }
    return shown;
  }
};

TEST_F(TouchMenu, TwoColumnsMirrorTheMenusWithTicksAndWithoutGaps) {
  // Button 95 is item 25 of page 70. The tick is set before the menu is built, because the
  // highlight is taken from it at that moment.
  window_.menus().setTicked(MenuArray::MOber, 25, true);
  show(0, 70);
  EXPECT_EQ(shownFrom(0, 19), (QList<int>{2, 4, 5, 8, 9, 10, 13, 15, 16})) << "item 7 is hidden";
  EXPECT_EQ(shownFrom(70, 99), (QList<int>{74, 75, 76, 77, 80, 92, 93, 95, 96}));
  EXPECT_EQ(lab(2).Left(), 300);
  EXPECT_EQ(lab(74).Left(), form().Width() / 2 + 150);
  EXPECT_EQ(lab(2).Top(), lab(74).Top()) << "both columns start in row 1";
  EXPECT_EQ(lab(4).Top() - lab(2).Top(), rowSpacing());
  EXPECT_EQ(lab(9).text(), QStringLiteral("&Design "));
  EXPECT_EQ(lab(9).Tag(), QStringLiteral("0"));
  EXPECT_EQ(lab(95).ForeColor(), form().highlightColour()) << "a ticked item is highlighted";
  EXPECT_EQ(lab(96).ForeColor(), form().ForeColor());
}

// The open menu at a switch of language takes the menus' captions in the new language.
TEST_F(TouchMenu, ALanguageSwitchBuildsTheOpenMenuAgain) {
  show(0, 70);
  ASSERT_EQ(lab(9).text(), QStringLiteral("&Design "));
  // The caption changes before the announcement, so the new text can only appear if the form reads
  // the menus again.
  window_.setMenuCaption(MenuArray::Menu, 9, QStringLiteral("&Look"));
  announceLanguageSwitch();
  EXPECT_EQ(lab(9).text(), QStringLiteral("&Look "));
}

TEST_F(TouchMenu, PagesLeaveOutTheirExcludedItems) {
  // Item 5 of the design page would be button 75.
  window_.menus().item(MenuArray::MOber, 5)->setEnabled(false);
  show(130, 70);
  const QList<int> settings = shownFrom(130, 159);
  EXPECT_EQ(settings, (QList<int>{130, 138, 139, 140, 141, 142, 150})) << "never items 1-6 or 18";
  const QList<int> design = shownFrom(70, 99);
  EXPECT_FALSE(design.contains(75)) << "a disabled design item";
  EXPECT_FALSE(design.contains(90)) << "the pictures submenu";
}

TEST_F(TouchMenu, APageNamedOnBothSidesIsLaidOutOnceOnTheRight) {
  show(30, 30);
  EXPECT_EQ(shownButtons(), (QList<int>{32, 33, 35, 36, 37}));
  for (int index : shownButtons()) EXPECT_EQ(lab(index).Left(), form().Width() / 2 + 150) << index;
  // Row 1 starts 150 twips below the bar.
  EXPECT_EQ(lab(32).Top(), form().barHeight() + 150);
}

TEST_F(TouchMenu, InFullScreenTheMainMenuGivesTheDesignPageHighlighted) {
  // A tick on this item means full screen, which counts as a hidden main menu.
  window_.menus().setTicked(MenuArray::MOber, 4, true);
  show(40, 200);
  form().HauptMenu_Click();
  EXPECT_EQ(zustand().TouchMenuLinks, 70);
  EXPECT_EQ(form().HauptMenu().ForeColor(), form().highlightColour());
  EXPECT_TRUE(shownButtons().contains(74));
  EXPECT_EQ(lab(205).text(), QStringLiteral("&Verbinden ")) << "the start page connects while the menu is hidden";
}

TEST_F(TouchMenu, TheStartPageShowsTheSetStartProgramsFirst) {
  // Setting 252 belongs to button 202 and 254 to button 204; the unset 251 and 253 leave no row
  // behind.
  values()[252] = QStringLiteral("/usr/bin/navi");
  values()[254] = QStringLiteral("/opt/averyveryverylongprogramname.bin --x");
  host_.descriptions[values()[252]] = QStringLiteral("Navigator");
  show(0, 200);
  const QList<int> start = shownFrom(200, 210);
  EXPECT_EQ(start, (QList<int>{202, 204, 205, 206, 207, 208, 209}));
  EXPECT_EQ(lab(202).Top(), form().barHeight() + 150);
  EXPECT_EQ(lab(204).Top(), lab(202).Top() + rowSpacing());
  EXPECT_EQ(lab(202).text(), QStringLiteral("Navigator "));
  EXPECT_EQ(lab(204).text(), QStringLiteral("averyveryverylongprogramn")) << "cut to 25 with the blank";
  EXPECT_EQ(lab(205).text(), QStringLiteral("Vollbild "));
  // With two start programs, 205 is in row 3 and 206 in row 5.
  EXPECT_EQ(lab(206).Top(), lab(205).Top() + 2 * rowSpacing()) << "an empty row after 205";
  EXPECT_EQ(lab(209).text(), QStringLiteral("Schriftart"));
}

TEST_F(TouchMenu, PressesGoThroughTheMenusClickDispatchers) {
  show(0, 200);
  // Drops whatever opening the menu recorded, so that only the presses below count.
  clicks_.clear();
  form().Lab_Click(206);
  form().Lab_Click(9);
  EXPECT_EQ(zustand().TouchMenuRechts, 70) << "a main item opens its page on the right";
  EXPECT_TRUE(clicks_.isEmpty());
  // The start page has just given way to page 70, so 206 is no longer in use and the key count
  // stays at one.
  form().Lab_Click(206);
  form().Lab_Click(76);
  EXPECT_EQ(clicks_, QStringList{click(MenuArray::MOber, 6)});
  EXPECT_EQ(host_.calls.count(QStringLiteral("Form_KeyDown 65 0")), 1) << "a button not in use does nothing";
  EXPECT_TRUE(loader_.loaded());
  EXPECT_FALSE(form().isHidden());
}

TEST_F(TouchMenu, AButtonThatOpensAWindowClosesTheFormOneTickLater) {
  // Zero switches the automatic hiding off, so the closing checked below comes from the press and
  // not from a countdown that ran out.
  values()[213] = QStringLiteral("0");
  host_.compositor = false;
  show(0, 40);
  form().Lab_Click(42);
  EXPECT_EQ(clicks_, QStringList{click(MenuArray::MKarte, 2)});
  ASSERT_TRUE(loader_.loaded());
  EXPECT_TRUE(form().isHidden());
  form().Autoexit_Timer();
  EXPECT_FALSE(loader_.loaded());
  EXPECT_EQ(zustand().TouchMenuLinks, -1);
}

TEST_F(TouchMenu, WithoutAutoHideTheMenuStaysOpen) {
  values()[213] = QStringLiteral("0");
  show(0, 200);
  // Ten ticks are more than the default countdown of 6.
  for (int tick = 0; tick < 10; ++tick) form().Autoexit_Timer();
  EXPECT_TRUE(loader_.loaded());
}

TEST_F(TouchMenu, EndingTheProgramDrawsNothingMore) {
  show(0, 200);
  // The form is unloaded from inside its own click, so Lab_Click returns from the dispatcher to a
  // form that has ended.
  onClick_ = [this](MenuArray array, int index) {
    if (array == MenuArray::Menu && index == 16) loader_.unload();
  };
  form().Lab_Click(16);
  EXPECT_EQ(clicks_, QStringList{click(MenuArray::Menu, 16)});
  EXPECT_FALSE(loader_.loaded());
}

TEST_F(TouchMenu, InTheDrawingModesTheCaptionsArePixelsUnderEmptyHitLabels) {
  show(0, 200, 0);
  WindowControl& design = lab(9);
  EXPECT_TRUE(design.text().isEmpty());
  EXPECT_TRUE(design.isVisibleTo(&form()));
  const QImage& canvas = form().canvas();
  int drawn = 0;
  const QRect place = design.geometry();
  // The label's geometry is relative to the form, so it addresses the canvas directly. Any pixel
  // with some alpha counts; the limit of 20 shows that something was drawn, not that the text is
  // right.
  for (int y = place.top(); y <= place.bottom(); ++y) {
    for (int x = place.left(); x <= place.right(); ++x) drawn += qAlpha(canvas.pixel(x, y)) > 0 ? 1 : 0;
  }
  EXPECT_GT(drawn, 20);
  EXPECT_TRUE(form().Beenden().text().isEmpty());
}

TEST_F(TouchMenu, PlainDrawingCountsDownOnTheCloseButton) {
  window_.values().GrafikModus = 10;
  host_.player = true;
  loader_.load(3);
  form().T_Maxm_Click();
  EXPECT_EQ(form().Beenden().text(), QStringLiteral("Schließen "));
  form().Autoexit_Timer();
  // The countdown starts at 6 and the single tick takes it to 5.
  EXPECT_EQ(form().Beenden().text(), QStringLiteral("Schließen (5) "));
  EXPECT_EQ(lab(9).text(), QStringLiteral("&Design ")) << "the labels show their captions";
}

TEST_F(TouchMenu, AutoHideCollapsesOnlyBesideANavigationProgramWithATitle) {
  host_.compositor = false;
  show(0, 200);
  // The loop ends as soon as the form is unloaded, since form() may not be used after that.
  for (int tick = 0; tick < 7 && loader_.loaded(); ++tick) form().Autoexit_Timer();
  EXPECT_FALSE(loader_.loaded()) << "nothing to show beside: the form closes";

  window_.values().NaviTyp = 3;
  host_.title = QStringLiteral("Radio");
  host_.player = true;
  show(0, 200);
  for (int tick = 0; tick < 7; ++tick) form().Autoexit_Timer();
  ASSERT_TRUE(loader_.loaded());
  EXPECT_TRUE(zustand().TouchMinimiert);
}

TEST(TouchMenuPages, StartCaptionsAreCutTo25Characters) {
  // Four cases of length matter little here; what counts is the edge: 24 characters keep their
  // blank, 25 fill the caption and lose it.
  EXPECT_EQ(startProgramCaption(QStringLiteral("/bin/abc"), {}), QStringLiteral("abc "));
  EXPECT_EQ(startProgramCaption(QStringLiteral("x"), QStringLiteral("123456789012345678901234")),
            QStringLiteral("123456789012345678901234 "));
  EXPECT_EQ(startProgramCaption(QStringLiteral("x"), QStringLiteral("1234567890123456789012345")),
            QStringLiteral("1234567890123456789012345"));
}

}  // namespace
}  // namespace korvian
