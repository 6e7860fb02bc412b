// Editing the instrument window by mouse and touch on the shipped design.
#include "common/testing/event_wait.h"
#include "common/testing/touch_screen.h"
#include "main/designs/testing/editing_fixture.h"
#include "main/shell/window_services/window_services.h"
#include "platform/testing/fake_window_system.h"

#include <QPointingDevice>

namespace korvian {
namespace {

using testing::EditingFixture;
using testing::rectOf;

class LayoutEditingTest : public EditingFixture {};

TEST_F(LayoutEditingTest, ALockedDesignMovesNoLabelButDragsTheWindowAndKeepsItOnTheScreen) {
  WindowControl& kilometres = control("Kilometer");
  const QRect before = rectOf(kilometres);
  // On a locked design the press sets no pointer shape, and the drag below leaves the label and
  // the window where they are.
  mouse(kilometres, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  EXPECT_EQ(kilometres.MousePointer(), kDefaultPointer);
  mouse(kilometres, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  drag(kilometres, Qt::LeftButton, {5, 5}, {60, 40});
  EXPECT_EQ(rectOf(kilometres), before);
  EXPECT_EQ(window().WinLeft(), kLeft);

  WindowControl& data = control("GPS_Daten");
  mouse(data, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  EXPECT_EQ(mousePointerOf(window()), kSizeAllPointer);
  // The pointer travels 30 and 20 pixels at 15 twips each, so the window follows by 450 and 300
  // twips.
  mouse(data, QEvent::MouseMove, Qt::LeftButton, {35, 25});
  EXPECT_EQ(window().WinLeft(), kLeft + 30 * 15);
  EXPECT_EQ(window().WinTop(), kTop + 20 * 15);
  mouse(data, QEvent::MouseButtonRelease, Qt::LeftButton, {35, 25});
  EXPECT_EQ(mousePointerOf(window()), kDefaultPointer);

  // far off to the left and the top: 100 twips stay on the screen
  QWidget& background = window().instrumentArea();
  const QPoint free(background.width() - 3, background.height() / 2);
  // 5000 pixels are 75000 twips, far more than the screen, so the correction at the left and top
  // edges must act.
  drag(background, Qt::LeftButton, free, free - QPoint(5000, 5000));
  // (the window lies at whole pixels)
  EXPECT_NEAR(window().WinLeft(), 100 - window().WinWidth(), 14);
  // The tolerance of 14 is one twip short of a pixel, so rounding to whole pixels passes and an
  // error of a full pixel does not.
  EXPECT_NEAR(window().WinTop(), 100 - window().WinHeight(), 14);
  // and beyond the right and bottom edges
  drag(background, Qt::LeftButton, free, free + QPoint(8000, 8000));
  // A screen of 1920 by 1080 pixels is 28800 by 16200 twips, so the window's corner is expected
  // near 28700, 16100.
  EXPECT_NEAR(window().WinLeft(), 1920 * 15 - 100, 14);
  EXPECT_NEAR(window().WinTop(), 1080 * 15 - 100, 14);
}

TEST_F(LayoutEditingTest, AnUnlockedDesignMovesLabelsAndResizesBoxes) {
  unlock();
  WindowControl& kilometres = control("Kilometer");
  const QRect label = rectOf(kilometres);
  drag(kilometres, Qt::LeftButton, {5, 5}, {25, 15});
  EXPECT_EQ(kilometres.Left(), label.left() + 300);
  EXPECT_EQ(kilometres.Top(), label.top() + 150);
  EXPECT_EQ(kilometres.MousePointer(), kDefaultPointer);

  struct Case {
    const char* box;
    Qt::KeyboardModifiers keys;
    bool square;
  };
  // The compass is square until Shift frees its height; the altitude box has a free height without
  // Shift.
  for (const Case& c : {Case{"Anzeige_Kompass", Qt::NoModifier, true}, Case{"Anzeige_Kompass", Qt::ShiftModifier, false},
                        Case{"Anzeige_Hoehe", Qt::NoModifier, false}}) {
    SCOPED_TRACE(c.box);
    WindowControl& box = control(c.box);
    // Read anew in each round, because the compass comes twice and its second round starts from
    // the size the first one left.
    const QRect start = rectOf(box);
    mouse(box, QEvent::MouseButtonPress, Qt::RightButton, {10, 10}, c.keys);
    EXPECT_EQ(box.MousePointer(), kSizePointer);
    // 40 pixels across add 600 twips and 7 pixels down add 105, the latter ignored by a square
    // box.
    mouse(box, QEvent::MouseMove, Qt::RightButton, {50, 17}, c.keys);
    EXPECT_EQ(box.Width(), start.width() + 600);
    EXPECT_EQ(box.Height(), c.square ? box.Width() : start.height() + 105);
    EXPECT_EQ(box.Left(), start.left());
    mouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {50, 17}, c.keys);
    EXPECT_EQ(box.MousePointer(), kDefaultPointer);
  }
}

TEST_F(LayoutEditingTest, AReleaseRecordsTheRatiosOnlyAfterAMoveOrResize) {
  const WindowControl& box = control("Anzeige_Sats");
  const auto ratios = [&] {
    QList<float> rows;
    for (int row = 1; row <= 7; ++row) rows.append(window().values().LayoutRatios.at(row, box.TabIndex()));
    return rows;
  };
  const QList<float> before = ratios();
  // A left press on a locked box leaves the pointer at default, which makes the release return
  // before it records.
  mouse(control("Anzeige_Sats"), QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  mouse(control("Anzeige_Sats"), QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(ratios(), before);
  unlock();
  // The box moves 40 pixels, or 600 twips, to the right, so at least its horizontal ratio must
  // differ.
  drag(control("Anzeige_Sats"), Qt::LeftButton, {5, 5}, {45, 5});
  EXPECT_NE(ratios(), before);
}

TEST_F(LayoutEditingTest, ARightClickOnALabelOpensTheFormatPopupLockedOrNot) {
  for (const bool locked : {true, false}) {
    // Locked comes first because the fixture starts locked; the menu item is clicked further down
    // to lock the design again for the radio label.
    if (!locked) unlock();
    editing_.popups.clear();
    mouse(control("Uhrzeit"), QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
    ASSERT_EQ(editing_.popups.size(), 1) << locked;
    // The label is transparent, so its Transparent entry is ticked and the background entry, whose
    // colour would not show, is off.
    EXPECT_EQ(editing_.popups[0].toStdString(), "Schriftart...,Schriftfarbe...,Hintergrund...(off),Transparent[x]");
    EXPECT_EQ(editControl_.data(), &control("Uhrzeit"));
  }
  // the radio label shows the station entries for its popup only
  editing_.popups.clear();
  menu_.MOber_Click(DesignMenu::kLocked);
  mouse(control("RDS_Info"), QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
  // The locked right press opens the design menu first and the format popup with the station
  // entries second.
  ASSERT_EQ(editing_.popups.size(), 2);
  EXPECT_TRUE(editing_.popups[0].startsWith("Vollbild"));
  EXPECT_TRUE(editing_.popups[1].endsWith("Sender halten / Automatik - H,Nächsten Sender suchen - N,"
                                          "Mem sperren / Alle aktiv - M"));
  EXPECT_FALSE(window().menus().item(MenuArray::MTMaus, FormatMenu::kHoldStation)->isVisible());
  // the speedometer's popup offers the scale, without transparency
  editing_.popups.clear();
  mouse(control("Anzeige_Tacho"), QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
  ASSERT_EQ(editing_.popups.size(), 1);
  EXPECT_TRUE(editing_.popups[0].startsWith("Einteilung ändern,"));
  // Whether the entry is ticked does not matter here; it has to be disabled.
  EXPECT_TRUE(editing_.popups[0].contains("Transparent(off)") || editing_.popups[0].contains("Transparent[x](off)"));
  EXPECT_FALSE(window().menus().item(MenuArray::MTMaus, FormatMenu::kScale)->isVisible());
}

TEST_F(LayoutEditingTest, TransparentOnATransparentLabelMakesItOpaqueAndEnablesTheBackground) {
  WindowControl& clock = control("Uhrzeit");
  ASSERT_EQ(clock.BackStyle(), WindowControl::kTransparent);
  // Clicks the entry while the popup is open, the way a user would. It is taken out again before
  // the second press, which would otherwise switch the label back.
  editing_.onPopup = [this](QMenu&) { window().menus().click(MenuArray::MTMaus, FormatMenu::kTransparent); };
  mouse(clock, QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
  EXPECT_EQ(clock.BackStyle(), WindowControl::kOpaque);
  editing_.onPopup = nullptr;
  mouse(clock, QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
  EXPECT_TRUE(editing_.popups.last().endsWith("Hintergrund...,Transparent")) << editing_.popups.last().toStdString();

  // the font and colour dialogs apply what was chosen and keep everything on a cancel
  QFont chosen(QStringLiteral("Liberation Serif"));
  chosen.setPointSizeF(20);
  chosen.setBold(true);
  prompts_.fontAnswer = chosen;
  prompts_.colourAnswer = QColor(1, 2, 3);
  window().menus().click(MenuArray::MTMaus, FormatMenu::kFont);
  window().menus().click(MenuArray::MTMaus, FormatMenu::kBackground);
  EXPECT_EQ(clock.FontName(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(clock.FontSize(), 20);
  EXPECT_TRUE(clock.FontBold());
  // The colour number has red in the lowest byte: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(clock.BackColor(), 1 + 2 * 256 + 3 * 65536);
  // Row 5 is the window width divided by the font size. SaveSize leaves this row out, so the font
  // choice has to record it.
  EXPECT_FLOAT_EQ(window().values().LayoutRatios.at(5, clock.TabIndex()), window().ScaleWidth() / 20.0F);
  // An empty answer stands for a cancelled dialog.
  prompts_.colourAnswer.reset();
  window().menus().click(MenuArray::MTMaus, FormatMenu::kTextColour);
  EXPECT_EQ(clock.BackColor(), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(LayoutEditingTest, InTouchOperationTheUpperLeftQuarterMovesABoxAndTheRestResizesIt) {
  window().MoveWindow(0, 0, window().WinWidth(), window().WinHeight());  // touches land on the screen
  QApplication::processEvents();
  setCheck(201, true);
  unlock();
  WindowControl& compass = control("Anzeige_Kompass");
  // A quarter in from each side lies in the upper left quarter of the box, three quarters in lies
  // in the opposite one.
  const QPoint upperLeft(compass.width() / 4, compass.height() / 4);
  const QPoint lowerRight(compass.width() * 3 / 4, compass.height() * 3 / 4);
  const auto screen = testing::touchScreen();

  QRect start = rectOf(compass);
  QTest::touchEvent(&compass, screen.get()).press(0, upperLeft, &compass);
  EXPECT_EQ(compass.MousePointer(), kSizeAllPointer);
  QTest::touchEvent(&compass, screen.get()).move(0, upperLeft + QPoint(20, 10), &compass);
  QTest::touchEvent(&compass, screen.get()).release(0, upperLeft, &compass);  // the box came along with the finger
  EXPECT_EQ(compass.Left(), start.left() + 300);
  EXPECT_EQ(compass.Width(), start.width());

  // The move changed the place, so the start is taken again before the resize.
  start = rectOf(compass);
  QTest::touchEvent(&compass, screen.get()).press(0, lowerRight, &compass);
  EXPECT_EQ(compass.MousePointer(), kSizePointer);
  QTest::touchEvent(&compass, screen.get()).move(0, lowerRight + QPoint(20, 10), &compass);
  QTest::touchEvent(&compass, screen.get()).release(0, lowerRight + QPoint(20, 10), &compass);
  EXPECT_EQ(compass.Left(), start.left());
  EXPECT_EQ(compass.Width(), start.width() + 300);
  // Without Shift the compass stays square, so the 10 pixels down do not count.
  EXPECT_EQ(compass.Height(), compass.Width());
}

TEST_F(LayoutEditingTest, APressOnTheBackgroundOrABoxOpensTheStartOrTouchMenuByItsHalf) {
  QWidget& background = window().instrumentArea();
  const int x = background.width() - 3;
  const QPoint upper(x, 5);
  const QPoint lower(x, background.height() - 5);
  struct Case {
    bool quickStart;
    bool touch;
    bool touchMenu;
    QPoint at;
    const char* expected;
  };
  // Without touch operation the half of the window makes no difference. With all three checks on,
  // the upper half gives the quick start menu and the lower half the touch menu. With no check set
  // nothing opens, and with quick start off the touch menu opens in the upper half too.
  for (const Case& c : {Case{true, false, false, upper, "StarteMenu"}, Case{true, false, false, lower, "StarteMenu"},
                        Case{true, true, true, upper, "StarteMenu"}, Case{true, true, true, lower, "touchMenu 0 200"},
                        Case{false, false, false, upper, ""}, Case{false, true, true, upper, "touchMenu 0 200"}}) {
    SCOPED_TRACE(::testing::PrintToString(std::make_tuple(c.quickStart, c.touch, c.touchMenu, c.at.y())));
    setCheck(150, c.quickStart);
    setCheck(201, c.touch);
    setCheck(212, c.touchMenu);
    editing_.calls.clear();
    mouse(background, QEvent::MouseButtonPress, Qt::LeftButton, c.at);
    // The release sets the window's pointer back, so no round starts with a leftover drag.
    mouse(background, QEvent::MouseButtonRelease, Qt::LeftButton, c.at);
    EXPECT_EQ(editing_.calls.join(u';').toStdString(), c.expected);
  }
  // a locked box in touch operation with the touch menu: its lower half opens the touch menu,
  // and a label's format popup becomes the touch menu's format page
  setCheck(150, true);
  setCheck(201, true);
  setCheck(212, true);
  editing_.calls.clear();
  WindowControl& altitude = control("Anzeige_Hoehe");
  // Guards the premise: were the press in the upper half, it would open the quick start menu
  // instead.
  ASSERT_GT(altitude.Top(), window().ScaleHeight() / 2);
  mouse(altitude, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  mouse(control("Uhrzeit"), QEvent::MouseButtonPress, Qt::LeftButton, {2, 2});
  EXPECT_EQ(editing_.calls.join(u';').toStdString(), "touchMenu 0 200;touchMenu 190 200");
  EXPECT_TRUE(editing_.popups.isEmpty());
}

TEST_F(LayoutEditingTest, ThePointerHidesWhenTheTimerRunsOutAndReturnsOnMovement) {
  testing::FakeWindowSystem windows;
  WindowServices services(windows, targetsOf(window()));
  // Joins the filter to the real window services, so a move starts the timer and brings back the
  // pointer instead of just being noted.
  editing_.showPointer = [&services] { services.MauszeigerZeigen(); };
  QTimer& timer = window().timer(MainTimer::Maustimer);
  setCheck(251, true);
  mouse(control("Uhrzeit"), QEvent::MouseMove, Qt::NoButton, {2, 2});
  EXPECT_TRUE(timer.isActive());
  // Waits for the real timer; its handler must also stop it after hiding the pointer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return mousePointerOf(window()) == kBlankPointer; }, testing::eventWaitMs()));
  EXPECT_FALSE(timer.isActive());
  mouse(window().instrumentArea(), QEvent::MouseMove, Qt::NoButton, {200, 200});
  EXPECT_EQ(mousePointerOf(window()), kDefaultPointer);
  EXPECT_TRUE(timer.isActive());
  // without the check the timer leaves the pointer alone
  setCheck(251, false);
  // Called directly, since the point is the check at its start and not the waiting.
  layoutEditing_.Maustimer_Timer();
  EXPECT_EQ(mousePointerOf(window()), kDefaultPointer);
}

TEST_F(LayoutEditingTest, TheStationEntriesChangeTheStationMemoryAndAnnounceIt) {
  testing::FakeStationMemory& memory = editing_.stations;
  const auto click = [this](int entry) { window().menus().click(MenuArray::MTMaus, entry); };
  memory.station = 2;
  memory.rows[2] = {1012, 1, 3, true};
  click(FormatMenu::kHoldStation);
  EXPECT_EQ(memory.rows[2].hold, 2);
  click(FormatMenu::kHoldStation);
  EXPECT_EQ(memory.rows[2].hold, 1);
  // Next station turns a hold of 1 into -1, while a station held at 2 first goes back to 1.
  click(FormatMenu::kNextStation);
  EXPECT_EQ(memory.rows[2].hold, -1);
  memory.rows[2].hold = 2;
  click(FormatMenu::kNextStation);
  EXPECT_EQ(memory.rows[2].hold, 1);
  click(FormatMenu::kStationMemory);
  EXPECT_EQ(memory.rows[2].frequency, 0);
  EXPECT_EQ(memory.rows[2].hold, 0);
  EXPECT_EQ(memory.rows[2].table, 0);
  EXPECT_EQ(memory.marksBack, (std::array<int, 2>{14000, 27000}));

  memory.station = 1;
  // Gives the third row a value of its own, so that the reset to 875 can be seen there.
  memory.rows[3].frequency = 999;
  click(FormatMenu::kStationMemory);  // the second slot is empty: rows 2 to 4 start again
  for (int slot = 2; slot <= 4; ++slot) {
    EXPECT_EQ(memory.rows[slot].frequency, 875);
    EXPECT_FALSE(memory.rows[slot].named);
  }
  // The second slot is filled again after the reset, so the same click now keeps the memory.
  click(FormatMenu::kStationMemory);
  // Seven clicks give six notices: one of the two next-station clicks announces nothing.
  EXPECT_EQ(notices_.notices.join(u'\n').toStdString(),
            "Sender 2 gehalten|2|1|120\nSender 2: Automatik|2|1|120\nSender 2: Automatik|2|1|120\n"
            "Sender 2 gelöscht|2|1|120\nSenderspeicher zurückgesetzt|2|1|120\nSenderspeicher bleibt erhalten|2|1|120");
}

}  // namespace
}  // namespace korvian
