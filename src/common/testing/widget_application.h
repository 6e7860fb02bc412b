#pragma once

// Widget tests need a QApplication (offscreen in ctest).

#include "common/testing/application_end.h"

#include <QApplication>
#include <QInputDevice>

namespace korvian::testing {

// The test program's widget application, made on first use and kept until its last test ended.
// Tests of one program must not mix it with coreApplication().
inline QApplication& widgetApplication() {
  // Qt's list of input devices must outlive the application, whose devices leave that list when
  // the application deletes them at exit: made first, it is destroyed last.
  static const bool deviceListFirst = (QInputDevice::devices(), true);
  Q_UNUSED(deviceListFirst);
  static int argc = 1;
  static char name[] = "korvian_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication& application = endAfterTheLastTest(new QApplication(argc, argv));
  return application;
}

// A fixture base listed before bases that would otherwise make a core application.
struct WidgetApplicationFirst {
  WidgetApplicationFirst() { widgetApplication(); }
};

}  // namespace korvian::testing
