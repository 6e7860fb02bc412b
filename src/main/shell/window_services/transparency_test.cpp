/*
 * Drives Transparency with two real widgets and a fake window layer, then reads the outcome from
 * the widgets' opacity and mask, the fake's opacity table and the program values. Calls within a
 * test build on each other, each starting from the transparency the one before left behind. The
 * window handle decides where an effect lands: the program's own windows change as widgets, a
 * foreign handle reaches the fake layer.
 */
#include "main/shell/window_services/transparency.h"

#include "common/testing/widget_application.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_arrays.h"
#include "platform/testing/fake_window_system.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace korvian {
namespace {

// A window painted in the key colour with a white block in its top-left quarter.
class KeyedWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(252, 202, 156));
    painter.fillRect(QRect(0, 0, width() / 2, height() / 2), Qt::white);
  }
};

class TransparencyTest : public ::testing::Test {
 protected:
  // transparency_ already holds its reference to targets_ when this body runs, so the entries
  // filled in here still reach it. The 40 by 20 size fixes the mask the tests expect.
  TransparencyTest() {
    takeDialogDefaults(values_.settings);
    targets_.values = &values_;
    targets_.mainWindow = &main_;
    targets_.trafficWindow = &traffic_;
    main_.resize(40, 20);
    traffic_.resize(40, 20);
  }
  void setAlphaSetting(const QString& alpha) { values_.settings.EinstWerte[1][30] = alpha; }

  QApplication& application_ = testing::widgetApplication();
  testing::FakeWindowSystem display_;
  ProgramValues values_;
  WindowServiceTargets targets_;
  KeyedWindow main_;
  QWidget traffic_;
  Transparency transparency_{targets_, display_};
};

TEST_F(TransparencyTest, ColourKeyShapesTheOwnWindowToItsOtherPixels) {
  transparency_.FensterAlpha(main_.winId(), kFarbschluessel, 128, kColourKey | kAlpha);
  EXPECT_NEAR(main_.windowOpacity(), 128 / 255.0, 0.01);
  // The white block is half of 40 by half of 20, so 20 by 10 pixels stay in the shape.
  EXPECT_EQ(main_.mask(), QRegion(0, 0, 20, 10));
  transparency_.FensterAlpha(main_.winId(), kFarbschluessel, 200, kAlpha);
  EXPECT_TRUE(main_.mask().isEmpty());
  EXPECT_NEAR(main_.windowOpacity(), 200 / 255.0, 0.01);
  // Without its flag the alpha of 200 is not applied and the opacity goes back to 1.
  transparency_.FensterAlpha(main_.winId(), kFarbschluessel, 200, kColourKey);
  EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
  EXPECT_FALSE(main_.mask().isEmpty());
  // Alpha 255 wins over both flags.
  transparency_.FensterAlpha(main_.winId(), kFarbschluessel, 255, kColourKey | kAlpha);
  EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
  EXPECT_TRUE(main_.mask().isEmpty());
  EXPECT_FALSE(transparency_.hasColourKey(main_));
}

TEST_F(TransparencyTest, OtherProgramsWindowsGetOnlyTheAlpha) {
  transparency_.FensterAlpha(0x4400001, 0, 150, kAlpha);
  EXPECT_EQ(display_.opacity.at(0x4400001), 150);
  // 255 takes the entry out of the fake's table instead of storing full opacity.
  transparency_.FensterAlpha(0x4400001, 0, 255, kAlpha);
  EXPECT_FALSE(display_.opacity.contains(0x4400001));
}

TEST_F(TransparencyTest, SwitchingActsOnlyBelowFullAlpha) {
  setAlphaSetting(QStringLiteral("255"));
  transparency_.TransparenzSchalten(true);
  EXPECT_DOUBLE_EQ(main_.windowOpacity(), 1.0);
  EXPECT_FALSE(transparency_.hasColourKey(main_));
  EXPECT_NE(values_.GrafikModus, 10);

  setAlphaSetting(QStringLiteral("200"));
  // Set beforehand so that the switch to fast drawing can be seen to clear it.
  values_.settings.EinstOptions[202] = true;
  transparency_.TransparenzSchalten(true);
  EXPECT_EQ(values_.GrafikModus, 10);
  EXPECT_TRUE(values_.settings.EinstOptions[200]);
  EXPECT_FALSE(values_.settings.EinstOptions[202]);
  EXPECT_TRUE(transparency_.hasColourKey(main_));
  EXPECT_TRUE(transparency_.hasColourKey(traffic_));
  EXPECT_NEAR(traffic_.windowOpacity(), 200 / 255.0, 0.01);

  transparency_.TransparenzSchalten(false);
  EXPECT_FALSE(transparency_.hasColourKey(main_));
  EXPECT_DOUBLE_EQ(traffic_.windowOpacity(), 1.0);
}

}  // namespace
}  // namespace korvian
