/*
 * Runs a real notice channel over the real view and main window, counting calls of the drawing
 * callback to tell whether a notice was drawn at once.
 */
#include "main/app/windows/window_notice_view.h"

#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/testing/fake_clock_setter.h"
#include "platform/testing/fake_sound_player.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A notice shows in `GPS_Daten` and is drawn at once, unless the window shows plain controls
// only or the loop timer will show it with its next pass.
TEST(WindowNoticeView, ANoticeIsDrawnAtOnceInTheDrawingModes) {
  QApplication& app = testing::widgetApplication();
  (void)app;
  testing::RecordingPrompts prompts;
  GPSWindow window(&prompts);
  takeDialogDefaults(window.values().settings);
  testing::FakeClockSetter setter;
  const ClockShift zeit(systemClock(), setter);
  testing::FakeSoundPlayer ton;
  WindowNoticeView view(window);
  int zeichnungen = 0;
  view.setZeichnen([&zeichnungen] { ++zeichnungen; });
  NoticeChannel hinweise(view, window.values().settings, window.values().texts, zeit, ton);

  struct Fall {
    int grafikModus;
    bool ablaufTimer;
    int gezeichnet;
  };
  // Mode 0 without the timer draws once. Mode 10 is the plain controls mode, so the label alone
  // suffices and the count stays 0. Mode 0 with the timer running also stays at 0.
  for (const Fall fall : {Fall{0, false, 1}, Fall{10, false, 0}, Fall{0, true, 0}}) {
    SCOPED_TRACE(fall.grafikModus);
    zeichnungen = 0;
    window.values().GrafikModus = fall.grafikModus;
    // Only the timer's active state matters; a minute is long enough that it does not fire during
    // the check.
    if (fall.ablaufTimer) window.timer(MainTimer::AblaufTimer).start(60000);
    hinweise.Hinweis(QStringLiteral("Stau auf der A9"), 2, false, 5);
    // Stopped after each case so that a running timer cannot leak into the next one.
    window.timer(MainTimer::AblaufTimer).stop();
    EXPECT_EQ(zeichnungen, fall.gezeichnet);
    // With the timer running the text is left to the loop's next pass, so the label is not
    // checked.
    if (!fall.ablaufTimer) {
      EXPECT_TRUE(window.control(QStringLiteral("GPS_Daten"))->text().startsWith(u"Stau auf der A9"));
    }
  }
}

}  // namespace
}  // namespace korvian
