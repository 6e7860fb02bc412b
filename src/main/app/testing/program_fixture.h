#pragma once

// The running program for program-level tests: the real program object with all its parts,
// timers and main window (offscreen), started like main() starts it, on a private session bus
// whose servers start by activation from the build, in a temporary home whose program folder
// is seeded from data/. The test drives it as a user: the real menus, keys and timers.

#include "common/testing/event_wait.h"
#include "common/testing/widget_application.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/wiring/korvian_program.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_catalogue.h"
#include "main/shell/settings/settings_store.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/serial/port_table.h"
#include "platform/settings/registry.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvian::testing {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    // The program's folder, its store and the session bus it finds on its own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
    widgetApplication();
    // A connection of its own to this test's bus: the process's default session bus stays on
    // the bus of the first test that used it, which ends with that test.
    program_ = std::make_unique<KorvianProgram>(
        bus_.connect(QStringLiteral("korvian-program")),
        QDBusConnection::connectToBus(QStringLiteral("unix:path=") + home_.filePath(QStringLiteral("no-system-bus")),
                                      QStringLiteral("korvian-no-system-bus")),
        QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR), displayGamma());
    beforeStart();
    ASSERT_TRUE(program_->start({})) << "the program ended during its start";
    // The start-up's own windows (welcome pages, speed-camera notice) go away first.
    closeOtherWindows();
  }

  void TearDown() override {
    if (!program_) return;
    // A box the end shows after a failed row must not hold the test.
    const ModalBoxGuard boxes;
    closeOtherWindows();
    program_->endBySignal();
    program_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Runs before the program starts (the store is already the test's own).
  virtual void beforeStart() {}
  // The display's gamma layer the program gets: the one it makes itself (none offscreen).
  virtual std::unique_ptr<DisplayGamma> displayGamma() { return programDisplayGamma(); }

  // Before the start: ports COM1..16 lead nowhere, so no real device is touched.
  void portsLeadNowhere() {
    for (int port = 1; port < ComPortTabelle::kErsterVirtuellerPort; ++port) {
      Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey,
                                QStringLiteral("COM%1").arg(port), programFolder() + QStringLiteral("/missing"));
    }
  }

  // Before the start: a setting as the settings dialog stores it ("1"/"0" for checks and options).
  static void storeSetting(SettingsArray array, int number, const QString& text) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramKey + u'\\' + registrySubkey(array),
                              QString::number(number), text);
  }

 public:
  KorvianProgram& program() { return *program_; }
  GPSWindow& window() { return program_->window(); }
  ProgramValues& values() { return program_->window().values(); }
  QString programFolder() const { return home_.filePath(QStringLiteral("data/Korvian")); }
  dbus::testing::PrivateSessionBus& bus() { return bus_; }

  // Chooses a menu item as the user does: through its action in the real menus.
  void choose(MenuArray array, int index) {
    QAction* item = window().menus().item(array, index);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }

  // A key pressed on the main window.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&window(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&window(), &up);
  }

  // The title of the window `action` opens: a modal dialog is read and closed while `action`
  // still runs, a new window of its own is read and closed afterwards. Empty when none opened:
  // callers expect a window, so the wait for one has the suite's ceiling for a window shown.
  QString windowOpenedBy(const std::function<void()>& action) {
    const QWidgetList before = visibleOthers();
    QString modalTitle;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || before.contains(modal)) return;
      modalTitle = modal->windowTitle();
      modal->close();
    });
    watcher.start();
    action();
    watcher.stop();
    if (!modalTitle.isEmpty()) return modalTitle;
    QString title;
    waitUntil([&] {
      for (QWidget* shown : visibleOthers()) {
        if (before.contains(shown)) continue;
        title = shown->windowTitle();
        shown->close();
        return true;
      }
      return false;
    });
    return title;
  }

  // Every shown top-level window but the main window is closed.
  // Also the windows that follow a closed one: the speed-camera notice comes once the welcome
  // pages are gone.
  void closeOtherWindows() {
    constexpr int kFollowingWindows = 3;
    for (int round = 0; round < kFollowingWindows && !visibleOthers().empty(); ++round) {
      for (QWidget* shown : visibleOthers()) shown->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  }

 private:
  QWidgetList visibleOthers() {
    QWidgetList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != &window() && top->isVisible() && top->isWindow()) shown.append(top);
    }
    return shown;
  }

  QTemporaryDir home_;
  Registry::ScopedStoreFolder store_{home_.filePath(QStringLiteral("config/Korvian"))};
  dbus::testing::PrivateSessionBus bus_;
  std::unique_ptr<KorvianProgram> program_;
};

}  // namespace korvian::testing
