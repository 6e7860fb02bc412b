#pragma once

// Timers and event loops in tests need an application object.

#include <QCoreApplication>

namespace korvian::testing {

// The test program's application object, made on first use and kept until the program ends.
inline QCoreApplication& coreApplication() {
  static int argc = 1;
  static char name[] = "korvian_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

}  // namespace korvian::testing
