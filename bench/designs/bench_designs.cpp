// The instrument window with the shipped design Windows10.kvd: one anti-aliased drawing
// (`GDIZeichnen`, every second and after each notice) at 800x480 and 1920x1080, and loading and
// saving the design, in a temporary program folder.
//
//   bench_designs [runs, default 20]   prints the median of the runs

#include "bench_support.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/designs/touchscreen/touchscreen.h"
#include "main/designs/touchscreen/touchscreen_loader.h"
#include "main/designs/testing/design_load_parts.h"
#include "main/designs/testing/fake_design_host.h"
#include "main/designs/testing/fake_touchscreen_host.h"
#include "main/designs/testing/shipped_designs.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace korvian;

// Each run is timed on its own, so a single slow one hardly moves the result. runs must be at
// least 1, because the median of an empty list reads outside it; main sees to that.
double medianMs(int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return bench::median(times);
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
  // The offscreen plugin needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QTemporaryDir store;
  Registry::ScopedStoreFolder scopedStore(store.path());
  QTemporaryDir program;
  // The designs are copied into a temporary folder, so the save measured below does not write
  // among the shipped ones.
  testing::copyShippedDesigns(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR), program.path());

  testing::RecordingPrompts prompts;
  testing::FakeDesignHost host;
  GPSWindow window(&prompts);
  window.values().setProgrammPfad(program.path());
  takeDialogDefaults(window.values().settings);
  InstrumentDesign design(window, host);
  testing::DesignLoadParts parts(design);
  window.show();
  const QString file = program.filePath(QStringLiteral("Design/Windows10.kvd"));
  // Loading a design takes both calls, in this order and with the same file. The load figure below
  // times the pair.
  design.files().DesignLaden(file);
  INILaden(window, parts, file, 3);
  // Gives each label a text to draw, its object name followed by " 123,4 km", so that the redraw
  // figure includes text.
  for (WindowControl* control : window.controls()) {
    if (control->isLabel()) control->setText(control->objectName() + QStringLiteral(" 123,4 km"));
  }
  for (const QSize size : {QSize(800, 480), QSize(1920, 1080)}) {
    // Screen and window sizes are the pixel counts times 15, so 800x480 becomes 12000x7200.
    host.screen = QRect(0, 0, size.width() * 15, size.height() * 15);
    // Adds the difference between WinHeight and ScaleHeight, so that the inner area, not the whole
    // window, gets the wanted height.
    window.MoveWindow(0, 0, size.width() * 15, size.height() * 15 + window.WinHeight() - window.ScaleHeight());
    // Lets the window handle its new size before the controls are arranged for it. The arranging
    // and GDIInit stay outside the timed part.
    QApplication::processEvents();
    design.layout().OrdneControls();
    design.drawing().GDIInit();
    const double ms = medianMs(runs, [&] { design.drawing().GDIZeichnen(); });
    std::printf("redraw_ms_%dx%d %.2f\n", size.width(), size.height(), ms);
  }
  std::printf("design_load_ms %.2f\n", medianMs(runs, [&] {
                design.files().DesignLaden(file);
                INILaden(window, parts, file, 3);
              }));
  const QString saved = program.filePath(QStringLiteral("Design/Saved.kvd"));
  // Saves under another name, so Windows10.kvd stays as it was loaded.
  std::printf("design_save_ms %.2f\n", medianMs(runs, [&] { design.files().DesignSpeichern(saved, false); }));
  // The touch menu's main and start pages drawn anti-aliased; the slower of the two screens.
  testing::FakeTouchscreenHost touchHost;
  window.values().GrafikModus = 0;
  double touchMenuMs = 0;
  for (const QSize size : {QSize(800, 480), QSize(1920, 1080)}) {
    touchHost.screen = QRect(0, 0, size.width() * 15, size.height() * 15);
    window.MoveWindow(0, 0, size.width() * 15, size.height() * 15);
    QApplication::processEvents();
    TouchscreenLoader touch(window, touchHost);
    touch.zustand().TouchMenuLinks = 0;
    touch.zustand().TouchMenuRechts = 200;
    // This first display is not timed. It comes before the measured calls, which go straight to
    // the loader's form.
    touch.Menu_Anzeigen();
    // Keeps the larger of the two medians; starting from 0, the first screen's value is taken as
    // it is.
    touchMenuMs = std::max(touchMenuMs, medianMs(runs, [&] { touch.form()->Menu_Anzeigen(); }));
  }
  std::printf("touch_menu_ms %.2f\n", touchMenuMs);
  // A message box raised along the way is recorded in prompts and makes the exit code 1, although
  // the figures have been printed.
  return prompts.boxes.isEmpty() ? 0 : 1;
}
