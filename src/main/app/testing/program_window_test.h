#pragma once

// The real main window in a temporary program folder and store, with the dialog defaults and
// the GPS menu's connect texts, for the tests of the program's parts.

#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_clock_setter.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::testing {

class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    ProgramValues& values = window.values();
    values.setProgrammPfad(ordner.path());
    values.clockShift = &clockShift;
    takeDialogDefaults(values.settings);
    values.texts.SprachTexte[22][0] = QStringLiteral("&Verbinden");
    values.texts.SprachTexte[23][0] = QStringLiteral("&Trennen");
    window.menus().item(MenuArray::MGPS, 2)->setText(values.texts.SprachTexte[22][0]);
  }

  QApplication& app = widgetApplication();
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  RecordingPrompts prompts;
  GPSWindow window{&prompts};
  FakeClockSetter setter;
  ClockShift clockShift{systemClock(), setter};
};

}  // namespace korvian::testing
