/*
 * Checks the drawing by the pixels it leaves in the window, by the message after repeated failures
 * and by what stays undrawn at a high SystemMode. The fixture sets up a dark blue background and
 * three labels in different colours, so columnsOf can find a label's text by its colour alone.
 * Each test calls GDIInit before GDIZeichnen, because the drawing does nothing until it is
 * prepared.
 */
#include "main/designs/instrument/window_drawing.h"

#include "main/designs/testing/design_fixture.h"

#include <QImage>

namespace korvian {
namespace {

class WindowDrawingTest : public testing::DesignFixture {
 protected:
  WindowDrawingTest() {
    window().show();
    // At 15 twips to the pixel this is an 800 x 600 client, the same size as the picture below.
    resizeClient(window(), 12000, 9000);
    QImage background(800, 600, QImage::Format_RGB32);
    background.fill(QColor(0, 0, 80));
    window().setBackgroundPicture(QPixmap::fromImage(background));
    for (WindowControl* c : window().controls()) {
      // Other labels are emptied so that their text cannot colour pixels inside the boxes
      // searched.
      if (c->isLabel()) c->setText({});
      if (c->kind() == WindowControl::Kind::PictureBox) c->hide();  // boxes lie over the drawing
    }
    label("Kilometer", "888888", 0x00FF00, WindowControl::kLeftJustify, 1500);
    // The lowest byte of the colour is red, so 0x0000FF is the red searched for later.
    label("Uhrzeit", "888888", 0x0000FF, WindowControl::kRightJustify, 4500);
    label("Geschwindigkeit2", "888888", 0xFFFF00, WindowControl::kLeftJustify, 7500);
  }
  void label(const char* name, const char* text, qint32 colour, int alignment, int top) {
    WindowControl& c = control(name);
    c.setAutoSize(false);
    c.setFontSize(20);
    c.setForeColor(colour);
    c.setAlignment(alignment);
    c.setText(QString::fromLatin1(text));
    // The box covers pixel columns 100 to 699 (1500 / 15 up to 10500 / 15), which is where the
    // column limits in the tests come from.
    c.Move(1500, top, 9000, 900);
  }
  // The first and last column of the label's box (pixels) where the colour shows.
  static std::pair<int, int> columnsOf(const QImage& image, const WindowControl& c, QColor colour) {
    int first = -1;
    int last = -1;
    for (int x = c.Left() / 15; x < (c.Left() + c.Width()) / 15; ++x) {
      for (int y = c.Top() / 15; y < (c.Top() + c.Height()) / 15; ++y) {
        const QColor pixel = image.pixelColor(x, y);
        // The three channel differences are added, so slightly blended pixels still match. The
        // background is far outside: (0, 0, 80) against green gives 0 + 255 + 80 = 335.
        if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                std::abs(pixel.blue() - colour.blue()) < 60) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    // Both are -1 when no pixel matched, which is how a test sees that a text is gone.
    return {first, last};
  }
  QImage grabbed() { return window().instrumentArea().grab().toImage(); }
  WindowDrawing& drawing() { return design().drawing(); }
};

TEST_F(WindowDrawingTest, LabelsAppearInThePictureInTheirColoursAndAlignment) {
  drawing().GDIInit();
  ASSERT_TRUE(drawing().GDIBereit());
  drawing().GDIZeichnen();
  const QImage image = grabbed();
  ASSERT_EQ(image.size(), QSize(800, 600));
  EXPECT_EQ(image.pixelColor(790, 590), QColor(0, 0, 80));  // the background
  const auto [greenFirst, greenLast] = columnsOf(image, control("Kilometer"), Qt::green);
  EXPECT_GE(greenFirst, 100);
  EXPECT_LT(greenFirst, 115);   // left aligned
  EXPECT_LT(greenLast, 500);
  const auto [redFirst, redLast] = columnsOf(image, control("Uhrzeit"), Qt::red);
  EXPECT_GT(redFirst, 400);     // right aligned
  EXPECT_GT(redLast, 680);
  EXPECT_LE(redLast, 700);
  for (const char* name : {"Kilometer", "Uhrzeit"}) {
    EXPECT_FALSE(control(name).Visible()) << name;
    EXPECT_EQ(control(name).Tag(), "1") << name;
  }
  // This label is left out of the drawing by name, so it is neither hidden nor tagged.
  EXPECT_TRUE(control("Geschwindigkeit2").Visible());
  EXPECT_NE(control("Geschwindigkeit2").Tag(), "1");
  // a label drawn once is drawn again with its new text though hidden
  control("Kilometer").setText({});
  drawing().GDIZeichnen();
  EXPECT_EQ(columnsOf(grabbed(), control("Kilometer"), Qt::green).first, -1);
}

TEST_F(WindowDrawingTest, OnlyTheThirdFailedRunInARowSwitchesTheDrawingOff) {
  drawing().GDIInit();
  bool fail = true;
  // Captures the flag by reference, so changing it below decides the outcome of the next run.
  drawing().setBitmapFailure([&] { return fail; });
  drawing().GDIZeichnen();
  drawing().GDIZeichnen();
  fail = false;
  drawing().GDIZeichnen();  // a success starts the count again
  fail = true;
  drawing().GDIZeichnen();
  drawing().GDIZeichnen();
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_EQ(window().values().GrafikModus, 0);
  // Third failure since the success: the two before the success no longer count.
  drawing().GDIZeichnen();
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_EQ(prompts_.boxes[0],
            "critical|GDI Error|Error by graphic rendering\nPlease restart program.\nCode: Rendering Error in SUB");
  EXPECT_EQ(window().values().GrafikModus, 10);
  const QList<bool>& options = window().values().settings.EinstOptions;
  EXPECT_TRUE(options[200]);
  EXPECT_FALSE(options[201]);
  EXPECT_FALSE(options[202]);
}

TEST_F(WindowDrawingTest, ASlowComputerDrawsNothingAndGetsThePictureStretched) {
  // One colour per corner, so the grabbed picture shows whether it was stretched over the whole
  // client and the right way round.
  QImage corners(2, 2, QImage::Format_RGB32);
  corners.setPixelColor(0, 0, Qt::red);
  corners.setPixelColor(1, 0, Qt::green);
  corners.setPixelColor(0, 1, Qt::blue);
  corners.setPixelColor(1, 1, Qt::white);
  window().setBackgroundPicture(QPixmap::fromImage(corners));
  // GDIZeichnen returns for a SystemMode above 4, whereas GDIInit does not look at it.
  window().values().SystemMode = 5;
  drawing().GDIInit();
  drawing().GDIZeichnen();
  EXPECT_TRUE(drawing().drawnPicture().isNull());
  EXPECT_TRUE(control("Kilometer").Visible());
  design().layout().OrdneControls();
  const QImage image = grabbed();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(799, 599), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(799, 0), QColor(Qt::green));
}

}  // namespace
}  // namespace korvian
