/*
 * Builds a main window and its instrument design for each test, on temporary folders that vanish
 * with the fixture. The constructor calls newWindow, and a test can call it again for a further
 * window that shares the same prompts, host, program folder and store. The accessors reach into
 * the first pair.
 */
#pragma once

#include "common/testing/widget_application.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/designs/testing/fake_design_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvian::testing {

// A control's place and size in twips.
inline QRect rectOf(const WindowControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// An instrument window with its design side over a fresh program folder and settings store.
class DesignFixture : public ::testing::Test {
 protected:
  // The window is made in the body, when prompts_, program_ and host_ already exist, although
  // window_ is declared last.
  DesignFixture() { window_ = newWindow(); }

  // The design refers to the window, so it stands second and is destroyed first.
  struct Window {
    std::unique_ptr<GPSWindow> window;
    std::unique_ptr<InstrumentDesign> design;
  };

  Window newWindow() {
    Window made;
    made.window = std::make_unique<GPSWindow>(&prompts_);
    ProgramValues& values = made.window->values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    made.design = std::make_unique<InstrumentDesign>(*made.window, host_);
    return made;
  }

  GPSWindow& window() { return *window_.window; }
  InstrumentDesign& design() { return *window_.design; }
  WindowControl& control(const char* name) { return *window().control(QLatin1String(name)); }
  QString path(const QString& relative) const { return program_.filePath(relative); }
  // Resizes the window so that its client area is `width` x `height` twips.
  void resizeClient(GPSWindow& window, int width, int height) {
    // MoveWindow takes outer sizes, so the frame is added: with an outer width of 6240 and a
    // client width of 6000, asking for 4500 moves to 4740.
    window.MoveWindow(window.WinLeft(), window.WinTop(), width + window.WinWidth() - window.ScaleWidth(),
                      height + window.WinHeight() - window.ScaleHeight());
    QApplication::processEvents();
  }

  QApplication& application_ = widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  RecordingPrompts prompts_;
  FakeDesignHost host_;
  Window window_;
};

}  // namespace korvian::testing
