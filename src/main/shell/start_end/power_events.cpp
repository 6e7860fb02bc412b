/*
 * Quietens the program before the system sleeps and picks it up again at the wake. suspend() is a
 * fixed sequence: the GPS loop stops before its ports close, the map window is put to rest, the
 * goodbye is spoken, and the save comes last. resume() starts the timers and wakes the map window,
 * but opens no port itself. Both take their state from window_.values() and ask mayGreet() before
 * they say anything.
 */
#include "main/shell/start_end/power_events.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/start_end/start_parts.h"

namespace korvian {
namespace {

constexpr int kStandbyLoopIntervalMs = 5000;
constexpr int kPortWaitMs = 250;
constexpr int kAfterCloseWaitMs = 100;
constexpr int kMapWindowWaitMs = 1000;
// The goodbye must end well inside logind's delay.
constexpr int kSuspendSpeechLimitMs = 2000;
constexpr int kGreetingCheck = 226;

void debugLine(const QString& line) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), line);
}

}  // namespace

bool PowerEvents::mayGreet() const {
  return isSet(window_.values().settings.EinstCheck, kGreetingCheck) &&
         (notices_ == nullptr || !notices_->SpracheBeschaeftigt());
}

void PowerEvents::closeGpsPorts() {
  ProgramValues& values = window_.values();
  if (values.comms == nullptr) return;
  values.comms->ComSchliessen(values.ports.GPSPort);
  values.comms->ComSchliessen(values.ports.TMCPort);
}

void PowerEvents::suspend() {
  ProgramValues& values = window_.values();
  const Clock& clock = *values.clock;
  debugLine(QStringLiteral("Message -> Powerbroadcast: 4"));
  QTimer& loop = window_.timer(MainTimer::AblaufTimer);
  if (values.GPSAktiv || values.ports.GPSPort.Offen) {
    loop.stop();
    Pause(kPortWaitMs, clock);
    closeGpsPorts();
    parts_.gpsEmpfangUnterbrochen();
    Pause(kAfterCloseWaitMs, clock);
    // setInterval() does not start a stopped timer, so the slower pace waits for a later start(),
    // such as the one in resume().
    loop.setInterval(kStandbyLoopIntervalMs);
  }
  window_.timer(MainTimer::SplitterTimer).stop();
  parts_.resetTouchInterface();
  if (parts_.mapWindowLoaded()) {
    parts_.mapWindowAwake(false);
    Pause(kMapWindowWaitMs, clock);
  }
  // mayGreet() can also be true without a notice channel, so the pointer is tested here before it
  // is used. resume() needs no such test, because it speaks through window_.
  if (notices_ != nullptr && mayGreet()) {
    const ProgramTemplateEnvironment environment(values, parts_.fix());
    notices_->Sprechen(SystemAPI::TextVorlage(environment, values.texts.text(8, kSpokenColumn)),
                       true);
    // With the GPS and the map window in use, the save can be held back by waits of 250 + 100 +
    // 1000 ms and about 2000 ms of speech, 3350 ms in all.
    const qint64 until = clock.tickMs() + kSuspendSpeechLimitMs;
    while (notices_->SpracheBeschaeftigt() && clock.tickMs() < until) Pause(10, clock);
    if (SpeechVoice* voice = notices_->speechVoice()) voice->stop();
  }
  EndeSpeichern(window_, parts_, 1);
  debugLine(QStringLiteral("Message -> Ruhemodus OK"));
}

void PowerEvents::resume() {
  ProgramValues& values = window_.values();
  debugLine(QStringLiteral("Message -> Powerbroadcast: 18"));
  // GPSAktiv is read at the wake, so after a suspend that found only the port open the loop is not
  // started here.
  if (values.GPSAktiv) window_.timer(MainTimer::AblaufTimer).start();
  window_.timer(MainTimer::SplitterTimer).start();
  if (mayGreet()) {
    const ProgramTemplateEnvironment environment(values, parts_.fix());
    window_.Hinweis(SystemAPI::TextVorlage(environment, values.texts.text(9, kSpokenColumn)), 106,
                    true, 120);
  }
  if (parts_.mapWindowLoaded()) parts_.mapWindowAwake(true);
  debugLine(QStringLiteral("Message -> Ruhemodus WEITER"));
}

}  // namespace korvian
