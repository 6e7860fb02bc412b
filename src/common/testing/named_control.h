#pragma once

// Controls of a window found by their object names.

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvian::testing {

// The window's child of type Widget named `name`; a failure of the test when there is none.
template <typename Widget>
Widget* control(QWidget& window, const char* name) {
  Widget* widget = window.findChild<Widget*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

}  // namespace korvian::testing
