#include "main/shell/main_window/window_control.h"

#include "common/testing/widget_application.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// An auto-sized label that takes the size of a new text keeps the edge its alignment names:
// the left one, the right one or its middle.
TEST(WindowControlTest, AnAutoSizedLabelKeepsTheEdgeOfItsAlignment) {
  testing::widgetApplication();
  QWidget window;
  for (const int alignment : {WindowControl::kLeftJustify, WindowControl::kRightJustify, WindowControl::kCenter}) {
    SCOPED_TRACE(alignment);
    WindowControl label(QStringLiteral("GPS_FIX"), WindowControl::Kind::Label, &window);
    label.setAlignment(alignment);
    label.Move(3000, 600, 0, 300);
    label.setAutoSize(true);
    label.setText(QStringLiteral("FIX in 0:12"));
    label.setFontSize(9);
    ASSERT_GT(label.Width(), 0);
    const auto keepsItsEdge = [&label, alignment] {
      switch (alignment) {
        case WindowControl::kLeftJustify: EXPECT_EQ(label.Left(), 3000); break;
        case WindowControl::kRightJustify: EXPECT_EQ(label.Left() + label.Width(), 3000); break;
        default: EXPECT_NEAR(label.Left() + label.Width() / 2.0, 3000, 1); break;
      }
    };
    keepsItsEdge();
    // A longer text widens the box to the text's width, from the same edge.
    const int shortWidth = label.Width();
    label.setText(QStringLiteral("Fix seit 00:00:02 (Zeit bis Fix 0:00)"));
    EXPECT_GT(label.Width(), 2 * shortWidth);
    EXPECT_GE(label.width(), label.sizeHint().width());
    keepsItsEdge();
  }
}

// A label without AutoSize keeps the box it was given whatever its text.
TEST(WindowControlTest, ALabelWithoutAutoSizeKeepsItsBox) {
  testing::widgetApplication();
  QWidget window;
  WindowControl label(QStringLiteral("GPS_FIX"), WindowControl::Kind::Label, &window);
  label.Move(3000, 600, 900, 300);
  label.setText(QStringLiteral("Fix seit 00:00:02 (Zeit bis Fix 0:00)"));
  EXPECT_EQ(QRect(label.Left(), label.Top(), label.Width(), label.Height()), QRect(3000, 600, 900, 300));
}

}  // namespace
}  // namespace korvian
