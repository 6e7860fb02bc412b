#pragma once

// A test of program parts around the main window: a store folder of the test's own that is also
// the program folder, recorded prompts and a clock shift that never sets the system clock. The
// parts under test, `Programm`, are built from (program folder, prompts, clock shift).

#include "common/run/clock.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_clock_setter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::testing {

template <typename Programm>
class ProgrammTeileTest : public ::testing::Test {
 protected:
  QApplication& app = widgetApplication();
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  RecordingPrompts prompts;
  FakeClockSetter setter;
  ClockShift zeit{systemClock(), setter};
  Programm p{ordner.path(), &prompts, zeit};
};

}  // namespace korvian::testing
