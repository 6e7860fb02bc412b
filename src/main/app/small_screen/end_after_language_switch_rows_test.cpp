// The connection's menus after a switch of the language, and the end and the next start that
// follow: the end after a switch while connected disconnects as without the switch and starts no
// port search; connect, pause and recording items keep telling their states in the new language;
// the next start's first connect receives the receiver on its port, also after a search that
// ended on the location service. Both car-PC sizes, with a receiver replaying a capture through
// a pseudo-terminal. The screenshots lie in screenshots/end_after_language_switch/<row>/<size>/.

#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/app/testing/small_screen_program.h"
#include "main/gps/testing/capture_replay.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace korvian {
namespace {

using testing::kGpsCom;
using testing::waitUntil;

class EndAfterLanguageSwitchRows : public testing::SmallScreenProgram {
 protected:
  static constexpr int kConnectItem = 2;  // "Verbinden" / "Trennen"
  static constexpr int kPauseItem = 4;    // "Pause" / "Fortsetzen"
  static constexpr int kRecordItem = 2;   // recording menu: "Start" / "Stop"
  static constexpr int kRecordMenu = 8;   // menu bar: "Aufzeichnung" / "Aufzeichnung..."

  EndAfterLanguageSwitchRows() : SmallScreenProgram(QStringLiteral("end_after_language_switch/") + testing::rowName()) {}

  // Before a start: the receiver found on `kGpsCom` at 4800 baud, with the port search on as
  // the user has it (it searches only when the port of the last connection does not open).
  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (HasFatalFailure()) return;
    receiverOn(kGpsCom);
    storeSetting(SettingsArray::Check, 200, QStringLiteral("1"));
    speedCameraHintRead();
  }

  static QByteArray drive() {
    return testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log")));
  }

  static QString shown(const GPSWindow& window, const char* name) {
    const WindowControl* control = window.control(QString::fromLatin1(name));
    return control != nullptr ? control->text() : QString();
  }

  static bool receiving(const GPSWindow& window) { return shown(window, "GPS_Satelliten").contains(QLatin1Char('(')); }

  // The first F2 of a start connects the port known from the last connection and receives the
  // replay there, with no box; the picture is taken once it receives.
  void connectWithF2AndReceiveTheKnownPort(GPSWindow& window, const testing::ModalBoxGuard& boxes, const QString& shot) {
    pressKey(window, Qt::Key_F2);
    ASSERT_TRUE(window.values().GPSAktiv);
    EXPECT_TRUE(waitUntil([&] { return receiving(window) || !boxes.closed().isEmpty(); }))
        << shown(window, "GPS_Satelliten").toStdString();
    EXPECT_TRUE(receiving(window)) << shown(window, "GPS_Satelliten").toStdString();
    EXPECT_EQ(window.windowTitle().toStdString(), (window.values().ProgrammName + QStringLiteral(" - COM%1").arg(kGpsCom)).toStdString());
    shootScreen(shot);
  }
};

// Connected with F2, German, English and German again; the receiver's replay stops, the loop
// cannot open its port again and says so in a box; the system ends the program while the box is
// up. The next start's first F2 receives the replay on the same port.
TEST_P(EndAfterLanguageSwitchRows, AnEndWithTheLossBoxUpAfterALanguageSwitchDisconnectsAndTheNextConnectWorks) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  QStringList titlesDuringTheEnd;
  runOnMainWindow([&](GPSWindow& window) {
    auto receiver = std::make_unique<testing::CaptureReceiver>(*window.values().portTable, kGpsCom, drive());
    ASSERT_TRUE(receiver->ready()) << receiver->error().toStdString();
    receiver->repeat();
    pressKey(window, Qt::Key_F2);
    ASSERT_TRUE(window.values().GPSAktiv);
    ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_Satelliten").toStdString();

    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("English"), QStringLiteral("english")));
    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("German"), QStringLiteral("german")));
    // The GPS menu still offers what the connection allows: to disconnect.
    EXPECT_EQ(window.menus().caption(MenuArray::MGPS, kConnectItem).toStdString(), "&Trennen");
    shootScreen(QStringLiteral("verbunden_nach_dem_Sprachwechsel"));

    // The system ends the program once the box about the port is up; the end closes the main
    // window, and the box goes with the process (as the end's leaving of the event loops does).
    QString portLost = window.values().texts.text(110, kMessageColumn);
    portLost.replace(QStringLiteral("#1"), QString::number(kGpsCom));
    bool signalled = false;
    bool ended = false;
    QString boxText;
    QElapsedTimer sinceTheSignal;
    qint64 endedAfterMs = -1;
    QObject titles;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!signalled) {
        if (box == nullptr || !box->isVisible()) return;
        boxText = box->text();
        signalled = true;
        shootScreen(QStringLiteral("Port_verloren"));
        QObject::connect(&window, &QWidget::windowTitleChanged, &titles,
                         [&](const QString& title) { titlesDuringTheEnd << title; });
        sinceTheSignal.start();
        ::kill(::getpid(), SIGTERM);
        return;
      }
      if (!ended && !window.isVisible()) {
        ended = true;
        endedAfterMs = sinceTheSignal.elapsed();
      }
      if (ended && box != nullptr) box->reject();
    });
    watch.start(20);

    receiver.reset();  // the replay stops: its port goes
    ASSERT_TRUE(waitUntil([&] { return signalled; }, testing::ceilingMs(15000))) << "no box about the port came";
    EXPECT_EQ(boxText.toStdString(), portLost.toStdString());
    ASSERT_TRUE(waitUntil([&] { return ended && QApplication::activeModalWidget() == nullptr; }, testing::ceilingMs(15000)))
        << "the program did not end";
    watch.stop();
    std::printf("the program ended %lld ms after SIGTERM\n", static_cast<long long>(endedAfterMs));
    RecordProperty("EndedAfterMs", std::to_string(endedAfterMs));
    EXPECT_FALSE(window.values().GPSAktiv) << "the end left a connection running";
    EXPECT_FALSE(window.timer(MainTimer::AblaufTimer).isActive()) << "the end started the loop again";
    EXPECT_FALSE(window.values().ports.GPSPort.Offen) << "the end left the port open";
  });
  if (HasFatalFailure()) return;
  const QString search = QStringLiteral("Suche GPS-Port");
  for (const QString& title : titlesDuringTheEnd) {
    EXPECT_FALSE(title.contains(search)) << "the end searched the ports: \"" << title.toStdString() << "\"";
  }

  // The next start: the replay runs again on the same port, and the first F2 receives it.
  runOnMainWindow([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, drive());
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    receiver.repeat();
    testing::ModalBoxGuard boxes;
    connectWithF2AndReceiveTheKnownPort(window, boxes, QStringLiteral("naechster_Start"));
    if (HasFatalFailure()) return;
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_EQ(boxes.closed().join(u'|').toStdString(), "");
  });
}

// Connected, paused and recording, the user switches to English and back: each item still tells
// its state in the language chosen, and each click acts on that state: the recording stops, the
// connection resumes and disconnects.
TEST_P(EndAfterLanguageSwitchRows, ConnectionPauseAndRecordingKeepTheirCaptionsInANewLanguage) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  const QString logFile = home_.filePath(QStringLiteral("fahrt.log"));
  storeSetting(SettingsArray::Werte, 45, logFile);
  runOnMainWindow([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, drive());
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    receiver.repeat();
    pressKey(window, Qt::Key_F2);
    ASSERT_TRUE(window.values().GPSAktiv);
    ASSERT_TRUE(waitUntil([&] { return receiving(window); })) << shown(window, "GPS_Satelliten").toStdString();
    window.menus().click(MenuArray::MLog, kRecordItem);
    window.menus().click(MenuArray::MGPS, kPauseItem);
    ASSERT_FALSE(window.timer(MainTimer::AblaufTimer).isActive()) << "the pause left the loop running";

    const auto captions = [&window] {
      const MainMenus& menus = window.menus();
      return (QStringList{menus.caption(MenuArray::MGPS, kConnectItem), menus.caption(MenuArray::MGPS, kPauseItem),
                          menus.caption(MenuArray::MLog, kRecordItem), menus.caption(MenuArray::Menu, kRecordMenu)})
          .join(u'|')
          .toStdString();
    };
    EXPECT_EQ(captions(), "&Trennen|&Fortsetzen|Stop|&Aufzeichnung...");
    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("English"), QStringLiteral("english")));
    EXPECT_EQ(captions(), "&Disconnect|&Resume|Stop|&Recording...");
    shootWindow(window, QStringLiteral("englisch_verbunden_angehalten"));
    ASSERT_TRUE(testing::switchLanguage(window, QStringLiteral("German"), QStringLiteral("german")));
    EXPECT_EQ(captions(), "&Trennen|&Fortsetzen|Stop|&Aufzeichnung...");

    window.menus().click(MenuArray::MLog, kRecordItem);
    EXPECT_EQ(captions(), "&Trennen|&Fortsetzen|Start|&Aufzeichnung");
    window.menus().click(MenuArray::MGPS, kPauseItem);
    EXPECT_TRUE(window.timer(MainTimer::AblaufTimer).isActive()) << "the loop did not resume";
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_FALSE(window.values().GPSAktiv) << "the connect item connected instead of disconnecting";
    EXPECT_FALSE(window.timer(MainTimer::AblaufTimer).isActive());
    EXPECT_EQ(captions(), "&Verbinden|&Pause|Start|&Aufzeichnung");
  });
}

// A search that found no receiver left the location service as the source while the port of the
// last connection stays stored: the next start's first connect opens that port, where the
// receiver is again, and receives it.
TEST_P(EndAfterLanguageSwitchRows, TheFirstConnectAfterASearchThatEndedOnTheLocationServiceReceivesTheKnownPort) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  storeSetting(SettingsArray::Werte, 211, QStringLiteral("LocationAPI"));
  runOnMainWindow([&](GPSWindow& window) {
    testing::CaptureReceiver receiver(*window.values().portTable, kGpsCom, drive());
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    receiver.repeat();
    testing::ModalBoxGuard boxes;
    connectWithF2AndReceiveTheKnownPort(window, boxes, QStringLiteral("bekannter_Port"));
    if (HasFatalFailure()) return;
    window.menus().click(MenuArray::MGPS, kConnectItem);
    EXPECT_FALSE(window.values().GPSAktiv);
    EXPECT_EQ(boxes.closed().join(u'|').toStdString(), "");
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, EndAfterLanguageSwitchRows, ::testing::Values(QSize(800, 480), QSize(1024, 600)),
                         testing::sizeName);

}  // namespace
}  // namespace korvian
