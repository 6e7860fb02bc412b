/*
 * Checks the layout from outside: a control is placed by hand, its ratios are recorded, the client
 * area is resized or a layout is asked for, and the resulting twips are compared. The fixture
 * starts from a client area of 12000 by 9000 twips, so the expected values can be worked out by
 * hand. Host calls are read back from a list, which a test clears first when earlier resizes would
 * blur the result.
 */
#include "main/designs/instrument/instrument_layout.h"

#include "main/designs/testing/design_fixture.h"

#include <QPainter>

namespace korvian {
namespace {

class InstrumentLayoutTest : public testing::DesignFixture {
 protected:
  InstrumentLayoutTest() {
    window().show();
    resizeClient(window(), 12000, 9000);
    window().values().LayoutBaseWidth = window().ScaleWidth();
    window().values().LayoutBaseHeight = window().ScaleHeight();
  }
  void record(WindowControl& c) { design().layout().SaveSize(c); }
};

TEST_F(InstrumentLayoutTest, ControlsKeepTheirFractionsWhenTheWindowGrows) {
  WindowControl& left = control("GPS_Lgrad");
  left.Move(1200, 2700, 3000, 360);
  WindowControl& right = control("Uhrzeit");
  right.setAutoSize(false);
  left.setAutoSize(false);
  right.Move(6000, 300, 3000, 420);
  WindowControl& centred = control("GPS_Status");
  centred.setAutoSize(false);
  centred.setAlignment(WindowControl::kCenter);
  centred.Move(3000, 120, 3000, 300);
  WindowControl& text = control("GPS_Daten");
  text.Move(4200, 6000, 3600, 1200);
  QPixmap picture(40, 30);
  picture.fill(Qt::red);
  WindowControl& box = control("Anzeige_Kompass");
  box.Move(6000, 3000, 1200, 900);  // its cell
  // Recorded before the box gets its picture and AutoSize, so its ratios describe the 1200 by 900
  // cell and not the 600 by 450 picture.
  for (WindowControl* c : {&left, &right, &centred, &text, &box}) record(*c);
  box.setPixmap(picture);
  box.setAutoSize(true);

  // Width doubles while height grows by half, so a mix-up of the two factors would show in the
  // results.
  resizeClient(window(), 24000, 13500);
  ASSERT_EQ(window().ScaleWidth(), 24000);
  ASSERT_EQ(window().ScaleHeight(), 13500);
  struct Case {
    WindowControl* control;
    int left, top, width, height;
  } cases[] = {
      {&left, 2400, 4050, 3000, 360},   // left label: left and top follow, size from the font
      {&right, 15000, 450, 3000, 420},  // right edge 9000 of 12000 stays at three quarters
      {&centred, 7500, 180, 3000, 300}, // middle 4500 of 12000 stays at 9000 of 24000
      {&text, 8400, 9000, 7200, 1800},  // multi-line label: size follows the window
      // the picture's 600 x 450 twips centred in the cell 12000, 4500, 2400 x 1350
      {&box, 12000 + (2400 - 600) / 2, 4500 + (1350 - 450) / 2, 600, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(c.control->Left(), c.left);
    EXPECT_EQ(c.control->Top(), c.top);
    EXPECT_EQ(c.control->Width(), c.width);
    EXPECT_EQ(c.control->Height(), c.height);
  }
  EXPECT_EQ(window().values().LayoutBaseWidth, 24000);
  EXPECT_EQ(window().values().LayoutBaseHeight, 13500);
  EXPECT_EQ(window().values().AnzeigeAuftrag, 2);
  EXPECT_TRUE(host_.calls.contains("Ablauf"));
}

TEST_F(InstrumentLayoutTest, ControlsBeyondAnEdgeComeBackInside) {
  WindowControl& label = control("Kilometer");
  label.Move(1200, 1200, 600, 300);
  record(label);
  // A ratio is the window size divided by the position, so 0.5 asks for left 12000 / 0.5 = 24000
  // and 0.25 for top 9000 / 0.25 = 36000, both outside the window.
  window().values().LayoutRatios.set(4, label.TabIndex(), 0.5f);  // left = twice the width
  window().values().LayoutRatios.set(3, label.TabIndex(), 0.25f);
  design().layout().OrdneControls();
  // A control beyond an edge is set back to 150 twips before it, here 11850 and 8850.
  EXPECT_EQ(label.Left(), 12000 - 150);
  EXPECT_EQ(label.Top(), 9000 - 150);
}

TEST_F(InstrumentLayoutTest, AControlAtTheTopStaysThere) {
  WindowControl& label = control("Buffer");
  label.Move(600, 0, 900, 300);
  record(label);
  // A top of 0 cannot be a divisor, so it is recorded as ratio 0, which the layout has to read as
  // the top edge.
  EXPECT_EQ(window().values().LayoutRatios.at(3, label.TabIndex()), 0);
  resizeClient(window(), 6000, 4500);
  EXPECT_EQ(label.Top(), 0);
  EXPECT_EQ(label.Left(), 300);
}

// With ShiftFrei off the window width is derived from the height: a client height of 6000 gives
// 6120 * 1.333333, rounded to 8160.
TEST_F(InstrumentLayoutTest, ShiftKeepsTheShapeFourToThree) {
  window().values().ShiftFrei = false;
  resizeClient(window(), 9000, 6000);
  EXPECT_EQ(window().WinWidth(), std::lround((window().ScaleHeight() + 120) * 1.333333));
}

// The limit lies between client heights of 150 and 300 twips at the same width; below it neither
// the pending mark nor the host call may appear.
TEST_F(InstrumentLayoutTest, ATinyClientAsksForNoLayout) {
  host_.calls.clear();
  resizeClient(window(), 3000, 150);
  EXPECT_EQ(design().layout().LayoutPending, 0);
  EXPECT_FALSE(host_.calls.contains("Ablauf"));
  resizeClient(window(), 3000, 300);
  EXPECT_TRUE(host_.calls.contains("Ablauf"));
}

TEST_F(InstrumentLayoutTest, TheTitleHeightFollowsEveryResize) {
  resizeClient(window(), 6000, 3000);
  EXPECT_EQ(window().values().KopfHoehe, window().WinHeight() - window().ScaleHeight());
  EXPECT_GT(window().values().KopfHoehe, 0);  // the menu bar
}

TEST_F(InstrumentLayoutTest, MinimisedTheWindowHidesOnlyWhenATrayExists) {
  window().values().settings.EinstCheck[203] = true;
  for (const bool tray : {false, true}) {
    SCOPED_TRACE(tray);
    host_.tray = tray;
    host_.trayIcon = false;
    window().showNormal();
    window().setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(host_.trayIcon);
    EXPECT_EQ(window().isHidden(), tray);
  }
}

// Check 220 picks the second number of the full-screen call, 4 when off and 5 when on. Leaving the
// view sends 0 0 and then runs Ablauf. Without EmbeddedModus the host gets no call.
TEST_F(InstrumentLayoutTest, EmbeddedViewDocksOnlyInEmbeddedOperation) {
  window().values().settings.EinstCheck[220] = false;
  host_.calls.clear();
  design().layout().EmbView(true);
  EXPECT_TRUE(host_.calls.isEmpty());
  window().values().EmbeddedModus = true;
  design().layout().EmbView(true);
  EXPECT_EQ(host_.calls.first(), "Vollbild 1 4");
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, 4));
  EXPECT_EQ(window().windowTitle(), window().values().ProgrammName);
  window().values().settings.EinstCheck[220] = true;
  host_.calls.clear();
  design().layout().EmbView(true);
  EXPECT_EQ(host_.calls.first(), "Vollbild 1 5");
  host_.calls.clear();
  design().layout().EmbView(false);
  EXPECT_EQ(window().windowTitle(), "Embedded...");
  EXPECT_EQ(host_.calls, QStringList({"Vollbild 0 0", "Ablauf"}));
}

TEST_F(InstrumentLayoutTest, ALayoutAskedForDuringOneRunsOnceAfterIt) {
  int starts = 0;
  design().layout().setLayoutStartHook([&] {
    // Asks again on the first start alone; asking on each start would keep the layouts going
    // without end.
    if (++starts == 1) design().layout().OrdneControls();
  });
  design().layout().OrdneControls();
  EXPECT_EQ(starts, 2);
}

}  // namespace
}  // namespace korvian
