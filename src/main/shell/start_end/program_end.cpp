/*
 * Ends the program in a fixed order and decides whether the main window may close. A close request
 * enters through QueryUnload(), which passes to Beenden() unless the program closes itself or the
 * end has already run. Beenden() asks the user first, then runs its work as separate steps, so
 * that a failing one is logged and the rest still run. The sources of new work, timers and GPS,
 * are stopped before the save, and the track store is released only after it.
 */
#include "main/shell/start_end/program_lifecycle.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/start_end/end_save.h"
#include "main/shell/start_end/start_parts.h"
#include "tracks/track_point.h"

namespace korvian {
namespace {

constexpr MainTimer kEndTimers[] = {MainTimer::SplitterTimer, MainTimer::WorkTimer,
                                    MainTimer::PlayerTimer,   MainTimer::CommTimer,
                                    MainTimer::Maustimer,     MainTimer::AblaufTimer};

}  // namespace

ProgramLifecycle::Outcome ProgramLifecycle::Beenden(bool confirmed) {
  ProgramValues& values = window_.values();
  const QList<bool>& checks = values.settings.EinstCheck;
  // The question is skipped when the caller has confirmed, or when check 215 is set while NaviTyp
  // is not 0. Either half of that pair alone still asks.
  if (!confirmed && !(isSet(checks, 215) && values.NaviTyp != 0)) {
    const ProgramTemplateEnvironment environment(values, parts_.fix());
    const bool yes = window_.prompts().askYesNo(
        values.texts.text(165, kMessageColumn),
        SystemAPI::TextVorlage(environment, values.texts.text(163, kMessageColumn)));
    if (!yes) return Outcome::Running;
  }
  // Every step is trapped; its failure is logged even outside debug mode.
  StepRunner runner(&programDebugLog());
  // The error is cleared once it is logged, so it is not carried into the next step. The
  // checkpoint is set after the work, whether that failed or not; an empty name leaves the earlier
  // checkpoint standing.
  const auto step = [&](const QString& checkpoint, const std::function<void()>& work) {
    if (!runner.run(work)) {
      programDebugLog().DebugAusgabe(QString(), QStringLiteral("Err: ") +
                                                    QString::number(runner.lastError()) +
                                                    QStringLiteral(" - ") +
                                                    runner.lastErrorDescription() +
                                                    QStringLiteral(" / Program End"));
      runner.clearError();
    }
    if (!checkpoint.isEmpty()) runner.checkpoint(checkpoint);
  };
  step(QStringLiteral(" / Beenden Start"), [&] { parts_.writePositionLink(); });
  step(QStringLiteral(" / Beenden Tracking"), [&] {
    if (values.LogAbspielDatei.isEmpty() && isSet(checks, 155) && isSet(checks, 156)) {
      parts_.GPS_Tracking(true, true);
    }
  });
  step(QStringLiteral(" / Beenden Timer"), [&] {
    for (MainTimer timer : kEndTimers) window_.timer(timer).stop();
  });
  step({}, [&] {
    if (values.GPSAktiv) parts_.MGPS_Click(2);
  });
  step(QStringLiteral(" / Beenden Aufzeichnung"), [&] {
    if (parts_.logRecording()) parts_.MLOG_Click(2);
  });
  step({}, [&] {
    if (isSet(checks, 244)) parts_.quitMediaPlayers();
  });
  step({}, [&] {
    NoticeChannel* notices = services_.notices;
    if (notices == nullptr) return;
    if (isSet(checks, 226) && !notices->SpracheBeschaeftigt()) {
      notices->Sprechen(spokenTemplate(values.texts.text(5, kSpokenColumn)), false);
    } else if (notices->SpracheBeschaeftigt()) {
      // Speech still running is cut off by clearing both flags and the queue count. PlayerTimer
      // was stopped in an earlier step, so the tick that acts on this has to be called by hand.
      notices->SpracheAktiv = false;
      values.SpracheAktiv = false;
      notices->warteschlange.HinweisAnzahl = 0;
      parts_.playerTick();
    }
  });
  step(QStringLiteral(" / Beenden Sound"), [&] {
    const QStringList& runtime = values.settings.EinstWerte[0];
    // The size test covers the higher index, 230, and with it 221.
    if (runtime.size() > 230 && runtime[221] == QLatin1String("1")) {
      parts_.SoundVol(runtime[230].toInt());
    }
  });
  // Measured at the start, the frame may not have been known yet.
  step({}, [&] { measureFrameWhenKnown(); });
  step(QStringLiteral(" / Beenden Save"), [&] { EndeSpeichern(window_, parts_, 0); });
  step({}, [&] {
    // values holds only a borrowed pointer, so it is cleared before track_ destroys the object.
    values.TrackObjekt = nullptr;
    track_.reset();
  });
  step(QStringLiteral(" / Beenden Forms Ende / WindowsEnde: ") +
           (values.WindowsEnde ? QStringLiteral("True") : QStringLiteral("False")),
       [&] { parts_.unloadOtherWindows(); });
  step({}, [&] {
    if (window_.ScaleWidth() != rememberedInnerWidth_) Pause(100, *values.clock);
  });
  ended_ = true;
  return Outcome::Ended;
}

bool ProgramLifecycle::QueryUnload(int UnloadMode) {
  ProgramValues& values = window_.values();
  if (UnloadMode > 1) {
    for (MainTimer timer : {MainTimer::WorkTimer, MainTimer::SplitterTimer, MainTimer::PlayerTimer}) {
      window_.timer(timer).stop();
    }
    // This must happen before Beenden() runs: with NaviTyp at 0, check 215 can no longer stand in
    // for the answer, so a session end asks the user.
    values.NaviTyp = 0;
    values.WindowsEnde = true;
  }
  runner_.checkpoint(QStringLiteral(" / Ende Query / Mode: ") + QString::number(UnloadMode));
  // Mode 1 closes without running the orderly end. After an end that ran, ended_ keeps a second
  // request from asking and saving again.
  if (UnloadMode == 1 || ended_) return true;
  return Beenden() == Outcome::Ended;
}

void ProgramLifecycle::Unload() {
  if (services_.hook != nullptr) services_.hook->UnhookMain();
  if (window_.values().DebugModus) {
    programDebugLog().DebugAusgabe(QString(), QStringLiteral(" / Ende / Cancel: False"));
  }
}

}  // namespace korvian
