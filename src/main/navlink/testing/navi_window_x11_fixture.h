#pragma once

// The hosting window on an Xvfb with openbox of the test's own, hosting a program of the prefix
// titled "Garmin Mobile PC test": the fixture's values and neighbours, and the checks of finding,
// placing, minimising, restoring and closing the program.

#include "common/run/pause.h"
#include "common/testing/event_wait.h"
#include "main/gps/nmea/nmea_buffer.h"
#include "main/navlink/hosting_window/navi_window.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/fake_player_notices.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/display/x11_window_system.h"
#include "platform/settings/registry.h"
#include "platform/testing/private_x_display.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_server.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvian::testing {

inline const QString kGehostetTitel = QStringLiteral("Garmin Mobile PC test");

// One value of `xwininfo -id` ("Absolute upper-left X:", "Map State:" ...).
inline QString xwininfo(WindowHandle fenster, const QString& feld) {
  const QString text = QString::fromLocal8Bit(
      privateXDisplay().run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(fenster)}));
  const QRegularExpression zeile(QRegularExpression::escape(feld) + QStringLiteral("\\s*(\\S+)"));
  return zeile.match(text).captured(1);
}

inline QRect clientRechteck(WindowHandle fenster) {
  return QRect(xwininfo(fenster, QStringLiteral("Absolute upper-left X:")).toInt(),
               xwininfo(fenster, QStringLiteral("Absolute upper-left Y:")).toInt(),
               xwininfo(fenster, QStringLiteral("Width:")).toInt(), xwininfo(fenster, QStringLiteral("Height:")).toInt());
}

// The window with its frame: the client area grown by `_NET_FRAME_EXTENTS` (left, right, top,
// bottom).
inline QRect rahmenRechteck(WindowHandle fenster) {
  const QByteArray text = privateXDisplay().run(
      QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(fenster), QStringLiteral("_NET_FRAME_EXTENTS")});
  const QList<QByteArray> werte = text.mid(text.indexOf('=') + 1).split(',');
  const QRect innen = clientRechteck(fenster);
  if (werte.size() != 4) return innen;
  return innen.adjusted(-werte[0].trimmed().toInt(), -werte[2].trimmed().toInt(), werte[1].trimmed().toInt(),
                        werte[3].trimmed().toInt());
}

class NaviWindowX11Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(privateXDisplay().ready()) << privateXDisplay().error().toStdString();
    werte.NavigationID = 6;
    werte.texts.ButtonTexte[4] = QStringLiteral("Schließen");
  }
  // The prefix of the hosted program (kind 6, its command line in `werte.NavigationEXE`).
  virtual QString prefixOrdner() const = 0;

  // A window still loaded goes with the fixture whose values it uses.
  ~NaviWindowX11Fixture() override { delete fenster.data(); }

  NaviFensterUmgebung umgebung() {
    NaviFensterUmgebung u(werte, windows, fragen, nmea, hinweise, [](quint16) { return true; });
    u.hauptfenster = [] { return QRect(100, 100, 800, 600); };
    u.hauptVollbild = [] { return false; };
    u.taskleisteHoehe = [] { return 0; };
    u.starteMenu = [] {};
    u.hauptfensterZurueck = [] {};
    u.tastendruck = [](int, int) {};
    u.gpsAnzeige = [] { return QString(); };
    u.hotKeyHinzu = [](int) {};
    u.hotKeysEntfernen = [] {};
    const wine::WinePrefix p(prefixOrdner());
    u.prefixStarten = [p](const QString& befehl) { return wine::wineBefehlszeileStarten(p, befehl); };
    u.befehlStarten = [](const QString&) { return false; };
    // Counting the searches also waits for the stand-in's window: a loaded machine may take
    // longer to start it than the eleven searches last.
    u.prefixBereit = [this, p] {
      const auto liste = windows.clientWindows();
      return wine::wineServerLaeuft(p.ordner()) &&
             std::any_of(liste.begin(), liste.end(), [](const ClientWindow& w) { return w.title == kGehostetTitel; });
    };
    u.pause = [](int ms) { Pause(ms); };
    u.mausklick = [](int, int, int) {};
    u.gpsPortSchliessen = [] {};
    u.gpsPortOeffnen = [] {};
    // The frame metrics as the start-up measures them, from the hosting window itself.
    u.masse = [this] {
      NaviFolgeMasse m;
      if (fenster) {
        const QRect aussen = fenster->frameGeometry();
        const QRect innen = fenster->geometry();
        const int rand = (aussen.width() - innen.width()) / 2;
        m.rahmenBreite = rand * 15;
        m.captionHoehe = std::max(0, innen.top() - aussen.top() - rand) * 15;
      }
      m.bildschirm = QGuiApplication::primaryScreen()->size();
      m.alleMonitore = QGuiApplication::primaryScreen()->virtualGeometry();
      return m;
    };
    u.zeiger = [] { return QCursor::pos(); };
    u.gpsPosition = [] { return NaviZielKnoepfe::Position{}; };
    return u;
  }

  QApplication& application = x11Application();
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  X11WindowSystem windows;
  ProgramValues werte;
  RecordingPrompts fragen;
  NmeaPuffer nmea;
  FakePlayerNotices hinweise;
  QPointer<NaviWindow> fenster;

  // Loads the window: the program is found, placed with its frame over NaviPic, resized,
  // minimised and restored with the window, and closed through the menu.
  void hostenUndSchliessen() {
    fenster = new NaviWindow(umgebung());
    fenster->laden();
    ASSERT_TRUE(fragen.boxes.isEmpty()) << fragen.boxes.join('\n').toStdString();
    const WindowHandle programm = fenster->programm();
    ASSERT_NE(programm, 0u);
    EXPECT_EQ(werte.NaviTyp, 6);

    // Placed with its frame over NaviPic, within the few pixels of the placement's margin.
    const QWidget& pic = fenster->NaviPic();
    auto ueberBild = [&] {
      const QRect ziel(pic.mapToGlobal(QPoint(0, 0)), pic.size());
      const QRect ist = rahmenRechteck(programm);
      return std::abs(ist.x() - ziel.x()) <= 8 && std::abs(ist.y() - ziel.y()) <= 8 &&
             std::abs(ist.width() - ziel.width()) <= 8 && std::abs(ist.height() - ziel.height()) <= 8;
    };
    EXPECT_TRUE(waitUntil(ueberBild, eventWaitMs())) << "NaviPic at " << pic.mapToGlobal(QPoint(0, 0)).x() << ","
                                                    << pic.mapToGlobal(QPoint(0, 0)).y() << " program at "
                                                    << rahmenRechteck(programm).x() << ","
                                                    << rahmenRechteck(programm).y();

    // Resized with the window: it follows the picture area's new size.
    const QSize vorher = pic.size();
    fenster->resize(fenster->width() - 120, fenster->height() - 90);
    ASSERT_TRUE(waitUntil([&] { return pic.size() != vorher; }, eventWaitMs()));
    EXPECT_TRUE(waitUntil(ueberBild, eventWaitMs())) << "NaviPic " << pic.width() << "x" << pic.height() << " program "
                                                    << rahmenRechteck(programm).width() << "x"
                                                    << rahmenRechteck(programm).height();

    // Minimised and restored with the window.
    fenster->showMinimized();
    EXPECT_TRUE(waitUntil([&] { return xwininfo(programm, QStringLiteral("Map State:")) == "IsUnMapped"; }, eventWaitMs()));
    fenster->showNormal();
    EXPECT_TRUE(waitUntil([&] { return xwininfo(programm, QStringLiteral("Map State:")) == "IsViewable"; }, eventWaitMs()));

    // "Schliessen" in the menu bar: the program's window is asked to close and the window goes.
    fenster->Menu(4)->trigger();
    EXPECT_TRUE(waitUntil(
        [&] {
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          const auto liste = windows.clientWindows();
          return fenster.isNull() && std::none_of(liste.begin(), liste.end(),
                                                  [](const ClientWindow& w) { return w.title == kGehostetTitel; });
        },
        eventWaitMs()));
    EXPECT_EQ(werte.NaviTyp, 0);
  }
};

}  // namespace korvian::testing
