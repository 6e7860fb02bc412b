/*
 * Takes the main window from start to a running program. Load runs the steps in a fixed order:
 * instance check, program folder, texts, service switches, settings, track database, design, first
 * showing, closing steps. Results travel in the window's ProgramValues, so a step moved forward
 * can meet values not yet filled. Up to the service switches a step can end the start; after them
 * Load goes through to the end. A step that fails inside runner_ is reported by a return value,
 * and the steps after it still get their turn.
 */
#include "main/shell/start_end/program_lifecycle.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "common/vb/vb_dates.h"
#include "common/vb/vb_format.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/instrument_captions.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/main_window/window_values.h"
#include "main/shell/notices/damaged_files_notice.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/settings/program_version.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/start_end/start_parameter.h"
#include "main/shell/start_end/start_parts.h"
#include "platform/machine/system_info.h"
#include "platform/session/single_instance.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

using Registry::HKEY_CURRENT_USER;

// A twip is 1/1440 inch, so 15 of them make a pixel at 96 pixels per inch (1440 / 96).
constexpr int kTwipsPerPixel = 15;
constexpr int kGreetingCategory = 106;
constexpr int kNoticeSeconds = 120;
constexpr int kDamagedFilesCategory = 3;
constexpr int kDamagedFilesCheckMs = 1000;
constexpr int kGreetingSpeechDelayMs = 5000;
// Used on a first start for a coordinate that is still exactly 0.
constexpr double kDefaultLongitude = 6.996;
constexpr double kDefaultLatitude = 50.936;

// A caller that must tell a missing value from an empty one passes a marker such as "<absent>" as
// the default and compares the result with it.
QString programValue(const QString& name, const QString& defaultValue = QString()) {
  return Registry::StringLesen(HKEY_CURRENT_USER, kProgramValuesKey, name, defaultValue);
}

void writeProgramValue(const QString& name, const QString& text) {
  Registry::StringSchreiben(HKEY_CURRENT_USER, kProgramValuesKey, name, text);
}

// The available area leaves out task bars and docks. Without a screen, a fixed area keeps the size
// calculations away from zero.
QRect screenAreaPixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Scales position and size alike: 1024 by 768 pixels become 15360 by 11520 twips.
QRect toTwips(const QRect& pixels) {
  return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel,
          pixels.width() * kTwipsPerPixel, pixels.height() * kTwipsPerPixel};
}

void setChecks(QList<bool>& checks, std::initializer_list<int> numbers, bool on) {
  for (int number : numbers) {
    // Numbers past the end are skipped, so a short list is neither extended nor overrun.
    if (number < checks.size()) checks[number] = on;
  }
}

// Index of the greeting text by the hour: morning, day, evening, night.
int greetingIndex(int hour) {
  // Only the full hour counts: 10:59 still gives 0, 11:00 gives 1, and 23:00 to 5:59 fall through
  // to 3.
  if (hour >= 6 && hour <= 10) return 0;
  if (hour >= 11 && hour <= 17) return 1;
  if (hour >= 18 && hour <= 22) return 2;
  return 3;
}

// Compares the start of the language code, so "de" also matches a voice listed as "de-DE". An
// empty voice list gives false.
bool hasVoiceOf(const SpeechVoice& voice, const QString& language) {
  for (const SpeechVoiceInfo& info : voice.voices()) {
    if (info.language.startsWith(language, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

ProgramLifecycle::ProgramLifecycle(GPSWindow& window, StartParts& parts, StartServices services)
    : window_(window),
      parts_(parts),
      services_(std::move(services)),
      runner_(&programDebugLog()) {}

// TrackObjekt points to the object that track_ owns and frees right after this body. Clearing it
// keeps the window's values from holding a dangling pointer, and it needs the window to be still
// alive here.
ProgramLifecycle::~ProgramLifecycle() { window_.values().TrackObjekt = nullptr; }

// Returns Ended when another instance takes over, the language file is missing or does not load,
// or a service switch has done its work. Load has not shown the window by then.
ProgramLifecycle::Outcome ProgramLifecycle::Load(const CommandLine& commandLine) {
  ProgramValues& values = window_.values();
  values.ProgrammName = QStringLiteral("Korvian");
  // No application display name: Qt would add it to every window title ("Korvian — Korvian").
  window_.setWindowTitle(values.ProgrammName);
  // Comes before findProgramFolder, so a start that gives way to another instance leaves the
  // stored "Directory" value alone.
  if (!claimInstance(commandLine)) return Outcome::Ended;
  findProgramFolder();
  values.SystemMode = SystemAPI::CPUInfo(QStringLiteral("SystemMode")).toInt();
  // The switch or an existing window of the other program is enough. applyStartView can still turn
  // the embedded mode off again.
  if (commandLine.has(QStringLiteral("/emb")) || parts_.roadRunnerWindowExists()) {
    values.EmbeddedModus = true;
    window_.setWindowTitle(QStringLiteral("Embedded..."));
  }
  // Before the first showing Qt usually knows no frame, so these are provisional values;
  // loadAutomaticDesign already centres with them, and showWindow measures again.
  measureWindow();
  centreWindow(0);
  // Set ahead of the first checkpoint, so the log knows the mode for the whole trail from "Code 1"
  // on.
  if (commandLine.has(QStringLiteral("/debug"))) {
    values.DebugModus = true;
    programDebugLog().setDebugModus(true);
  }
  runner_.checkpoint(QStringLiteral(" / Code 1"));
  if (!languageFilePresent()) return Outcome::Ended;
  // The reset messages, the notices and the greeting take their language from values.texts, so the
  // texts have to be loaded before the switches are handled.
  if (!OpenLanguage(values.ProgrammPfad, values.ProgrammName, kProgramVersion, values.texts,
                    window_)) {
    return Outcome::Ended;
  }
  runner_.checkpoint(QStringLiteral(" / Code 2"));
  // Has to stand before the switches, because "/reset" sets it to false.
  values.EinstBehalten = true;
  runner_.checkpoint(QStringLiteral(" / Code 3"));
  // Follows the CPUInfo query above, since the performance class switches overwrite the SystemMode
  // it delivered.
  if (commandLine.hasSwitches() &&
      StartParameter(window_, parts_, commandLine) == SwitchOutcome::ProgramEnds) {
    return Outcome::Ended;
  }
  runner_.checkpoint(QStringLiteral(" / Code 4"));
  runner_.run([&] { parts_.loadTrafficWindow(); });
  RegEinlesen(window_, toTwips(screenAreaPixels()));
  runner_.checkpoint(QStringLiteral(" / Code 5"));
  values.GammaTabelle = identityGammaRamp();
  runner_.checkpoint(QStringLiteral(" / Start DLL"));
  InitDLLs(1);
  // track_ is created by InitDLLs and stays null if that failed, hence the test.
  if (commandLine.has(QStringLiteral("/tdbreset")) && track_ != nullptr) {
    runner_.run([&] {
      track_->TrackDatabase(true);
      track_->UpdateDataBase(0);
    });
  }
  INILaden(window_, parts_, QString(), 0);
  runner_.checkpoint(QStringLiteral(" / Code 6"));
  if (values.EmbeddedModus) window_.setWindowTitle(QStringLiteral("Embedded..."));
  setLabelCaptions();
  // Runs before showWindow, so the window first appears with its design and position in place.
  loadAutomaticDesign();
  runner_.checkpoint(QStringLiteral(" / Code 7"));
  showWindow();
  applyStartView(commandLine);
  runFinalSteps(commandLine);
  return Outcome::Running;
}

// False means that the instance already running was brought forward and this start must end.
// Without an instance service there is no check, and the start counts as the only one.
bool ProgramLifecycle::claimInstance(const CommandLine& commandLine) {
  SingleInstance* instance = services_.instance;
  if (instance != nullptr &&
      instance->claim(commandLine.hasNew()) == SingleInstance::Claim::OtherRunning) {
    instance->activateFirst();
    return false;
  }
  // Reset only when no other instance runs. A start admitted beside another one leaves the shared
  // value as it is.
  if (instance == nullptr || !instance->otherInstanceRunning()) {
    writeProgramValue(QStringLiteral("XPort"), QStringLiteral("FALSE"));
  }
  return true;
}

// The folder goes to three places: the registry, the values from which programPath builds file
// names, and the debug log. Nothing that reads a program file may run before this.
void ProgramLifecycle::findProgramFolder() {
  const QString folder = programFolder(services_.templateFolder);
  writeProgramValue(QStringLiteral("Directory"), folder);
  window_.values().setProgrammPfad(folder);
  programDebugLog().setFolder(folder);
}

// Takes the top border to be as thick as the left one. With the frame at (100, 100) and the inner
// area at (108, 131), the border is 8 pixels or 120 twips, and the caption is 31 - 8 = 23 pixels
// or 345 twips.
void ProgramLifecycle::measureWindow() {
  ProgramValues& values = window_.values();
  const QRect frame = window_.frameGeometry();
  const QRect inner = window_.geometry();
  const int border = std::max(0, inner.left() - frame.left());
  values.RahmenBreite = border * kTwipsPerPixel;
  values.CaptionHoehe = std::max(0, inner.top() - frame.top() - border) * kTwipsPerPixel;
  // What remains of the outer height without the inner area and both borders. It uses RahmenBreite
  // and so must follow its calculation.
  values.KopfHoehe = window_.WinHeight() - window_.ScaleHeight() - 2 * values.RahmenBreite;
  rememberedInnerWidth_ = window_.ScaleWidth();
}

// Replaces the measured values by the margins the window system reports. While the window is
// hidden, minimized or without a native handle, the earlier values stay.
void ProgramLifecycle::measureFrameWhenKnown() {
  const QWindow* shown = window_.windowHandle();
  if (shown == nullptr || !window_.isVisible() || window_.isMinimized()) return;
  const QMargins frame = shown->frameMargins();
  // Margins of zero mean that no frame is known yet; taking them over would wipe out usable
  // values.
  if (frame.isNull()) return;
  ProgramValues& values = window_.values();
  values.RahmenBreite = frame.left() * kTwipsPerPixel;
  values.CaptionHoehe = std::max(0, frame.top() - frame.left()) * kTwipsPerPixel;
  // QWidget's height leaves out the frame, so the margins are added first: 31 + 8 + 600 pixels
  // give 639 * 15 = 9585 twips as outer height.
  values.KopfHoehe = (frame.top() + frame.bottom() + window_.height()) * kTwipsPerPixel - window_.ScaleHeight() -
                     2 * values.RahmenBreite;
}

// lowerBy is taken off the height in which the window is centred, so the window sits higher by
// half of it. With an area of 11520, a window of 9000 and lowerBy 600 the offset is 960 instead of
// 1260 twips.
void ProgramLifecycle::centreWindow(int lowerBy) {
  // A window taller or wider than the screen shrinks to it and never starts above its top.
  const QRect area = toTwips(screenAreaPixels());
  const int width = std::min(window_.WinWidth(), area.width());
  const int height = std::min(window_.WinHeight(), area.height());
  window_.MoveWindow(area.left() + std::max(0, (area.width() - width) / 2),
                     area.top() + std::max(0, (area.height() - lowerBy - height) / 2), width, height);
}

bool ProgramLifecycle::languageFilePresent() {
  const ProgramValues& values = window_.values();
  if (QFileInfo::exists(programPath(values.ProgrammPfad, "\\Data\\Language\\Standard.lng"))) {
    return true;
  }
  // In English for every user, since the texts have not been loaded at this point.
  window_.prompts().message(WindowPrompts::Icon::Critical, QStringLiteral("Language file failed"),
                            QStringLiteral("Please make sure that exist a Standard.lng file.\n"
                                           "Rename your Languagefile to Standard.lng\n"
                                           "or you can reinstall ") +
                                values.ProgrammName + QStringLiteral(" over Setup."));
  // Takes back what findProgramFolder stored, so that a folder without a language file does not
  // stay on record.
  Registry::WertLoeschen(HKEY_CURRENT_USER, kProgramValuesKey, QStringLiteral("Directory"));
  return false;
}

void ProgramLifecycle::setLabelCaptions() {
  applyInstrumentCaptions(window_, ProgramTemplateEnvironment(window_.values(), parts_.fix()));
}

// Picks a design only while no window height is stored, so a size the user already has is left
// alone. The ratio 1.4 divides wide screens from narrow ones: 1920 by 1080 gives 1.78, 1280 by
// 1024 gives 1.25.
void ProgramLifecycle::loadAutomaticDesign() {
  ProgramValues& values = window_.values();
  if (Registry::StringLesen(HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\GPSWindow"),
                            QStringLiteral("WinHeight"), QStringLiteral("<absent>")) !=
      QLatin1String("<absent>")) {
    return;
  }
  const QRect area = screenAreaPixels();
  // A height of 0 gives ratio 0 and thus the narrow design, without a division by zero.
  const double ratio = area.height() > 0 ? double(area.width()) / area.height() : 0;
  QString design;
  // The higher class is tested first, because it would also pass the test for 8 below.
  if (SystemAPI::OSKlasse() >= 10 && ratio > 1.4) {
    design = QStringLiteral("\\Design\\Windows10.kvd");  // no tablet mode here
  } else if (SystemAPI::OSKlasse() >= 8 && ratio > 1.4) {
    design = QStringLiteral("\\Design\\Windows8.kvd");
    // applyStartView looks at this tick later; with it set, the embedded mode is left and
    // MOber_Click(4) is called.
    window_.menus().setTicked(MenuArray::MEinst, 8, true);
  } else if (ratio > 1.4) {
    design = QStringLiteral("\\Design\\WideKorvian.kvd");
  } else {
    design = QStringLiteral("\\Design\\") + values.ProgrammName + QStringLiteral(".kvd");
  }
  const QString file = programPath(values.ProgrammPfad, design);
  if (QFileInfo::exists(file)) {
    runner_.run([&] {
      parts_.DesignLaden(file);
      INILaden(window_, parts_, file, 3);
    });
  }
  // Also runs when the design file is absent. Coming after the design, it centres the window with
  // the size it has by then.
  centreWindow(values.KopfHoehe);
}

// With entry 9 ticked, the controls are arranged before the window is shown for the first time;
// otherwise it is already visible while that happens.
void ProgramLifecycle::showWindow() {
  if (!window_.menus().ticked(MenuArray::MEinst, 9)) window_.show();
  rememberedInnerWidth_ = window_.ScaleWidth();
  parts_.OrdneControls();
  runner_.checkpoint(QStringLiteral(" / Code 8"));
  window_.show();
  // Stands between showing and measuring, as the window manager may add the frame only after
  // show() has returned.
  Pause(0, *window_.values().clock);
  measureWindow();  // the frame is known once the window manager shows the window
}

// Entry 8 and "/2Skin" both beat the embedded mode: each clears EmbeddedModus, so EmbView is not
// called. If both apply, MOber_Click(4) runs first and MOber_Click(7) after it.
void ProgramLifecycle::applyStartView(const CommandLine& commandLine) {
  ProgramValues& values = window_.values();
  MainMenus& menus = window_.menus();
  if (menus.ticked(MenuArray::MEinst, 8)) {
    values.EmbeddedModus = false;
    window_.SetzeCaption(values.ProgrammName);
    parts_.MOber_Click(4);
    Pause(0, *values.clock);
  }
  if (commandLine.has(QStringLiteral("/2Skin"))) {
    values.EmbeddedModus = false;
    window_.SetzeCaption(values.ProgrammName);
    parts_.MOber_Click(7);
  } else if (values.EmbeddedModus) {
    parts_.EmbView(true);
    menus.setTicked(MenuArray::MOber, 4, true);
  }
  Pause(0, *values.clock);
  if (menus.ticked(MenuArray::MEinst, 10)) {
    parts_.housekeepingTick();
    parts_.TouchscreenZeigen();
  }
  if (menus.ticked(MenuArray::MEinst, 11)) parts_.MPOI_Click(2);
  runner_.checkpoint(QStringLiteral(" / Code 9"));
}

// Each step has its own run call whose result is ignored, so a failed voice or timer step does not
// keep the later ones from running.
void ProgramLifecycle::runFinalSteps(const CommandLine& commandLine) {
  ProgramValues& values = window_.values();
  MainMenus& menus = window_.menus();
  // Read once, so the steps below agree even if one of them changes the tick.
  const bool minimized = menus.ticked(MenuArray::MEinst, 9);
  // Must precede the greeting step: firstStart reads SpracheAktiv and takes the voice from the
  // notice channel, and both are set here.
  runner_.run(QStringLiteral(" / Code 10"), [&] { createVoice(); });
  runner_.run([&] {
    // No stored date marks the first start.
    if (programValue(QStringLiteral("LastDate"), QStringLiteral("<absent>")) ==
        QLatin1String("<absent>")) {
      firstStart();
    } else {
      greet();
    }
  });
  runner_.run([&] {
    if (minimized) window_.showMinimized();
  });
  runner_.run([&] { parts_.loadTrafficMessages(); });
  runner_.run([&] {
    if (isSet(values.settings.EinstOptions, 211)) parts_.fix().Tageskm = 0;
  });
  runner_.checkpoint(QStringLiteral(" / Code 11 / SystemMode: ") +
                     QString::number(values.SystemMode));
  runner_.run([&] {
    if (services_.hook != nullptr) services_.hook->HookMain();
  });
  runner_.run([&] {
    // Started this late, the periodic work cannot begin before the view, the voice and the traffic
    // messages have had their turn.
    window_.timer(MainTimer::SplitterTimer).start(1000);
    window_.timer(MainTimer::WorkTimer).start(800);
    window_.timer(MainTimer::PlayerTimer).start(155);
  });
  runner_.run([&] {
    if (isSet(values.settings.EinstCheck, 250) || minimized) return;
    parts_.showSpeedCameraHint();
    values.DialogParameter = 0;
  });
  runner_.run([&] {
    if (isSet(values.settings.EinstCheck, 150) && !commandLine.has(QStringLiteral("/gps")) &&
        !minimized && (values.GPSPortNr > 0 || menus.ticked(MenuArray::MGPS, 8))) {
      parts_.StarteMenu();
    }
  });
  runner_.run([&] {
    // A "0" left here means that the last automatic connection did not come to its end. Removing
    // the tick makes the connection step below return at once, so a start that hung or crashed
    // there is not repeated.
    if (programValue(QStringLiteral("AutoGPS"), QStringLiteral("1")) == QLatin1String("0")) {
      menus.setTicked(MenuArray::MGPS, 8, false);
    }
  });
  runner_.run([&] {
    if (commandLine.has(QStringLiteral("/poi"))) parts_.MPOI_Click(3);
  });
  runner_.run([&] {
    if (!menus.ticked(MenuArray::MGPS, 8)) return;
    // Written before the click and replaced by "1" only after it. If the program dies inside
    // MGPS_Click, the "0" stays for the next start to find.
    writeProgramValue(QStringLiteral("AutoGPS"), QStringLiteral("0"));
    parts_.MGPS_Click(2);
    writeProgramValue(QStringLiteral("AutoGPS"), QStringLiteral("1"));
  });
  runner_.run(QStringLiteral(" / Code 12"), [&] { values.NaviStatus.NeueDaten = -1; });
  runner_.run([&] {
    // Shows at once what has gathered during the start; the timer then looks for more every
    // second.
    showDamagedFiles();
    QObject::connect(&damagedFilesTimer_, &QTimer::timeout, [this] { showDamagedFiles(); });
    damagedFilesTimer_.start(kDamagedFilesCheckMs);
  });
}

// An empty notice means there is nothing to report, which keeps the repeated timer calls silent.
void ProgramLifecycle::showDamagedFiles() {
  const QString notice = damagedFilesNotice(takeDamagedFiles(), window_.values().texts);
  if (!notice.isEmpty()) window_.Hinweis(notice, kDamagedFilesCategory, true, kNoticeSeconds);
}

// Speech counts as active only with both a voice and a notice channel to hold it. A failure is
// reported only to users who have one of the checks 222 to 228 on.
void ProgramLifecycle::createVoice() {
  ProgramValues& values = window_.values();
  VoiceCreation created = services_.createVoice ? services_.createVoice() : VoiceCreation{};
  if (created.voice != nullptr) {
    // The volume has to be set first, because the next step moves the voice into the channel and
    // leaves created.voice empty.
    created.voice->setVolume(100);
    if (services_.notices != nullptr) services_.notices->setSpeechVoice(std::move(created.voice));
    values.SpracheAktiv = services_.notices != nullptr;
    return;
  }
  values.SpracheAktiv = false;
  QList<bool>& checks = values.settings.EinstCheck;
  bool speechSettingOn = false;
  for (int number = 222; number <= 228; ++number) speechSettingOn |= isSet(checks, number);
  if (!speechSettingOn) return;
  const QString notice =
      created.notInstalled
          ? QStringLiteral("Error Speak-Output. Please install the package espeak-ng-data. "
                           "Your distribution's package manager offers it.")
          : QStringLiteral("Error Speak-Output.") + created.error + QStringLiteral(" (") +
                QString::number(created.errorNumber) + QStringLiteral(")");
  window_.Hinweis(notice, 0, true, kNoticeSeconds);
  // Switched off after the notice, since none of these settings can work without a voice.
  setChecks(checks, {222, 223, 224, 225, 226, 227, 228}, false);
}

void ProgramLifecycle::firstStart() {
  ProgramValues& values = window_.values();
  const bool german = values.texts.german();
  values.FahrzeitStart = toDateSerial(ProgramTemplateEnvironment(values, parts_.fix()).now());
  GpsFix& fix = parts_.fix();
  // Each coordinate is filled on its own, so a value that is already known survives.
  if (fix.Laenge == 0) fix.Laenge = kDefaultLongitude;
  if (fix.Breite == 0) fix.Breite = kDefaultLatitude;
  QList<bool>& checks = values.settings.EinstCheck;
  SpeechVoice* voice = services_.notices != nullptr ? services_.notices->speechVoice() : nullptr;
  if (values.SpracheAktiv && voice != nullptr) {
    // A voice is chosen only if its language fits that of the texts. German turns on 224 to 228,
    // English leaves 225 and 228 as they were; in other cases the checks stay untouched.
    if (german && hasVoiceOf(*voice, QStringLiteral("de"))) {
      voice->selectVoice(QStringLiteral("de"));
      setChecks(checks, {224, 225, 226, 227, 228}, true);
      services_.notices->Sprechen(QStringLiteral("Herzlich willkommen bei Korvian."), false);
    } else if (values.texts.SprachName == QLatin1String("english") &&
               hasVoiceOf(*voice, QStringLiteral("en"))) {
      voice->selectVoice(QStringLiteral("en"));
      setChecks(checks, {224, 226, 227}, true);
      services_.notices->Sprechen(QStringLiteral("Welcomly to Korvian."), false);
    }
  }
  // Check 227 is in both lists above, so its absence shows that no fitting voice was set up.
  if (!isSet(checks, 227)) {
    window_.Hinweis(german ? QStringLiteral("Sie können über den Link auf unserer Homepage eine "
                                            "deutsche Stimme erhalten.")
                           : QStringLiteral("Please select or install a speech voice in your "
                                            "language"),
                    0, true, kNoticeSeconds);
  }
  if (german && parts_.GDIBereit()) {
    // The pages show in front of the shown main window, which they belong to, while the
    // start-up goes on (hidden and shown again after them, the window would cover them).
    values.DialogParameter = 0;
    parts_.showWelcomePages();
  }
  const QString updateFile = programPath(values.ProgrammPfad, QStringLiteral("\\Update.ini"));
  // The connection is asked for only when the file is missing, so an existing Update.ini is never
  // fetched again here.
  if (!QFileInfo::exists(updateFile) && parts_.InternetVerbunden()) {
    parts_.fetchUpdateFile(updateFile);
  }
}

void ProgramLifecycle::greet() {
  ProgramValues& values = window_.values();
  // Set before the notice goes out, so the delay already holds when it arrives.
  if (services_.notices != nullptr) services_.notices->Sprache.setInterval(kGreetingSpeechDelayMs);
  const QDateTime now = ProgramTemplateEnvironment(values, parts_.fix()).now();
  // The hour selects the row of the text, and the placeholders get user name, long date and time.
  // At 10:07 that is row 0 with "10:07"; "nn" stands for minutes, as "mm" can mean the month.
  const QString greeting = spokenTemplate(
      values.texts.text(greetingIndex(now.time().hour()), kSpokenColumn), services_.userName,
      QLocale().toString(now.date(), QLocale::LongFormat), Format(now, QStringLiteral("hh:nn")));
  window_.Hinweis(greeting, kGreetingCategory, true, kNoticeSeconds);
}

// Builds the environment anew for each call, so the text sees the current values and position. The
// first two placeholders stay empty.
QString ProgramLifecycle::spokenTemplate(const QString& text, const QString& s3,
                                         const QString& s4, const QString& s5) const {
  const ProgramTemplateEnvironment environment(window_.values(), parts_.fix());
  return SystemAPI::TextVorlage(environment, text, {}, {}, s3, s4, s5);
}

// The return value is 0 in any case; the outcome is in TrackStatus: 0 if no object could be
// created, 1 if it is ready, 2 if it reports an error. Numbers other than 0 and 1 do nothing.
int ProgramLifecycle::InitDLLs(int DLLNr) {
  if (DLLNr != 0 && DLLNr != 1) return 0;
  ProgramValues& values = window_.values();
  const auto failed = [&] {
    programDebugLog().checkpoint(runner_.lastError(),
                                 QStringLiteral(" / Fehler-DLL:") + QString::number(DLLNr));
    // Cleared after logging, so the next step does not report this error as its own.
    runner_.clearError();
  };
  if (!runner_.run([&] {
        values.TrackStatus = 0;
        // The shared pointer is cleared before reset() frees the old object. Should the creation
        // fail, status 0 and a null pointer remain.
        values.TrackObjekt = nullptr;
        track_.reset();
        track_ = std::make_unique<TrackPoint>(*values.clock);
        values.TrackObjekt = track_.get();
        track_->setAktDir(values.ProgrammPfad);
        values.TrackStatus = track_->LastError().isEmpty() ? 1 : 2;
      })) {
    failed();
  }
  if (!runner_.run([&] {
        if (track_ == nullptr || !track_->LastError().isEmpty()) return;
        const QDateTime now = values.clock->now();
        // Compacts on Sundays only, and only while the stored date is not today's. Once today's
        // date is stored, further starts on that Sunday skip it.
        if (now.date().dayOfWeek() == Qt::Sunday &&
            programValue(QStringLiteral("LastDate")) != Format(now, QStringLiteral("Short Date"))) {
          track_->DBCompact();
        }
      })) {
    failed();
  }
  if (values.TrackStatus != 1) {
    // Statuses 0 and 2 both end here. The hint is appended, so the text already in the label is
    // kept.
    if (WindowControl* label = window_.control(QStringLiteral("GPS_Daten"))) {
      label->setText(label->text() + QStringLiteral("\rTracking-Error. Please run Setup again!"));
    }
  }
  if (values.DebugModus) {
    programDebugLog().checkpoint(
        runner_.lastError(), QStringLiteral(" / End Start Trailkeep-DLL (") +
                                 (track_ != nullptr ? track_->LastError() : QString()) + u')');
  }
  return 0;
}

}  // namespace korvian
