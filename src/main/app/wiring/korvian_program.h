#pragma once

#include "main/app/windows/demoscreen_opener.h"
#include "main/app/wiring/menu_parts.h"
#include "main/app/wiring/settings_window.h"
#include "main/app/wiring/player_parts.h"
#include "main/app/wiring/program_parts.h"
#include "main/app/wiring/sleep_hook.h"
#include "main/app/wiring/system_check_parts.h"
#include "main/app/windows/window_notice_view.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/key_rules.h"
#include "main/shell/menus/main_window_menus.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/start_end/power_events.h"
#include "main/shell/start_end/program_lifecycle.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/window_services/screen_fit.h"
#include "main/shell/menus/splitter_setup.h"
#include "main/shell/player/sound_volume.h"
#include "platform/dbus/program_bus.h"
#include "platform/sound/pulse_mixer.h"
#include "platform/sound/qt_sound_player.h"
#include "platform/session/single_instance.h"
#include "platform/session/termination_signals.h"
#include "platform/machine/timedated_clock_setter.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QSessionManager;

namespace korvian {

// The program korvian: its window, notices, parts and life, wired together. Closing the
// window, the session's end and SIGTERM, SIGHUP and SIGINT all lead to the orderly end.
class KorvianProgram : public QObject {
 public:
  // `sessionBus`: the program's first session connection, replaced when libdbus closes it;
  // `templateFolder`: the shipped data that seeds the program folder; `gamma`: the display's gamma
  // layer (may be null).
  KorvianProgram(QDBusConnection sessionBus, QDBusConnection systemBus, QString templateFolder,
                 std::unique_ptr<DisplayGamma> gamma = programDisplayGamma());
  ~KorvianProgram() override;

  // Starts and runs the program; its exit code.
  int run(const QStringList& arguments);
  // Starts the program without running the event loop; false when it ended during the start
  // (another instance runs, the user refused an outdated language file, a switch ends it).
  bool start(const QStringList& arguments);
  // The end SIGTERM brings: everything saved, the windows closed. Asked while long work runs
  // (an import), it cuts that work off and comes once the work has stopped.
  void endBySignal();

  // The window and the parts of the running program, for the program-level tests.
  GPSWindow& window() { return window_; }
  ProgramParts& parts() { return parts_; }
  NoticeChannel& notices() { return notices_; }
  const dbus::ProgramBus& sessionBus() const { return sessionBus_; }
  PlayerParts& players() { return players_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Declines the box the start-up shows (a switch's question or report), so that a signal's end
  // is not held by a box nobody answers.
  void declineStartBox();
  // The menu's end, with its question.
  void endByMenu();
  // An end asked while long work lets events run under a pause of the user's input waits for
  // that work, which stops at its next pump: true when `end` was put off until then.
  // `confirmed`: the end asks no question.
  bool afterLongWork(std::function<void()> end, bool confirmed);
  void endOnceLongWorkStopped();
  void commitData(QSessionManager& manager);
  void finish();

  void busReplaced(const QDBusConnection& bus);

  dbus::ProgramBus sessionBus_;  // the connection that owns the program's name (first instance)
  SingleInstance instance_;
  GPSWindow window_;
  TimedatedClockSetter clockSetter_;
  ClockShift clockShift_;
  QtSoundPlayer sound_;
  WindowNoticeView noticeView_;
  NoticeChannel notices_;
  PulseMixer mixer_;
  SoundVolume volume_;
  ProgramParts parts_;
  PlayerParts players_;
  ProgramTemplateEnvironment templates_;
  SettingsWindow settingsWindow_;
  SystemCheckParts systemCheck_;
  DemoscreenOpener demoscreens_;
  MenuParts menuParts_;
  SplitterEinrichtung splitterSetup_;
  MainWindowMenus menus_;
  KeyRules keys_;
  MainWindowKeys keyFilter_;
  PowerEvents powerEvents_;
  SleepHook sleepHook_;
  ProgramLifecycle lifecycle_;
  TerminationSignals signals_;
  ScreenFitter screenFitter_;
  bool loading_ = false;
  bool running_ = false;  // run() runs the event loop
  bool endRequested_ = false;  // a signal came while the start-up ran
  QTimer startBoxCloser_;      // runs from such a signal to the end of the start-up
  std::function<void()> pendingEnd_;  // an end asked while long work ran
  bool pendingConfirmed_ = false;     // it asks no question
  QTimer longWorkWatch_;              // runs while an end waits for long work
};

}  // namespace korvian
