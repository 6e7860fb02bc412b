// The window services against a real X server: an Xvfb with openbox of the test's own.
#include "main/shell/window_services/window_services.h"

#include "common/testing/event_wait.h"
#include "platform/display/x11_window_system.h"
#include "platform/testing/private_x_display.h"
#include "platform/testing/window_activation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace korvian {
namespace {

// A window that records the keys and clicks it receives.
class RecordingWindow : public QWidget {
 public:
  // The fixed size leaves room for the painted 50x40 block and for the click at (30, 40).
  explicit RecordingWindow(const QString& title) {
    setWindowTitle(title);
    resize(200, 150);
  }
  QString typed;
  std::vector<int> keys;
  std::vector<std::pair<Qt::MouseButton, QPoint>> clicks;

 protected:
  // Key code and text are kept apart because a function key such as F5 brings no text: it shows up
  // in keys but leaves typed as it was.
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    typed += event->text();
  }
  // The position is relative to the window and rounded to whole pixels, so it can be compared with
  // the point that was mapped to the screen before the click.
  void mousePressEvent(QMouseEvent* event) override {
    clicks.emplace_back(event->button(), event->position().toPoint());
  }
  // Paints two plain areas for the colour key test: once the background colour is cut out, the
  // dark 50x40 block in the top left corner is what remains of the window's shape.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(252, 202, 156));
    painter.fillRect(QRect(0, 0, 50, 40), Qt::darkBlue);
  }
};

// Connects the services to the private X server and records what they report. The targets set in
// SetUp write into handled_ and trayX_, which the tests poll, since X events arrive some time
// after the call that caused them.
class WindowServicesX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    ASSERT_TRUE(windows_.available());
    services_.targets.keyDown = [this](int key, int shift) { handled_.emplace_back(key, shift); };
    // Of the four arguments the third is kept; the tray test looks at nothing else.
    services_.targets.trayMouseMove = [this](int, int, int x, int) { trayX_.push_back(x); };
    services_.targets.trayPicture = [] {
      QPixmap picture(16, 16);
      picture.fill(Qt::red);
      return picture;
    };
  }

  // Shows a window and waits until the window manager has given it the focus (asking again
  // while a busy machine keeps the window manager from focusing the new window by itself).
  void showAndWait(QWidget& window) {
    window.show();
    ASSERT_TRUE(testing::becomesActive(windows_, window.winId())) << window.windowTitle().toStdString();
  }
  // Flags of 0 make the pattern match without regard to case, so "*sygic*" and "*SYGIC*" both find
  // "Sygic first".
  WindowHandle topmostOf(const QString& pattern) { return services_.FensterSuchen(pattern, 0); }
  // Runs a command line tool against the private server and returns its output. The tools look at
  // the server from outside, so they confirm what really arrived there and not what the services
  // believe.
  QByteArray tool(const QString& program, const QStringList& arguments) {
    return testing::privateXDisplay().run(program, arguments);
  }

  QApplication& application_ = testing::x11Application();
  // Has to stay above services_: members are built in the order of their declaration, and
  // services_ is built with windows_.
  X11WindowSystem windows_;
  WindowServices services_{windows_, WindowServiceTargets()};
  std::vector<std::pair<int, int>> handled_;
  std::vector<int> trayX_;
};

TEST_F(WindowServicesX11Test, WindowsAreFoundTopmostFirst) {
  RecordingWindow first(QStringLiteral("Sygic first"));
  RecordingWindow second(QStringLiteral("Sygic second"));
  showAndWait(first);
  showAndWait(second);
  // Both titles match the pattern, so the result depends on the stacking alone: the window shown
  // last has to come first.
  EXPECT_TRUE(testing::waitUntil([&] { return topmostOf(QStringLiteral("*sygic*")) == second.winId(); }));
  // NaviVordergrund gets no window as an argument; the one to raise is put into VordergrundFenster
  // beforehand.
  services_.foreground.VordergrundFenster = first.winId();
  services_.foreground.NaviVordergrund(0);
  EXPECT_TRUE(testing::waitUntil([&] { return topmostOf(QStringLiteral("*SYGIC*")) == first.winId(); }));
  EXPECT_EQ(tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong(),
            first.winId());
  // With kCaseSensitive the same title is found in its exact spelling, while a small "s" at the
  // start gives 0, the result for no window.
  EXPECT_EQ(services_.FensterSuchen(QStringLiteral("Sygic second"), kCaseSensitive), second.winId());
  EXPECT_EQ(services_.FensterSuchen(QStringLiteral("sygic second"), kCaseSensitive), 0u);
}

// An unrelated title gives 0. With two known programs open, the result belongs to RC-Win, which
// was shown last and is on top.
TEST_F(WindowServicesX11Test, NavigationProgramsByTitle) {
  RecordingWindow preferences(QStringLiteral("Preferences"));
  showAndWait(preferences);
  EXPECT_EQ(services_.NaviFensterSuchen(0), 0u);
  RecordingWindow travelbook(QStringLiteral("Travelbook 3"));
  RecordingWindow rcWin(QStringLiteral("RC-Win 2010"));
  showAndWait(travelbook);
  showAndWait(rcWin);
  EXPECT_EQ(services_.NaviFensterSuchen(0), 8u);
  // The flag changes the kind of result: the window's handle in place of the program's number, 8
  // here.
  EXPECT_EQ(services_.NaviFensterSuchen(kWindowWanted), rcWin.winId());
  // A minimised window still counts.
  rcWin.showMinimized();
  // Waits until the minimising has taken effect; otherwise the search below could still see the
  // window in its normal state, and the later wait for activation could pass without any raising.
  EXPECT_TRUE(testing::waitUntil([&] { return windows_.activeWindow() != rcWin.winId(); }));
  EXPECT_EQ(services_.NaviFensterSuchen(0), 8u);
  services_.foreground.VordergrundFenster = rcWin.winId();
  services_.foreground.NaviVordergrund(0);
  EXPECT_TRUE(testing::waitUntil([&] { return windows_.activeWindow() == rcWin.winId(); }));
}

TEST_F(WindowServicesX11Test, TypedKeysAndClicksReachTheWindowInFront) {
  RecordingWindow window(QStringLiteral("Typing target"));
  showAndWait(window);
  // {F5} presses one key and "+" types nothing itself, so the eleven characters sent leave six in
  // typed: a, ., (, 1, B and >. The wait counts those six.
  services_.input.TastenSenden(QStringLiteral("a.({F5}1+b."), 0);
  EXPECT_TRUE(testing::waitUntil([&] { return window.typed.size() >= 6; }));
  // The Shift of "+" stays in force: "." becomes ">".
  EXPECT_EQ(window.typed, QStringLiteral("a.(1B>"));
  EXPECT_NE(std::find(window.keys.begin(), window.keys.end(), Qt::Key_F5), window.keys.end());

  // Taken after the window is in front, because the window manager decides where it is placed.
  const QPoint corner = window.mapToGlobal(QPoint(30, 40));
  // The service takes fifteen units to a pixel: a screen x of 130 is passed as 1950. Button 2
  // arrives as the right one.
  services_.input.Mausklick(2, corner.x() * 15, corner.y() * 15);
  // With -1 for both coordinates the pointer stays where it is, so the left click lands on the
  // same point as the right one before it.
  services_.input.Mausklick(1, -1, -1);
  EXPECT_TRUE(testing::waitUntil([&] { return window.clicks.size() == 2; }));
  ASSERT_EQ(window.clicks.size(), 2u);
  EXPECT_EQ(window.clicks[0], std::make_pair(Qt::RightButton, QPoint(30, 40)));
  EXPECT_EQ(window.clicks[1], std::make_pair(Qt::LeftButton, QPoint(30, 40)));
}

TEST_F(WindowServicesX11Test, AltTabSwitchesToThePreviousWindow) {
  RecordingWindow first(QStringLiteral("First"));
  RecordingWindow second(QStringLiteral("Second"));
  showAndWait(first);
  showAndWait(second);
  // One step back from the second window leads to the first, which had the focus before it.
  services_.input.AltTab(1);
  EXPECT_TRUE(testing::waitUntil([&] { return windows_.activeWindow() == first.winId(); }));
}

TEST_F(WindowServicesX11Test, OpacityPropertyAndColourKeyShape) {
  RecordingWindow window(QStringLiteral("See-through"));
  showAndWait(window);
  const QString id = QString::number(window.winId());
  // The property holds 32 bits, and the alpha byte is repeated in all four: 128 x 16843009 =
  // 2155905152, the value looked for below.
  services_.transparency.FensterAlpha(window.winId(), kFarbschluessel, 128, kColourKey | kAlpha);
  EXPECT_TRUE(testing::waitUntil([&] {
    return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_OPACITY")})
        .contains("= 2155905152");
  }));
  QByteArray shape;
  EXPECT_TRUE(testing::waitUntil([&] {
    // The extents describe the visible shape. 50x40+0+0 is exactly the dark block, so the
    // background has been cut out.
    shape = tool(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"), id});
    return shape.contains("Window shape extents:  50x40+0+0");
  })) << shape.toStdString();
  // Full opacity is expressed by removing the property, not by writing the highest value, hence
  // the "not found" from xprop.
  services_.transparency.FensterAlpha(window.winId(), kFarbschluessel, 255, kColourKey | kAlpha);
  QByteArray opacity;
  EXPECT_TRUE(testing::waitUntil([&] {
    opacity = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_OPACITY")});
    return opacity.contains("not found");
  })) << opacity.toStdString();

  // Another program's window: the property through the layer.
  RecordingWindow other(QStringLiteral("Other"));
  showAndWait(other);
  const QString otherId = QString::number(other.winId());
  // Integer division makes 255 / 2 = 127, and 127 x 16843009 = 2139062143 is expected in the
  // property.
  ASSERT_TRUE(windows_.setOpacity(other.winId(), 255 / 2));
  EXPECT_TRUE(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), otherId, QStringLiteral("_NET_WM_WINDOW_OPACITY")})
                  .contains("= 2139062143"));
}

TEST_F(WindowServicesX11Test, HotKeyReachesTheKeyHandlerWhateverHasTheFocus) {
  RecordingWindow window(QStringLiteral("Focused"));
  showAndWait(window);
  // Code 117 answers to F6, the key that xdotool presses below.
  services_.hotKeys.AddHotKey(117);
  tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F6")});
  EXPECT_TRUE(testing::waitUntil([&] { return handled_.size() == 1; }));
  // X counts Num Lock as a modifier, and a grab matches one exact modifier state. The key has to
  // be grabbed for the state with Num Lock too, or this second press would go to the focused
  // window.
  tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Num_Lock")});
  tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F6")});
  EXPECT_TRUE(testing::waitUntil([&] { return handled_.size() == 2; }));
  // Switches Num Lock off again, since its state belongs to the server and would outlast this
  // test.
  tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Num_Lock")});
  EXPECT_EQ(handled_, (std::vector<std::pair<int, int>>{{117, 0}, {117, 0}}));
  // A grabbed key goes to the client that holds the grab, so the focused window must not have seen
  // either press.
  EXPECT_EQ(std::count(window.keys.begin(), window.keys.end(), Qt::Key_F6), 0);

  // With the grab released the same key reaches the window, and the handler's count stays at 2.
  services_.hotKeys.RemoveHotKeys();
  tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F6")});
  EXPECT_TRUE(testing::waitUntil([&] {
    return std::count(window.keys.begin(), window.keys.end(), Qt::Key_F6) == 1;
  }));
  EXPECT_EQ(handled_.size(), 2u);
}

TEST_F(WindowServicesX11Test, AKeyAnotherProgramHoldsIsNotAdded) {
  // Another client holds F11 with every modifier combination.
  ::Display* otherProgram = XOpenDisplay(testing::privateXDisplay().name().toLocal8Bit().constData());
  ASSERT_NE(otherProgram, nullptr);
  // X refuses a grab on a key and modifier combination that another client already holds;
  // AnyModifier covers all of them for F11.
  XGrabKey(otherProgram, XKeysymToKeycode(otherProgram, XK_F11), AnyModifier,
           DefaultRootWindow(otherProgram), False, GrabModeAsync, GrabModeAsync);
  // Xlib buffers requests. XSync makes sure the server has handled this grab before AddHotKey asks
  // over its own connection.
  XSync(otherProgram, False);
  services_.hotKeys.AddHotKey(122);
  services_.hotKeys.AddHotKey(123);
  // The refused 122 is missing from the list, and the refusal does not keep the next key, 123,
  // from being added.
  EXPECT_EQ(services_.hotKeys.keyCodes(), (std::vector<int>{123}));
  XCloseDisplay(otherProgram);
}

TEST_F(WindowServicesX11Test, TrayIconUnderATray) {
  QProcess trayer;
  // The environment points the tray program at the private server instead of the display the tests
  // were started from.
  trayer.setProcessEnvironment(testing::privateXDisplay().environment());
  trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"),
                                          QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                          QStringLiteral("--width"), QStringLiteral("200")});
  ASSERT_TRUE(trayer.waitForStarted(testing::eventWaitMs()));
  // A started process is not yet a tray: it still has to announce itself on the server.
  EXPECT_TRUE(testing::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
  QWidget main;
  main.setWindowTitle(QStringLiteral("Korvian with a rather long caption that the tip cuts at 64 chars"));
  // Set before TrayIcon is called, which works for this window.
  services_.targets.mainWindow = &main;
  ASSERT_TRUE(services_.tray.TrayIcon());
  // The tray embeds the icon a moment after it shows: double-click until a click arrives.
  EXPECT_TRUE(testing::waitUntil([&] {
    if (!trayX_.empty()) return true;
    const QPoint centre = services_.tray.geometry().center();
    // An empty geometry means the icon has no place yet, so there is nothing to click; the next
    // round asks again.
    if (services_.tray.geometry().isEmpty()) return false;
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                     QString::number(centre.y()), QStringLiteral("click"),
                                     QStringLiteral("--repeat"), QStringLiteral("2"),
                                     QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    return false;
  }));
  ASSERT_FALSE(trayX_.empty());
  // Repeated double-clicks may record more values, so the first one is compared.
  EXPECT_EQ(trayX_.front(), 7725);
  // The icon goes while its tray is still running, and the tray program is stopped afterwards.
  services_.tray.remove();
  korvian::testing::stopProcess(trayer, 3000);
}

}  // namespace
}  // namespace korvian
