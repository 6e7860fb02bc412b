/*
 * Exercises the assembled WindowServices on plain widgets, with a fake window layer that records
 * activations and key inputs, and once with the real X11 layer where no display exists. Each test
 * builds the services itself, because they copy the targets when constructed. Changes to the
 * program values still reach them, since the targets hold only a pointer to those. Key forwarding
 * is tested on its own, without the services.
 */
#include "main/shell/window_services/window_services.h"

#include "common/testing/widget_application.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/key_forwarder.h"
#include "platform/display/x11_window_system.h"
#include "platform/testing/fake_window_system.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace korvian {
namespace {

class WindowServicesTest : public ::testing::Test {
 protected:
  WindowServicesTest() {
    takeDialogDefaults(values_.settings);
    targets_.values = &values_;
    targets_.mainWindow = &main_;
    targets_.trafficWindow = &traffic_;
    targets_.pointerTimer = &pointerTimer_;
    // Records each load or unload with its start mode, so the order of calls can be compared too.
    targets_.touchBar = [this](bool load, int mode) { touchBar_.emplace_back(load, mode); };
  }

  // Declared first because widgets can be created only once the application object exists.
  QApplication& application_ = testing::widgetApplication();
  testing::FakeWindowSystem display_;
  ProgramValues values_;
  WindowServiceTargets targets_;
  QWidget main_;
  QWidget traffic_;
  QTimer pointerTimer_;
  std::vector<std::pair<bool, int>> touchBar_;
};

TEST_F(WindowServicesTest, BringsTheRememberedWindowToTheFront) {
  WindowServices services(display_, targets_);
  // No window is remembered yet, so nothing may be activated.
  services.foreground.NaviVordergrund(0);
  EXPECT_TRUE(display_.activated.empty());
  services.foreground.VordergrundFenster = 0x600003;
  services.foreground.NaviVordergrund(0);
  EXPECT_EQ(display_.activated, (std::vector<WindowHandle>{0x600003}));
  EXPECT_TRUE(display_.inputs.empty());
}

TEST_F(WindowServicesTest, KindTwoIsReachedByAltTab) {
  WindowServices services(display_, targets_);
  values_.NaviTyp = 2;
  services.foreground.VordergrundFenster = 0x600003;
  services.foreground.NaviVordergrund(0);
  // Kind 2 is reached by keys although a window is remembered; activated stays empty to the end of
  // the test.
  EXPECT_EQ(display_.inputs.size(), 4u);  // Alt, Tab down and up, Alt
  display_.inputs.clear();
  traffic_.show();
  services.foreground.NaviVordergrund(2);
  // Alt down and up make 2, and three Tabs down and up make 6.
  EXPECT_EQ(display_.inputs.size(), 8u);  // three times Tab
  EXPECT_TRUE(display_.activated.empty());
}

TEST_F(WindowServicesTest, PointerAndTouchBar) {
  WindowServices services(display_, targets_);
  main_.setCursor(Qt::BlankCursor);
  pointerTimer_.start(100000);
  services.MauszeigerZeigen();
  EXPECT_EQ(main_.cursor().shape(), Qt::ArrowCursor);
  // Showing a blank pointer stops the timer, and with check 251 off nothing starts it again.
  EXPECT_FALSE(pointerTimer_.isActive());
  values_.settings.EinstCheck[251] = true;
  // The pointer is already visible, so this call does no more than start the timer.
  services.MauszeigerZeigen();
  EXPECT_TRUE(pointerTimer_.isActive());

  services.TouchscreenZeigen(true);
  // The main window was never shown, and loading the bar must leave it that way; unloading brings
  // it up.
  EXPECT_TRUE(main_.isHidden());
  services.TouchscreenZeigen(false);
  EXPECT_FALSE(main_.isHidden());
  EXPECT_EQ(touchBar_, (std::vector<std::pair<bool, int>>{{true, 3}, {false, 0}}));
}

TEST_F(WindowServicesTest, MonitorOfTheMainWindow) {
  // The test supplies its own screen list, so the result does not depend on the real screens.
  WindowServices services(display_, targets_, [] {
    return std::vector<ScreenArea>{{QRect(0, 0, 800, 600), QRect(0, 0, 800, 560)}};
  });
  main_.setGeometry(100, 100, 200, 100);
  // The whole screen counts, not its working area of 560 lines: 800 and 600 pixels times 15 twips
  // are 12000 and 9000.
  EXPECT_EQ(services.BildschirmBereich(), QRect(0, 0, 12000, 9000));
  main_.move(900, 100);
  EXPECT_EQ(services.BildschirmBereich(), QRect(0, 0, 12000, 9000)) << "the nearest monitor";
  // This height is read from Qt's own screen and not from the supplied list, so just its lower
  // bound is known.
  EXPECT_GE(services.TaskleisteHoehe(), 0);
}

TEST_F(WindowServicesTest, NoTrayOffscreenAndTheTipIsTheCaptionCut) {
  WindowServices services(display_, targets_);
  EXPECT_FALSE(services.tray.TrayIcon());
  EXPECT_FALSE(services.tray.shown());
  main_.setWindowTitle(QString(70, u'x'));
  // refresh sets the tip even though no icon is up, and cuts the 70 characters to 64.
  services.tray.refresh();
  EXPECT_EQ(services.tray.toolTip(), QString(64, u'x'));
}

TEST_F(WindowServicesTest, KeysOfAWindowAndItsControlsReachTheKeyHandler) {
  std::vector<std::pair<int, int>> keys;
  QWidget window;
  auto* edit = new QLineEdit(&window);
  new KeyForwarder(window, [&](int key, int shift) { keys.emplace_back(key, shift); });
  // Sends the event straight to the receiver, so neither focus nor a visible window is needed.
  auto press = [](QObject& receiver, int key, Qt::KeyboardModifiers modifiers,
                  const QString& text = QString(), QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(&receiver, &event);
  };
  press(*edit, Qt::Key_F9, Qt::ShiftModifier);
  press(window, Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier);
  press(*edit, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
  // A release, and below it a press in a window outside the watched one, must leave no entry.
  press(*edit, Qt::Key_A, Qt::NoModifier, QString(), QEvent::KeyRelease);
  QWidget stranger;
  press(stranger, Qt::Key_A, Qt::NoModifier);
  // F9 is 112 + 8 = 120 with Shift as 1; keypad 5 is 96 + 5 = 101 with Ctrl as 2.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{120, 1}, {101, 2}}));
  EXPECT_EQ(edit->text(), QStringLiteral("!"));  // a key without a code stays with the control
}

// Offscreen there is no X display: the real layer answers "not available" to everything.
TEST_F(WindowServicesTest, WithoutAnXDisplayEveryOperationIsNotAvailable) {
  X11WindowSystem x11;
  EXPECT_FALSE(x11.available());
  EXPECT_TRUE(x11.clientWindows().empty());
  EXPECT_EQ(x11.activeWindow(), 0u);
  EXPECT_FALSE(x11.activate(1));
  EXPECT_FALSE(x11.setOpacity(1, 100));
  EXPECT_FALSE(x11.compositing());
  EXPECT_FALSE(x11.sendKey('a', true));
  EXPECT_FALSE(x11.movePointer(1, 1));
  EXPECT_FALSE(x11.sendButton(1, true));
  EXPECT_FALSE(x11.grabKey(0xffc3));
  // Gives no result to check; the call just has to return.
  x11.ungrabKey(0xffc3);

  std::vector<int> keys;
  // Must be set before the services are built, or their copy of the targets would lack it.
  targets_.keyDown = [&](int key, int) { keys.push_back(key); };
  WindowServices services(x11, targets_);
  EXPECT_EQ(services.FensterSuchen(QStringLiteral("*"), 0), 0u);
  EXPECT_EQ(services.NaviFensterSuchen(0), 0u);
  services.foreground.VordergrundFenster = 12345;
  services.foreground.NaviVordergrund(1);
  services.input.TastenSenden(QStringLiteral("{F1}abc"), 1);
  services.input.AltTab(1);
  services.input.Mausklick(1, 15, 15);
  services.transparency.FensterAlpha(12345, 0, 100, kAlpha);
  services.hotKeys.AddHotKey(117);
  // 117 is F6, whose key cannot be grabbed here, so it must not be listed as a hot key.
  EXPECT_TRUE(services.hotKeys.keyCodes().empty());
  services.hotKeys.RemoveHotKeys();
  services.fullScreen.Vollbild(main_, true, false, 0);
  services.fullScreen.Vollbild(main_, false, false, 0);
  services.AllesNeuZeichnen();
  // None of the calls above may reach the key handler by another way.
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace korvian
