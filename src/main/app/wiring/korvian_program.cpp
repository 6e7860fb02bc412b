#include "main/app/wiring/korvian_program.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "common/run/user_input_pause.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/notices/window_in_use.h"
#include "platform/machine/user_names.h"
#include "platform/sound/espeak_voice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QScopedValueRollback>
#include <QSessionManager>

#include <utility>

namespace korvian {
namespace {

constexpr int kStartBoxCheckMs = 50;

VoiceCreation createEspeakVoice() {
  VoiceCreation created;
  created.voice = EspeakVoice::create(QString(), &created.error);
  created.notInstalled = created.voice == nullptr;
  return created;
}

}  // namespace

KorvianProgram::KorvianProgram(QDBusConnection sessionBus, QDBusConnection systemBus, QString templateFolder,
                               std::unique_ptr<DisplayGamma> gamma)
    : sessionBus_(std::move(sessionBus)),
      instance_(sessionBus_.connection()),
      clockSetter_(systemBus),
      clockShift_(systemClock(), clockSetter_),
      noticeView_(window_),
      notices_(noticeView_, window_.values().settings, window_.values().texts, clockShift_, sound_),
      volume_(mixer_, [](int ms) { Pause(ms); }),
      parts_(window_, &instance_, clockShift_, sound_, sessionBus_, std::move(gamma)),
      players_(window_, parts_.gps(), notices_, volume_, parts_.windowServices(), sessionBus_.connection()),
      templates_(window_.values(), parts_.fix()),
      settingsWindow_(window_, parts_, templates_),
      systemCheck_(window_, parts_.gps(), mixer_, templates_),
      demoscreens_(window_, parts_.windowServices(), parts_.fix(), templates_),
      menuParts_(window_, parts_.gps(), notices_, parts_.kartenfenster(), parts_.internet(), parts_.trafficWindow(),
                 templates_, settingsWindow_, systemCheck_, parts_.windowServices(), demoscreens_,
                 parts_.naviWindow()),
      splitterSetup_(menuParts_.loopSplitter()),
      menus_(window_, menuParts_, templates_, parts_.fix(), splitterSetup_),
      keys_(window_, menuParts_, templates_, programDebugLog()),
      keyFilter_(window_, keys_),
      powerEvents_(window_, parts_, &notices_),
      sleepHook_(std::move(systemBus), powerEvents_),
      lifecycle_(window_, parts_,
                 StartServices{&instance_, &notices_, &sleepHook_, createEspeakVoice,
                               std::move(templateFolder),
                               greetingUserName(userLoginName(), userFullName())}) {
  connect(&sessionBus_, &dbus::ProgramBus::replaced, this, &KorvianProgram::busReplaced);
  window_.values().clockShift = &clockShift_;
  qApp->installEventFilter(&screenFitter_);
  parts_.setSoundVolume(&volume_);
  parts_.setPlayers(&players_);
  menuParts_.setPlayers(&players_.control());
  menuParts_.setPoi(&parts_.poi());
  menuParts_.setPoiWarnung(&parts_.poiWarnung());
  menuParts_.setHousekeeping(&parts_.housekeeping());
  parts_.setSystemCheck(&systemCheck_);
  window_.setNoticeSink(&notices_);
  window_.installEventFilter(this);
  parts_.connectGpsMenus();
  parts_.gps().setNotices(&notices_);
  parts_.gps().setClockSetter(&clockSetter_);
  parts_.setMenus(&menus_);
  noticeView_.setZeichnen([this] { parts_.drawGdiParts(); });
  menuParts_.setZeichnen([this] { parts_.drawGdiParts(); });
  parts_.trafficWindow().tastendruck = [this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); };
  window_.setTrafficCaptionReload([this] { parts_.trafficWindow().beschriftungNeu(); });
  parts_.mapWindowParts().tastendruck = [this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); };
  parts_.naviWindow().tastendruck = [this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); };
  parts_.poiWarnung().tastendruck = [this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); };
  parts_.mapWindowParts().einstellungen = [this](int seite) { menuParts_.OpenEinstellungen(seite); };
  parts_.setDemoscreens(&demoscreens_);
  parts_.windowServices().setKeyHandler([this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); });
  parts_.windowServices().setTrayHandler(
      [this](int button, int shift, int x, int y) { menus_.TrayBild_MouseMove(button, shift, x, y); });
  menus_.connect([this] { endByMenu(); });
  parts_.setOrderlyEnd([this] { menus_.Menu_Click(16); });
  DesignEditingParts& editing = parts_.designEditing();
  editing.keyDown = [this](int keyCode, int shift) { keys_.Form_KeyDown(keyCode, shift); };
  editing.openSettings = [this] { settingsWindow_.OpenEinstellungen(0); };
  editing.applySettings = [this] { settingsWindow_.EinstUmsetzen(); };
  connect(&instance_, &SingleInstance::activated, this, [this] {
    if (window_.values().DebugModus) SystemAPI::DebugAusgabe(QString(), QStringLiteral("Activate"));
    if (window_.isMinimized()) window_.showNormal();
    window_.show();
    window_.raise();
    window_.activateWindow();
  });
  connect(&signals_, &TerminationSignals::received, this, &KorvianProgram::endBySignal);
  startBoxCloser_.setInterval(kStartBoxCheckMs);
  connect(&startBoxCloser_, &QTimer::timeout, this, &KorvianProgram::declineStartBox);
  longWorkWatch_.setInterval(kStartBoxCheckMs);
  connect(&longWorkWatch_, &QTimer::timeout, this, &KorvianProgram::endOnceLongWorkStopped);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &KorvianProgram::commitData);
  // While guidance runs and none of the program's windows is active, boxes open over the map window.
  setLeadingWindow([this]() -> QWidget* {
    return window_.values().NaviStatus.Fuehrung != 0 ? parts_.kartenfenster().fenster() : nullptr;
  });
}

KorvianProgram::~KorvianProgram() {
  // The end asked was this program's: work of the process after it runs.
  UserInputPause::setEndPending(false);
  setLeadingWindow({});
  qApp->removeEventFilter(&screenFitter_);
  window_.removeEventFilter(this);
}

int KorvianProgram::run(const QStringList& arguments) {
  if (!start(arguments)) return 0;
  const QScopedValueRollback running(running_, true);
  return QApplication::exec();
}

bool KorvianProgram::start(const QStringList& arguments) {
  loading_ = true;
  const ProgramLifecycle::Outcome started = lifecycle_.Load(CommandLine(arguments));
  loading_ = false;
  startBoxCloser_.stop();
  if (started == ProgramLifecycle::Outcome::Ended) return false;
  if (instance_.ownsProgramName()) parts_.naviLink().anmelden(sessionBus_.connection());
  if (endRequested_) {
    lifecycle_.Beenden(true);
    lifecycle_.Unload();
    return false;
  }
  return true;
}

bool KorvianProgram::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close) {
    if (lifecycle_.ended()) return false;
    event->ignore();
    if (lifecycle_.QueryUnload(0)) finish();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void KorvianProgram::endBySignal() {
  if (loading_) {
    endRequested_ = true;
    // The start-up lets events run, and a tap may have started long work meanwhile: it stops at
    // its next pump, and the start-up then ends the program.
    UserInputPause::setEndPending(true);
    declineStartBox();
    startBoxCloser_.start();
    return;
  }
  if (lifecycle_.ended() || afterLongWork([this] { endBySignal(); }, true)) return;
  lifecycle_.Beenden(true);
  finish();
}

void KorvianProgram::endByMenu() {
  if (lifecycle_.ended() || afterLongWork([this] { endByMenu(); }, false)) return;
  if (lifecycle_.Beenden() == ProgramLifecycle::Outcome::Ended) finish();
}

bool KorvianProgram::afterLongWork(std::function<void()> end, bool confirmed) {
  if (!UserInputPause::running()) return false;
  // An end that asks nothing replaces one that would ask.
  if (!pendingEnd_ || (confirmed && !pendingConfirmed_)) {
    pendingEnd_ = std::move(end);
    pendingConfirmed_ = confirmed;
    UserInputPause::setEndPending(true);
    longWorkWatch_.start();
  }
  return true;
}

// The long work's own frames are gone once no pause runs; a box it showed on its way out is
// declined, so that the end is not held by a box nobody answers.
void KorvianProgram::endOnceLongWorkStopped() {
  if (UserInputPause::running()) return;
  if (QApplication::activeModalWidget() != nullptr) {
    declineStartBox();
    return;
  }
  longWorkWatch_.stop();
  UserInputPause::setEndPending(false);
  std::exchange(pendingEnd_, {})();
}

// What the program had on the closed connection goes on the new one; the map window's server
// objects go with the closed one (map_window_parts.h).
void KorvianProgram::busReplaced(const QDBusConnection& bus) {
  instance_.moveTo(bus);
  parts_.naviLink().umziehen(bus);
  players_.busGewechselt(bus);
}

void KorvianProgram::declineStartBox() {
  QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr) return;
  if (auto* dialog = qobject_cast<QDialog*>(box)) {
    dialog->reject();
  } else {
    box->close();
  }
}

void KorvianProgram::commitData(QSessionManager& manager) {
  if (lifecycle_.ended() || !manager.allowsInteraction()) return;
  // The session goes on ending; the question comes once the long work has stopped.
  if (afterLongWork([this] {
        if (!lifecycle_.ended() && lifecycle_.QueryUnload(2)) finish();
      }, false)) {
    manager.release();
    return;
  }
  if (lifecycle_.QueryUnload(2)) {
    manager.release();
    finish();
  } else {
    manager.cancel();
  }
}

void KorvianProgram::finish() {
  // Long work that a handler further up the stack starts after the end (a file chosen in a
  // dialog that the end closed) stops at its first pump.
  UserInputPause::setEndPending(true);
  lifecycle_.Unload();
  window_.close();
  // Leaves run()'s loop only. Outside it, exit() would make every later event loop of the
  // process (a dialog's, a box's) return at once.
  if (running_) QApplication::exit(0);
}

}  // namespace korvian
