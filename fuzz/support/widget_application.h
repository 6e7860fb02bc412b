#pragma once

#include <QApplication>

namespace korvian::fuzz {

// The widget application of a fuzz target that draws windows, offscreen, made on first use.
inline QApplication& widgetApplication() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "korvian_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication instance(argc, argv);
  return instance;
}

}  // namespace korvian::fuzz
