#pragma once

// An X display of its own for one test program: an Xvfb server with the openbox window
// manager, started as the test's children and stopped with the object. The test's application
// reaches it through Qt's xcb platform (see x11Application).

#include "common/testing/application_end.h"
#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QInputDevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

namespace korvian::testing {

class PrivateXDisplay {
 public:
  static constexpr QSize kDefaultScreen{1024, 768};

  explicit PrivateXDisplay(QSize screen = kDefaultScreen) : screen_(screen) {
    // Servers that start at the same moment can pick the same display, and the loser ends: try
    // again with a new server. A server that is only slow is waited for.
    for (int attempt = 0; attempt < kAttempts && !ready_; ++attempt) {
      if (attempt > 0) stop();
      ready_ = start();
      if (!ready_ && !ended(server_)) break;
    }
  }
  ~PrivateXDisplay() { stop(); }
  PrivateXDisplay(const PrivateXDisplay&) = delete;
  PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

  // True once the server and the window manager answer.
  bool ready() const { return ready_; }
  // Why it is not ready.
  const QString& error() const { return error_; }
  const QString& name() const { return name_; }
  // The environment of programs on this display.
  const QProcessEnvironment& environment() const { return environment_; }

  // Marks the display unusable, with the reason.
  void fail(const QString& reason) {
    ready_ = false;
    error_ = reason;
  }

  // Runs an X tool on this display and returns what it printed.
  QByteArray run(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(environment_);
    tool.start(program, arguments);
    if (!tool.waitForFinished(eventWaitMs())) {
      tool.kill();
      tool.waitForFinished();
    }
    return tool.readAllStandardOutput();
  }

 private:
  static constexpr int kAttempts = 3;
  // How often the wait for the window manager looks whether a process it needs has ended.
  static constexpr int kLookMs = 100;

  bool start() {
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server picks a free display and prints its number once it takes
    // connections.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen_.width()).arg(screen_.height()),
                   QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    if (!server_.waitForStarted(eventWaitMs()) || !waitForLine(server_, eventWaitMs())) {
      error_ = QStringLiteral("Xvfb: ") + QString::fromLocal8Bit(server_.readAllStandardError());
      return false;
    }
    name_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment_ = environment;
    windowManager_.setProcessEnvironment(environment);
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (awaitSupportingWindow()) return true;
    error_ = QStringLiteral("no window manager on %1: %2")
                 .arg(name_, QString::fromLocal8Bit(windowManager_.readAllStandardError()));
    return false;
  }

  // Waits until the window manager names its supporting window on the root window: a spy on
  // the root's properties prints them, then each change as it comes.
  bool awaitSupportingWindow() {
    QProcess spy;
    spy.setProcessEnvironment(environment_);
    spy.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy")});
    // The spy ends with the server; whether the window manager ended is looked at in between.
    const QDeadlineTimer deadline(eventWaitMs());
    bool named = false;
    while (!named && !deadline.hasExpired() && !ended(windowManager_) && spy.state() != QProcess::NotRunning) {
      spy.waitForReadyRead(kLookMs);
      while (!named && spy.canReadLine()) {
        named = spy.readLine().startsWith("_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x");
      }
    }
    stopProcess(spy, ceilingMs(5000));
    return named;
  }

  // Whether the process has ended, looked at now: without an event loop its state stays as last
  // seen.
  static bool ended(QProcess& process) {
    process.waitForFinished(0);
    return process.state() == QProcess::NotRunning;
  }

  void stop() {
    stopProcess(windowManager_, ceilingMs(5000));
    stopProcess(server_, ceilingMs(5000));
  }

  QSize screen_;
  QTemporaryDir home_;
  QProcess server_;
  QProcess windowManager_;
  QString name_;
  QProcessEnvironment environment_;
  QString error_;
  bool ready_ = false;
};

// The test program's display and its widget application on Qt's xcb platform, made on first
// use (with the screen size of that use) and kept until the program ends.
inline PrivateXDisplay& privateXDisplay(QSize screen = PrivateXDisplay::kDefaultScreen) {
  static PrivateXDisplay display(screen);
  return display;
}

// Waits until the window manager takes windows in: one mapped in its first moments can stay
// unmanaged and never shown. A probe window is shown again until it is framed; false when it
// never is.
inline bool awaitWindowManager() {
  constexpr int kShowAgainMs = 2000;
  QWidget probe;
  probe.resize(10, 10);
  const auto framed = [&probe] { return probe.windowHandle() != nullptr && probe.windowHandle()->isExposed(); };
  const QDeadlineTimer ceiling(eventWaitMs());
  while (!ceiling.hasExpired()) {
    probe.show();
    const QDeadlineTimer again(kShowAgainMs);
    while (!framed() && !again.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool shown = framed();
    probe.hide();
    if (shown) return true;
  }
  return false;
}

// The widget application on the private display. Where the display did not come up it is made
// on the offscreen platform instead, so that the test's assertion on privateXDisplay().ready()
// reports why (Qt's xcb platform would end the program without a display).
inline QApplication& x11Application(QSize screen = PrivateXDisplay::kDefaultScreen) {
  PrivateXDisplay& display = privateXDisplay(screen);
  // As in widgetApplication: Qt's device list must outlive the application.
  static const bool deviceListFirst = (QInputDevice::devices(), true);
  Q_UNUSED(deviceListFirst);
  static int argc = 1;
  static char name[] = "korvian_x11_test";
  static char* argv[] = {name, nullptr};
  static QApplication& application = [&display]() -> QApplication& {
    if (display.ready()) {
      qputenv("DISPLAY", display.name().toLocal8Bit());
      qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication& made = endAfterTheLastTest(new QApplication(argc, argv));
    if (display.ready() && !awaitWindowManager()) {
      display.fail(QStringLiteral("the window manager on %1 frames no window").arg(display.name()));
    }
    return made;
  }();
  return application;
}

}  // namespace korvian::testing
