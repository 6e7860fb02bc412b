/*
 * Checks the dimming and the warnings by calling the timer steps directly, so no test waits for
 * real time. A recording host supplies the pointer, the areas and the compositor state, and a fake
 * gamma object stands for the display. The tests move the pointer by changing the host's position,
 * then read the windows, the timer intervals, the call list and the pixels of the drawn canvas.
 * Stored values go to a temporary folder.
 */
#include "main/designs/dimming/screen_dimming.h"

#include "common/testing/widget_application.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/window_services/transparency.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// Records calls as text in the order they come, so tests can check both arguments and sequence.
// The public fields are the inputs a test changes between steps.
class FakeDimmingHost : public DimmingHost {
 public:
  QPoint pointer() const override { return position; }
  QRect screenArea() override { return {0, 0, 800, 480}; }
  QRect instrumentWindowArea() override { return {100, 50, 400, 300}; }
  bool compositing() const override { return compositor; }
  void FensterAlpha(QWidget& window, qint32 colourKey, int alpha, int flags) override {
    calls.append(QStringLiteral("FensterAlpha %1 %2 %3 %4")
                     .arg(window.objectName())
                     .arg(colourKey)
                     .arg(alpha)
                     .arg(flags));
  }
  void rememberForeground() override { calls.append(QStringLiteral("remember")); }
  void skipTaskbar(QWidget&) override {}
  void NaviVordergrund(int steps) override { calls.append(QStringLiteral("NaviVordergrund %1").arg(steps)); }
  void Form_KeyDown(int keyCode, int shift) override {
    calls.append(QStringLiteral("KeyDown %1 %2").arg(keyCode).arg(shift));
  }
  int drawingQuality() const override { return quality; }

  QPoint position{300, 200};
  bool compositor = true;
  int quality = 7;
  QStringList calls;
};

class ScreenDimmingTest : public ::testing::Test {
 protected:
  // Blank entries make the code use its fallbacks. The 300 places allow tests to assign single
  // numbers such as 150 or 242 directly.
  ScreenDimmingTest() {
    settings_.EinstWerte[1] = QStringList(300, QString());
    settings_.EinstFarben[1] = QStringList(300, QString());
    settings_.EinstWerte[1][242] = QStringLiteral("190");
  }

  // Two still ticks: the first remembers the pointer, the second darkens.
  void dimNow() {
    // Where a warning has already remembered this pointer position, the first step darkens and the
    // second changes nothing, so the result is the same.
    dimming_.startDimming();
    dimming_.Dunkel_Timer();
    dimming_.Dunkel_Timer();
  }

  QString gammaValue() const {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "<none>");
  }

  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir storeFolder_;
  // The member order matters: the application must exist before the windows inside dimming_.
  // Destruction runs backwards, so the destructor of dimming_ still finds the gamma object and
  // this temporary store.
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  SettingsArrays settings_;
  FakeDimmingHost host_;
  testing::FakeDisplayGamma gamma_;
  Abdunklung dimming_{host_, settings_, &gamma_};
};

TEST_F(ScreenDimmingTest, DarkOnTheSecondStillTickAndLightAgainOnMovementOrSpace) {
  dimming_.startDimming();
  dimming_.Dunkel_Timer();
  EXPECT_FALSE(dimming_.dark());
  dimming_.Dunkel_Timer();
  ASSERT_TRUE(dimming_.dark());
  EXPECT_TRUE(dimming_.window().isVisible());
  EXPECT_EQ(dimming_.window().geometry(), QRect(0, 0, 800, 480));
  // The two spaces enclose the window's empty object name; then come colour key 0, alpha 190 and
  // flags 2.
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("FensterAlpha  0 190 2")));

  // A movement of one coordinate waits for the tick; one of both ends the dimming at once.
  dimming_.Form_MouseMove(QPoint(300, 250));
  EXPECT_TRUE(dimming_.dark());
  // The host's position has to change as well, because the step started by the mouse move reads
  // the pointer from the host again.
  host_.position = QPoint(310, 210);
  dimming_.Form_MouseMove(host_.position);
  EXPECT_FALSE(dimming_.dark());
  EXPECT_EQ(host_.calls.last(), QStringLiteral("NaviVordergrund 2"));

  // Dark again after the next still tick; Space is passed on and lightens.
  dimming_.Dunkel_Timer();
  // One step is enough here, since lightening up already stored the new position (310, 210).
  ASSERT_TRUE(dimming_.dark());
  host_.calls.clear();
  dimming_.Form_KeyDown(32, 0);
  EXPECT_FALSE(dimming_.dark());
  // The list was cleared just before, so this shows that the key reaches the host ahead of the
  // calls made by lightening up.
  EXPECT_EQ(host_.calls.first(), QStringLiteral("KeyDown 32 0"));
  EXPECT_TRUE(dimming_.Dunkel().isActive());
}

TEST_F(ScreenDimmingTest, WarningReturnsToDimmingOnlyWhenItInterruptedIt) {
  // Without dimming: nothing stays behind.
  dimming_.WarnShow(QString(), QStringLiteral("Blitzer"));
  EXPECT_EQ(dimming_.warnTag(), QStringLiteral("All"));
  ASSERT_NE(dimming_.WarnBild(), nullptr);
  EXPECT_TRUE(dimming_.WarnBild()->isVisible());
  EXPECT_EQ(dimming_.WarnBild()->geometry(), QRect(50, 50, 700, 380));
  // Setting 150 is blank, so the fallback of 8 seconds applies.
  EXPECT_EQ(dimming_.WarnTimer().interval(), 8000);
  dimming_.WarnTimer_Timer();
  EXPECT_EQ(dimming_.WarnBild(), nullptr);
  EXPECT_FALSE(dimming_.dark());
  EXPECT_FALSE(dimming_.Dimmed());
  EXPECT_FALSE(dimming_.Dunkel().isActive());

  // During dimming: a second warning keeps "Warn" and restarts the time; the end dims again.
  dimNow();
  settings_.EinstWerte[1][150] = QStringLiteral("3");
  dimming_.WarnShow(QString(), QStringLiteral("Blitzer"));
  EXPECT_FALSE(dimming_.Dunkel().isActive());
  // The dimming timer is already stopped by the first warning, so here the tag alone keeps the
  // memory of the interrupted dimming.
  dimming_.WarnShow(QString(), QStringLiteral("Tempo 50"));
  EXPECT_EQ(dimming_.warnTag(), QStringLiteral("Warn"));
  EXPECT_TRUE(dimming_.WarnTimer().isActive());
  EXPECT_EQ(dimming_.WarnTimer().interval(), 3000);
  dimming_.WarnTimer_Timer();
  EXPECT_EQ(dimming_.WarnBild(), nullptr);
  EXPECT_TRUE(dimming_.Dunkel().isActive());
  // The pointer stayed at (300, 200) throughout, so the end of the warning darkens at once,
  // without waiting for another timer step.
  EXPECT_TRUE(dimming_.dark());
  EXPECT_TRUE(dimming_.warnTag().isEmpty());
}

TEST_F(ScreenDimmingTest, BigMessageTwoKeepsItsTimeAndTexts) {
  bool line = true;
  dimming_.ShowBigMessage(2, QString(), QString(), QString(), 3000, line, 200);
  // Index 2 overrides what the call passes: 3000 ms becomes 15000, the line is switched off and
  // alpha 200 becomes 100.
  EXPECT_EQ(dimming_.WarnTimer().interval(), 15000);
  EXPECT_FALSE(line);
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("FensterAlpha  0 100 2")));
  ASSERT_NE(dimming_.WarnBild(), nullptr);
  EXPECT_EQ(dimming_.WarnBild()->geometry(), QRect(100, 50, 400, 300));
  // The help texts are drawn: some pixels differ from the key colour.
  const QImage canvas = dimming_.WarnBild()->picture();
  int drawn = 0;
  for (int y = 60; y < 120; ++y) {
    // The canvas is 300 high, so the first text box starts at row 60; the rows up to 119 are its
    // upper half.
    for (int x = 0; x < canvas.width(); ++x) drawn += canvas.pixel(x, y) != qRgb(122, 122, 122);
  }
  EXPECT_GT(drawn, 100);
}

// The drawing follows the program's quality: plain drawing (10) scales the picture without
// blending, so no mixed pixel comes up that the colour key would leave as a fringe.
TEST_F(ScreenDimmingTest, MessagePictureFollowsTheDrawingQuality) {
  QTemporaryDir folder;
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(200, 0, 0));
  picture.setPixel(1, 1, qRgb(200, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 0, 200));
  picture.setPixel(0, 1, qRgb(0, 0, 200));
  const QString file = folder.filePath(QStringLiteral("Checker.bmp"));
  ASSERT_TRUE(picture.save(file));
  const auto coloursOfMessage = [&](int quality) {
    host_.quality = quality;
    bool line = false;
    // Index 3 keeps the empty texts, so the picture alone adds colours. Its 2 x 2 pixels grow by
    // (300 - 84) / 2 = 108 to 216 x 216, which makes blending at the borders visible.
    dimming_.ShowBigMessage(3, file, QString(), QString(), 3000, line, 150);
    const QImage canvas = dimming_.WarnBild()->picture();
    QSet<QRgb> colours;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) colours.insert(canvas.pixel(x, y));
    }
    // Ends the message so that the next quality starts with a new canvas window; the image was
    // copied out before.
    dimming_.WarnTimer_Timer();
    return colours;
  };
  EXPECT_EQ(coloursOfMessage(10), (QSet<QRgb>{qRgb(122, 122, 122), qRgb(200, 0, 0), qRgb(0, 0, 200)}));
  EXPECT_GT(coloursOfMessage(7).size(), 3);
}

TEST_F(ScreenDimmingTest, KeyColouredPixelsOfAWarningPictureAreNotDrawn) {
  QTemporaryDir folder;
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 200));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(252, 202, 156));
  }
  const QString file = folder.filePath(QStringLiteral("Warn.bmp"));
  ASSERT_TRUE(picture.save(file));
  dimming_.WarnShow(file, QString());
  const QImage canvas = dimming_.WarnBild()->picture();
  // Height 380: h = 76, scale (380 - 106.4) / 20, top 91; the picture is centred.
  const int middle = canvas.width() / 2;
  // Scaled, the picture is 274 wide and spans x 213 to 487 around the middle at 350. Column 390
  // falls in its blue half, column 310 in the transparent one, and row 50 lies above it.
  EXPECT_EQ(canvas.pixel(middle + 40, 200), qRgb(0, 0, 200));
  EXPECT_EQ(canvas.pixel(middle - 40, 200), qRgb(1, 1, 1));
  EXPECT_EQ(canvas.pixel(middle, 50), qRgb(1, 1, 1));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("FensterAlpha  65793 0 1")));
}

TEST_F(ScreenDimmingTest, WithoutACompositorTheGammaRampDims) {
  host_.compositor = false;
  // Alpha 190 leaves (255 - 190) / 255 of the brightness.
  const double factor = 65.0 / 255;
  dimNow();
  EXPECT_FALSE(dimming_.window().isVisible());
  EXPECT_DOUBLE_EQ(gamma_.dimming(), factor);
  EXPECT_EQ(gammaValue(), QStringLiteral("1"));

  // A fade step meanwhile keeps the dimming.
  ASSERT_TRUE(gamma_.restoreIdentity());
  // The top entry of the identity ramp is 65280, so the dimmed one is 65280 * 65 / 255 = 16640.
  EXPECT_EQ(gamma_.ramps.back()[0][255], std::lround(65280 * factor));

  // A warning lifts it and shows no dark layer; its "Warn" end dims again.
  dimming_.WarnShow(QString(), QStringLiteral("Blitzer"));
  EXPECT_DOUBLE_EQ(gamma_.dimming(), 1.0);
  EXPECT_FALSE(dimming_.window().isVisible());
  EXPECT_TRUE(dimming_.WarnBild()->isVisible());
  // The store held no value before the dimming, which reads as "0", and the ramp is the identity
  // again, so the mark is cleared.
  EXPECT_EQ(gammaValue(), QStringLiteral("0"));
  dimming_.WarnTimer_Timer();
  EXPECT_DOUBLE_EQ(gamma_.dimming(), factor);

  // Movement lifts it; the identity ramp is back.
  host_.position += QPoint(5, 5);
  dimming_.Dunkel_Timer();
  EXPECT_DOUBLE_EQ(gamma_.dimming(), 1.0);
  EXPECT_EQ(gamma_.ramps.back(), identityGammaRamp());
  EXPECT_EQ(gammaValue(), QStringLiteral("0"));
}

}  // namespace
}  // namespace korvian
