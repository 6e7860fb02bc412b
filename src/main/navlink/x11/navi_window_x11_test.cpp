// The hosting window on an Xvfb with openbox of the test's own: a Windows program of the prefix
// (a fake `wine` that starts a window of the test's own titled "Garmin Mobile PC test") is
// found, placed over the picture area, minimised and restored with the window, and closed
// through the menu.
#include "main/navlink/navi_window.h"

#include "common/pause.h"
#include "common/testing/event_wait.h"
#include "main/gps/nmea_buffer.h"
#include "main/shell/program_values.h"
#include "main/shell/testing/fake_player_notices.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/registry.h"
#include "platform/testing/private_x_display.h"
#include "platform/wineprefix/testing/server_lock_holder.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_launcher.h"
#include "platform/wineprefix/wine_server.h"
#include "platform/x11_window_system.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::kEventWaitMs;
using testing::waitUntil;

const QString kTitel = QStringLiteral("Garmin Mobile PC test");

// A `wine` on PATH that starts the stand-in window instead of the Windows program.
class StandInWine {
 public:
  StandInWine() : previousPath_(qgetenv("PATH")) {
    const QString skript = dir_.path() + QStringLiteral("/wine");
    wine::testing::dateiSchreiben(
        skript, "#!/bin/sh\nexec '" KORVIAN_NAVI_STAND_IN "' '" + kTitel.toUtf8() + "'\n");
    QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + previousPath_);
  }
  ~StandInWine() { qputenv("PATH", previousPath_); }

 private:
  QTemporaryDir dir_;
  QByteArray previousPath_;
};

// One value of `xwininfo -id` ("Absolute upper-left X:", "Map State:" ...).
QString xwininfo(WindowHandle fenster, const QString& feld) {
  const QString text = QString::fromLocal8Bit(
      testing::privateXDisplay().run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(fenster)}));
  const QRegularExpression zeile(QRegularExpression::escape(feld) + QStringLiteral("\\s*(\\S+)"));
  return zeile.match(text).captured(1);
}

QRect clientRechteck(WindowHandle fenster) {
  return QRect(xwininfo(fenster, QStringLiteral("Absolute upper-left X:")).toInt(),
               xwininfo(fenster, QStringLiteral("Absolute upper-left Y:")).toInt(),
               xwininfo(fenster, QStringLiteral("Width:")).toInt(), xwininfo(fenster, QStringLiteral("Height:")).toInt());
}

// The window with its frame: the client area grown by `_NET_FRAME_EXTENTS` (left, right, top,
// bottom).
QRect rahmenRechteck(WindowHandle fenster) {
  const QByteArray text = testing::privateXDisplay().run(
      QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(fenster), QStringLiteral("_NET_FRAME_EXTENTS")});
  const QList<QByteArray> werte = text.mid(text.indexOf('=') + 1).split(',');
  const QRect innen = clientRechteck(fenster);
  if (werte.size() != 4) return innen;
  return innen.adjusted(-werte[0].trimmed().toInt(), -werte[2].trimmed().toInt(), werte[1].trimmed().toInt(),
                        werte[3].trimmed().toInt());
}

class NaviWindowX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::privateXDisplay().ready()) << testing::privateXDisplay().error().toStdString();
    wine::testing::dateiSchreiben(prefix.pfad(QStringLiteral("drive_c/Garmin/Garmin Mobile PC.exe")), "MZ");
    ASSERT_TRUE(serverLock.held());
    werte.NavigationEXE = QStringLiteral("C:\\Garmin\\Garmin Mobile PC.exe");
    werte.NavigationID = 6;
    werte.texts.ButtonTexte[4] = QStringLiteral("Schließen");
  }

  // A window still loaded goes with the fixture whose values it uses.
  ~NaviWindowX11Test() override { delete fenster.data(); }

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
    const wine::WinePrefix p(prefix.ordner());
    u.prefixStarten = [p](const QString& befehl) { return wine::wineBefehlszeileStarten(p, befehl); };
    u.befehlStarten = [](const QString&) { return false; };
    // Counting the searches also waits for the stand-in's window: a loaded machine may take
    // longer to start it than the eleven searches last.
    u.prefixBereit = [this, p] {
      const auto liste = windows.clientWindows();
      return wine::wineServerLaeuft(p.ordner()) &&
             std::any_of(liste.begin(), liste.end(), [](const ClientWindow& w) { return w.title == kTitel; });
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

  QApplication& application = testing::x11Application();
  QTemporaryDir ordner;
  Registry::ScopedStoreFolder store{ordner.path()};
  wine::testing::TestPrefix prefix;
  wine::testing::ServerLockHolder serverLock{wine::wineServerSperrdateien(prefix.ordner()).value(0)};
  StandInWine wine;
  X11WindowSystem windows;
  ProgramValues werte;
  testing::RecordingPrompts fragen;
  NmeaPuffer nmea;
  testing::FakePlayerNotices hinweise;
  QPointer<NaviWindow> fenster;
};

TEST_F(NaviWindowX11Test, HostsAProgramOfThePrefixAndClosesItThroughTheMenu) {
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
  EXPECT_TRUE(waitUntil(ueberBild, kEventWaitMs)) << "NaviPic at " << pic.mapToGlobal(QPoint(0, 0)).x() << ","
                                                  << pic.mapToGlobal(QPoint(0, 0)).y() << " program at "
                                                  << rahmenRechteck(programm).x() << ","
                                                  << rahmenRechteck(programm).y();

  // Minimised and restored with the window.
  fenster->showMinimized();
  EXPECT_TRUE(waitUntil([&] { return xwininfo(programm, QStringLiteral("Map State:")) == "IsUnMapped"; }, kEventWaitMs));
  fenster->showNormal();
  EXPECT_TRUE(waitUntil([&] { return xwininfo(programm, QStringLiteral("Map State:")) == "IsViewable"; }, kEventWaitMs));

  // "Schliessen" in the menu bar: the program's window is asked to close and the window goes.
  fenster->Menu(4)->trigger();
  EXPECT_TRUE(waitUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto liste = windows.clientWindows();
        return fenster.isNull() && std::none_of(liste.begin(), liste.end(),
                                                [](const ClientWindow& w) { return w.title == kTitel; });
      },
      kEventWaitMs));
  EXPECT_EQ(werte.NaviTyp, 0);
}

}  // namespace
}  // namespace korvian
