/*
 * Builds a PlayerControl whose surroundings are fakes, so that its tests run without real players,
 * a real mixer or real waiting. Time moves when a test calls tick() or when the code under test
 * calls the wait function, and both advance the same manual clock. Settings and texts reach the
 * control through the shared program values. The members depend on each other in declaration
 * order, with the control last.
 */
#pragma once

// The media-player control over fakes: mixer, players, notices, display and a manual clock.

#include "common/run/clock.h"
#include "common/testing/widget_application.h"
#include "main/shell/player/player_control.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fake_player_notices.h"
#include "main/shell/window_services/window_services.h"
#include "platform/testing/fake_media_players.h"
#include "platform/testing/fake_mixer.h"
#include "platform/testing/fake_window_system.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace korvian::testing {

class PlayerFixture : public ::testing::Test {
 protected:
  // Runs after all members are built, so the control already exists when the defaults, the clock
  // and the texts are filled in here.
  PlayerFixture() {
    takeDialogDefaults(values.settings);
    values.clock = &clock;
    LanguageTexts& texts = values.texts;
    texts.SprachTexte[15][kMessageColumn] = QStringLiteral("Title: #1");
    texts.SprachTexte[16][kMessageColumn] = QStringLiteral("Player closed");
    const char* keyTexts[] = {"Previous title", "Next title", "Play", "Pause", "Stop"};
    // Rows 40 to 44 take the five texts in order; row 42, for example, gets entry 2, "Play".
    for (int row = 40; row <= 44; ++row) texts.SprachTexte[row][kMessageColumn] = QLatin1String(keyTexts[row - 40]);
    timer.setInterval(155);
    // The program's own window starts as the active one; a test of another window in front has to
    // change this.
    display.active = kOwnWindow;
  }

  static constexpr WindowHandle kOwnWindow = 0x99;
  static constexpr const char* kPlayerA = "org.mpris.MediaPlayer2.a";
  static constexpr const char* kPlayerB = "org.mpris.MediaPlayer2.b";

  // Writes column 1 of the values, whereas runtime() reads column 0, so a value set here is not
  // what runtime() returns for the same number.
  void setValue(int number, const QString& text) { values.settings.EinstWerte[1][number] = text; }
  void setCheck(int number, bool on) { values.settings.EinstCheck[number] = on; }
  QString runtime(int number) const { return values.settings.EinstWerte[0].value(number); }
  double volume() const { return *mixer.volume(0, 0); }
  // Advances the clock by one tick interval and runs the tick.
  void tick(qint64 ms = 150) {
    clock.advanceMs(ms);
    control.Tick();
  }
  std::vector<QString> noticeTexts() const {
    std::vector<QString> texts;
    for (const auto& notice : notices.posted) texts.push_back(notice.text);
    return texts;
  }

  // Comes first because widgets and timers need the application object to exist before them.
  QApplication& application = widgetApplication();
  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(10, 0))};
  ProgramValues values;
  GpsFix fix;
  FakePlayerNotices notices;
  FakeMediaPlayers players;
  FakeMixer mixer;
  std::vector<int> waits;
  // Does not sleep: it notes the length and moves the clock on, so a wait of 200 ms adds 200 to
  // `waits` and costs the test no time.
  std::function<void(int)> wait = [this](int ms) {
    waits.push_back(ms);
    clock.advanceMs(ms);
  };
  SoundVolume sound{mixer, wait};
  FakeWindowSystem display;
  // Filled by a lambda that is called at once; apart from the program values, the targets stay at
  // their defaults.
  WindowServiceTargets targets = [this] {
    WindowServiceTargets t;
    t.values = &values;
    return t;
  }();
  WindowServices services{display, targets, applicationScreens, wait};
  QTimer timer;
  bool anzeigeGezeigt = true;
  // Must stay below the members it is built from, since members are constructed in declaration
  // order and destroyed in reverse.
  PlayerControl control{PlayerControlLinks{values, fix, notices, players, sound, services, display, timer,
                                           [this] { return anzeigeGezeigt; }, wait}};
};

}  // namespace korvian::testing
