#pragma once

// The program on a car-PC screen (800x480, 1024x600): a private X display with a window manager,
// one for all rows of the test program, set to the row's screen size; the real program object
// started in the test's own home (as often as a row needs), the windows it shows and screenshots
// of the whole screen below the build folder (screenshots/<folder>/<size>/).

#include "common/testing/event_wait.h"
#include "common/testing/test_program_end.h"
#include "main/app/wiring/korvian_program.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/settings/settings_store.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/serial/port_table.h"
#include "platform/settings/registry.h"
#include "platform/testing/private_x_display.h"
#include "platform/testing/x_screen_size.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QList>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace korvian::testing {

inline QString describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The frame as the window system has it now (the widget's own frame geometry follows only when
// the window moves or resizes).
inline QRect frameOf(const QWidget& window) {
  return window.windowHandle() != nullptr ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

inline std::set<QWidget*> visibleWindows() {
  std::set<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) shown.insert(widget);
  }
  return shown;
}

// The client windows as the window manager stacks them, bottom first.
inline QStringList stackingOrder() {
  const QString line = QString::fromLatin1(
      privateXDisplay().run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
  QStringList ids = line.section(u'#', 1).split(u',', Qt::SkipEmptyParts);
  for (QString& id : ids) id = QString::number(id.trimmed().toULongLong(nullptr, 16));
  return ids;
}

inline qsizetype stackingPlace(const QWidget& window) {
  return stackingOrder().indexOf(QString::number(window.winId()));
}

// The first visible window of the type, or null.
template <class Window>
Window* visibleWindowOf() {
  for (QWidget* shown : visibleWindows()) {
    if (auto* found = dynamic_cast<Window*>(shown)) return found;
  }
  return nullptr;
}

// The item "Weitere Einstellungen..." of the settings menu.
inline constexpr int kMoreSettingsItem = 20;

// One display serves every row of the test program, at the largest car-PC screen; each row sets
// its own screen size on it.
inline constexpr QSize kLargestCarPcScreen{1024, 600};

inline XScreenSize& carPcScreenSize() {
  static std::unique_ptr<XScreenSize> sizes = [] {
    atTestProgramEnd([] { sizes.reset(); });
    return std::make_unique<XScreenSize>(privateXDisplay().name());
  }();
  return *sizes;
}

// The numbers of a root window property as xprop prints them ("NAME(CARDINAL) = 0, 0, 800, 480").
inline QList<int> rootNumbers(const QString& property) {
  const QString line = QString::fromLatin1(privateXDisplay().run(QStringLiteral("xprop"), {QStringLiteral("-root"), property}));
  QList<int> numbers;
  for (const QString& number : line.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) numbers.append(number.trimmed().toInt());
  return numbers;
}

// Waits until the window manager and the application have taken the screen size: the window
// manager's desktop has it, and the application's screen has it with the window manager's work
// area.
inline bool screenTaken(QSize size) {
  return waitUntil([size] {
    const QList<int> desktop = rootNumbers(QStringLiteral("_NET_DESKTOP_GEOMETRY"));
    const QList<int> area = rootNumbers(QStringLiteral("_NET_WORKAREA"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    return desktop == QList<int>{size.width(), size.height()} && area.size() >= 4 && screen->geometry().size() == size &&
           screen->availableGeometry() == QRect(area[0], area[1], area[2], area[3]);
  });
}

inline std::string sizeName(const ::testing::TestParamInfo<QSize>& info) {
  return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

// The running test's name without its screen size, for a folder of its screenshots.
inline QString rowName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test != nullptr ? QString::fromUtf8(test->name()).section(u'/', 0, 0) : QString();
}

class SmallScreenProgram : public ::testing::TestWithParam<QSize> {
 protected:
  static constexpr int kSettleMs = 300;  // a window whose frame stays put this long is placed

  // The screenshots go to screenshots/<shotsFolder>/<size>/.
  explicit SmallScreenProgram(QString shotsFolder) : shotsFolder_(std::move(shotsFolder)) {}

  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    // The bus first: the application already connects to the session bus, which a parallel
    // test under the same outer bus would share, and each would take the other for a running
    // instance of the program.
    bus_ = std::make_unique<dbus::testing::PrivateSessionBus>();
    ASSERT_TRUE(bus_->isRunning()) << bus_->error().toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
    // The display's own reason, before an application on it is made.
    ASSERT_TRUE(privateXDisplay(kLargestCarPcScreen).ready()) << privateXDisplay().error().toStdString();
    ASSERT_TRUE(carPcScreenSize().set(GetParam())) << carPcScreenSize().error().toStdString();
    x11Application(kLargestCarPcScreen);
    ASSERT_TRUE(privateXDisplay().ready()) << privateXDisplay().error().toStdString();
    ASSERT_TRUE(screenTaken(GetParam())) << "the window manager or the application keeps the screen of "
                                         << describe(QGuiApplication::primaryScreen()->geometry()).toStdString();
    screen_ = QGuiApplication::primaryScreen()->availableGeometry();
    shots_ = QStringLiteral(KORVIAN_BUILD_DIR "/screenshots/%1/%2x%3")
                 .arg(shotsFolder_)
                 .arg(GetParam().width())
                 .arg(GetParam().height());
    QDir(shots_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(shots_));
    // Ports COM1..16 lead nowhere, so no real device is touched.
    for (int port = 1; port < ComPortTabelle::kErsterVirtuellerPort; ++port) {
      Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                                QStringLiteral("COM%1").arg(port), home_.filePath(QStringLiteral("missing")));
    }
  }

  // Waits until the window is shown by the window manager and its frame holds still.
  static bool placed(QWidget& window) {
    QRect last;
    QDeadlineTimer still(kSettleMs);
    return waitUntil([&] {
      if (!window.isVisible() || window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return false;
      const QRect now = frameOf(window);
      if (now != last) {
        last = now;
        still.setRemainingTime(kSettleMs);
      }
      return still.hasExpired();
    });
  }

  // The window of that class once one is shown and placed; null when none comes.
  template <class Window>
  static Window* opened() {
    Window* shown = nullptr;
    if (!waitUntil([&] { return (shown = visibleWindowOf<Window>()) != nullptr; })) return nullptr;
    return placed(*shown) ? shown : nullptr;
  }

  // The whole screen as the user sees it (the windows in the window manager's order), saved
  // under the row's screenshot folder.
  void shootScreen(const QString& name) const { QGuiApplication::primaryScreen()->grabWindow(0).save(shotFile(name)); }

  // One window as it draws itself now (a page just switched to, before the screen shows it).
  void shootWindow(QWidget& window, const QString& name) const { window.grab().save(shotFile(name)); }

  // Starts the program in the test's home, runs `during` and ends it as SIGTERM does.
  void runProgram(const std::function<void(GPSWindow&)>& during) {
    // A connection of its own to this row's bus: the process's default session bus stays on the
    // bus of the first row that used it, which ends with that row.
    KorvianProgram program(bus_->connect(QStringLiteral("korvian-program")),
                           QDBusConnection::connectToBus(QStringLiteral("unix:path=") + home_.filePath("no-system-bus"),
                                                         QStringLiteral("korvian-no-system-bus")),
                           QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR));
    ASSERT_TRUE(program.start({})) << "the program ended during its start";
    during(program.window());
    for (QWidget* window : visibleWindows()) {
      if (window != &program.window()) window->close();
    }
    program.endBySignal();
  }

  // Starts the program and runs `during` with only its main window left open, once placed.
  void runOnMainWindow(const std::function<void(GPSWindow&)>& during) {
    runProgram([&](GPSWindow& window) {
      ASSERT_TRUE(placed(window));
      for (QWidget* shown : visibleWindows()) {
        if (shown != &window) shown->close();
      }
      during(window);
    });
  }

  // A setting as the settings dialog stores it, before a start.
  static void storeSetting(SettingsArray array, int number, const QString& text) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramKey + u'\\' + registrySubkey(array),
                              QString::number(number), text);
  }

  // Before a start: the receiver on `com` at 4800 baud, found without a port search.
  static void receiverOn(int com) {
    storeSetting(SettingsArray::Check, 200, QStringLiteral("0"));
    storeSetting(SettingsArray::Werte, 210, QString::number(com));
    storeSetting(SettingsArray::Werte, 211, QStringLiteral("4800,n,8,1"));
  }

  // Before a start: the speed-camera notice of every start was read ("Blitzerhinweis gelesen").
  static void speedCameraHintRead() {
    constexpr int kSpeedCameraHintRead = 250;
    storeSetting(SettingsArray::Check, kSpeedCameraHintRead, QStringLiteral("1"));
  }

  static void pressKey(QWidget& window, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &up);
  }

  QString shotFile(const QString& name) const {
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return QDir(shots_).filePath(file + QStringLiteral(".png"));
  }

  QTemporaryDir home_;
  Registry::ScopedStoreFolder store_{home_.filePath(QStringLiteral("config/Korvian"))};
  std::unique_ptr<dbus::testing::PrivateSessionBus> bus_;
  QRect screen_;
  QString shots_;

 private:
  QString shotsFolder_;
};

}  // namespace korvian::testing
