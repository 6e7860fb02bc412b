#pragma once

// Widget tests need a QApplication (offscreen in ctest).

#include <QApplication>

namespace korvian::testing {

// The test program's widget application, made on first use and kept until the program ends.
// Tests of one program must not mix it with coreApplication().
inline QApplication& widgetApplication() {
  static int argc = 1;
  static char name[] = "korvian_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

}  // namespace korvian::testing
