/*
 * Checks the scale editing through a complete design: the pixels of the drawn dial, the arithmetic
 * of a drag, and the pausing and resuming around the mode. The fixture's constructor fills the
 * settings and sizes the box, and the expected colours and positions follow from its numbers. Menu
 * clicks and message boxes are read back as text from host_.calls and prompts_.boxes.
 */
#include "main/designs/instrument/scale_editing.h"

#include "main/designs/testing/design_fixture.h"

#include <cmath>

namespace korvian {
namespace {

class ScaleEditingTest : public testing::DesignFixture {
 protected:
  ScaleEditingTest() {
    SettingsArrays& settings = window().values().settings;
    settings.EinstWerte[1][10] = "200";
    settings.EinstWerte[1][11] = "720";
    settings.EinstWerte[1][12] = "50";
    settings.EinstFarben[1][5] = "255";     // needle red
    settings.EinstFarben[1][6] = "65280";   // centre green
    WindowControl& box = control("Anzeige_Tacho");
    // 3720 twips are 248 pixels at 15 twips each, which puts the centre at 1860 twips.
    box.Move(4200, 600, 3720, 3720);
    box.setFontSize(10);
    // White marks on black give the lightness checks a wide margin.
    box.setForeColor(0xFFFFFF);
    box.setBackColor(0);
  }
  ScaleEditing& editing() { return design().scaleEditing(); }
  // The dial's pixel at `radius` twips from the centre in the direction `angle` (radians).
  QColor dialPixel(double angle, double radius) {
    const QImage dial = control("Anzeige_Tacho").pixmap().toImage();
    const double centre = 3720 / 2.0;
    // Image rows count downwards, so angles run clockwise from the right: 7.85, a full turn and a
    // quarter, points straight down.
    return dial.pixelColor(static_cast<int>((centre + radius * std::cos(angle)) / 15),
                           static_cast<int>((centre + radius * std::sin(angle)) / 15));
  }
};

TEST_F(ScaleEditingTest, TheDialShowsItsMarksTheNeedleAtHalfAndTheCentre) {
  editing().TachoDarstellen();
  // marks run from 1860 - 260 to 1860 - 100 twips from the centre
  const double markMiddle = 1860 - 180;
  EXPECT_GT(dialPixel(2.7, markMiddle).lightness(), 200);  // 0
  EXPECT_GT(dialPixel(6.7, markMiddle).lightness(), 200);  // 200
  EXPECT_LT(dialPixel(7.85, markMiddle).lightness(), 50);  // no mark below the centre
  // Half of the maximum 200 lies midway between the end marks: (2.7 + 6.7) / 2 = 4.7, straight up.
  EXPECT_EQ(dialPixel(4.7, 900), QColor(Qt::red));          // the needle at 100
  EXPECT_EQ(dialPixel(0, 0), QColor(Qt::green));            // the centre disc
}

TEST_F(ScaleEditingTest, DraggingTurnsTheScaleAndChangesItsDivisor) {
  editing().switchMode();
  ASSERT_TRUE(editing().ScaleEditMode());
  ASSERT_TRUE(editing().press(Qt::LeftButton, {1000, 1000}));
  // 2000 twips right are ten positions, 135 to 145; the unchanged height leaves the divisor at 50.
  editing().move(Qt::LeftButton, {3000, 1000});
  EXPECT_DOUBLE_EQ(design().geometry.VAnf, 145);
  EXPECT_DOUBLE_EQ(design().geometry.VFak, 50);
  // Still the same press: x is back at its start, so the position returns to 135, while 2000 twips
  // down raise the divisor from 50 to 60.
  editing().move(Qt::LeftButton, {1000, 3000});
  EXPECT_DOUBLE_EQ(design().geometry.VAnf, 135);
  EXPECT_DOUBLE_EQ(design().geometry.VFak, 60);
  EXPECT_FALSE(editing().move(Qt::NoButton, {5000, 5000}));
  // an unlocked design leaves the press to the layout editing
  window().menus().setTicked(MenuArray::MOber, 25, false);
  EXPECT_FALSE(editing().press(Qt::LeftButton, {1000, 1000}));
}

TEST_F(ScaleEditingTest, EnteringAsksAndPausesAConnectedLoopLeavingResumesIt) {
  const struct {
    bool connected;
    bool playback;
    QStringList calls;
  } cases[] = {
      {true, false, {"MGPS 4", "MGPS 4"}},
      {true, true, {"MLOG 2", "MLOG 2"}},
      {false, false, {"Ablauf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls.join(',').toStdString());
    prompts_.boxes.clear();
    host_.calls.clear();
    window().values().GPSAktiv = c.connected;
    host_.playback = c.playback;
    // Enters only because the previous case ended outside the mode; otherwise this call would
    // leave it.
    editing().switchMode();
    EXPECT_TRUE(window().menus().ticked(MenuArray::MTMaus, 1));
    ASSERT_EQ(prompts_.boxes.size(), 1);
    EXPECT_EQ(prompts_.boxes[0], "info|" + window().values().texts.text(165, kMessageColumn) + "|" +
                                     window().values().texts.text(166, kMessageColumn));
    design().layout().OrdneControls();  // every layout leaves the editing
    EXPECT_FALSE(editing().ScaleEditMode());
    EXPECT_FALSE(window().menus().ticked(MenuArray::MTMaus, 1));
    host_.calls.removeAll("Ablauf");
    if (!c.connected) host_.calls.prepend("Ablauf");
    EXPECT_EQ(host_.calls, c.calls);
  }
}

}  // namespace
}  // namespace korvian
