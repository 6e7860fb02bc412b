#include "main/shell/window_control.h"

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
    switch (alignment) {
      case WindowControl::kLeftJustify: EXPECT_EQ(label.Left(), 3000); break;
      case WindowControl::kRightJustify: EXPECT_EQ(label.Left() + label.Width(), 3000); break;
      default: EXPECT_NEAR(label.Left() + label.Width() / 2.0, 3000, 1); break;
    }
  }
}

}  // namespace
}  // namespace korvian
