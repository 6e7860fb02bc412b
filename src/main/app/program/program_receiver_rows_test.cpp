// The running program driven as a user, with what comes from outside: a receiver replaying a
// capture through a pseudo-terminal, the keys, a traffic capture, way points, the volume and
// the mini POI window. One row per effect, each in a program of its own.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "common/testing/named_control.h"
#include "common/testing/private_pulse_server.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/gps/testing/capture_replay.h"
#include "main/gps/ui/gauges.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/shell/main_window/main_menus.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/traffic/window/pic_list.h"
#include "platform/sound/pulse_mixer.h"
#include "platform/testing/fake_mpris_player.h"

#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QtMath>
#include <QPixmap>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramReceiverRowsTest;

struct ReceiverRow {
  const char* name;
  std::function<void(ProgramReceiverRowsTest&)> drive;
  // Settings the user stored before the start, as {array, number, text}.
  std::vector<std::tuple<SettingsArray, int, const char*>> stored = {};
  // The program's sound goes to a private sound server.
  bool soundServer = false;
};

void PrintTo(const ReceiverRow& row, std::ostream* out) { *out << row.name; }

class ProgramReceiverRowsTest : public testing::ProgramFixture, public ::testing::WithParamInterface<ReceiverRow> {
 protected:
  void SetUp() override {
    if (GetParam().soundServer) {
      if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        GTEST_SKIP() << "pulseaudio is not installed";
      }
      sound_.emplace();
      ASSERT_TRUE(sound_->running()) << "pulseaudio did not start";
      sound_->useInThisProcess();
    }
    ProgramFixture::SetUp();
  }

  void TearDown() override {
    ProgramFixture::TearDown();
    if (sound_) qunsetenv("PULSE_SERVER");
  }

  void beforeStart() override {
    portsLeadNowhere();
    for (const auto& [array, number, text] : GetParam().stored) storeSetting(array, number, QString::fromUtf8(text));
  }

 public:
  QString label(const char* name) { return window().control(QString::fromLatin1(name))->text(); }
  QImage picture(const char* name) { return window().control(QString::fromLatin1(name))->pixmap().toImage(); }

 private:
  std::optional<testing::PrivatePulseServer> sound_;
};

// The receiver on COM 18 at 4800 baud, found without a port search.
constexpr int kReceiverCom = testing::kGpsCom;
const std::vector<std::tuple<SettingsArray, int, const char*>> kReceiverSettings = {
    {SettingsArray::Check, 200, "0"},
    {SettingsArray::Werte, 210, "18"},
    {SettingsArray::Werte, 211, "4800,n,8,1"},
};

// A receiver on a serial port, COM 3, which the system check looks at.
constexpr int kCheckedCom = 3;
constexpr int kSystemCheckItem = 3;  // of the settings menu
constexpr int kConnectItem = 2;      // of the GPS menu
constexpr int kWatchMs = 50;
constexpr int kInfoTextShown = 300;  // of the info text, when a check fails

QColor windowsColour(qint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Whether `colour` lies within two pixels of `point`.
bool colourNear(const QImage& image, QPointF point, const QColor& colour) {
  constexpr int kReach = 2;
  const QPoint middle = point.toPoint();
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      const QPoint probe = middle + QPoint(dx, dy);
      if (image.valid(probe) && image.pixelColor(probe) == colour) return true;
    }
  }
  return false;
}

// ---- The rows ----

// A multi-system receiver (GPS, GLONASS, Galileo, and BeiDou in its maker's "$PQGSV") replayed
// through a pseudo-terminal after "Verbinden": speed, coordinates and satellites of every system
// counted, the compass turned and the sky view drawn without the satellites it never placed.
void replayedCaptureFillsTheInstruments(ProgramReceiverRowsTest& t) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  const QByteArray capture =
      testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log")));
  testing::ModalBoxGuard boxes;
  testing::CaptureReceiver receiver(*t.values().portTable, kReceiverCom, capture);
  ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
  t.choose(MenuArray::MGPS, 2);
  ASSERT_TRUE(t.values().GPSAktiv);
  // The compass needle points along the course, not the other way.
  const QColor needle = windowsColour(t.values().settings.EinstFarben[1][8].toInt());
  const auto needleAlong = [&](double course) {
    const QImage compass = t.picture("Anzeige_Kompass");
    const QPointF centre(compass.width() / 2.0, compass.height() / 2.0);
    const double reach = 0.5 * std::min(centre.x(), centre.y());
    const QPointF tip = centre + QPointF(std::sin(qDegreesToRadians(course)), -std::cos(qDegreesToRadians(course))) * reach;
    return colourNear(compass, tip, needle);
  };
  // The last fix: 36°45.828239' N, 31°24.652575' E at 1.8 kn (3.3 km/h), course 226.8°. The
  // instruments are read as soon as they show it, before the silent line counts as an outage.
  // The capture goes out paced as a line brings it, in about 10 s on a quiet machine.
  ASSERT_TRUE(waitUntil([&] {
    return receiver.sent() && t.label("GPS_Bgrad") == u"36°45'49.69\" Nord" && needleAlong(226.8) && !needleAlong(46.8);
  }, testing::ceilingMs(60000)))
      << t.label("GPS_Bgrad").toStdString() << " / " << boxes.closed().join(u'|').toStdString();
  // The sentences went into the info text as they came (raw data, setting 39, on by default).
  const QStringList infoLines = t.program().notices().infoText().split(QStringLiteral("\r\n"));
  EXPECT_TRUE(std::any_of(infoLines.begin(), infoLines.end(), [&capture](const QString& line) {
    return line.startsWith(QLatin1String("$G")) && line.contains(u'*') && capture.contains(line.toLatin1());
  })) << t.program().notices().infoText().left(kInfoTextShown).toStdString();
  EXPECT_EQ(t.label("GPS_Lgrad"), u"31°24'39.15\" Ost");
  EXPECT_EQ(t.label("Geschwindigkeit"), u"3 km/h");
  EXPECT_EQ(t.label("GPS_DGPS"), u"System: GPS Galileo GLONASS BeiDou ");
  const NmeaAuswertung& evaluation = t.program().parts().gps().auswertung();
  std::set<SatTalker> systems;
  for (const Satellit& satellite : evaluation.satelliten.eintraege()) {
    if (satellite.sichtbar) systems.insert(satellite.talker);
  }
  EXPECT_EQ(systems, (std::set<SatTalker>{SatTalker::GP, SatTalker::GL, SatTalker::GA, SatTalker::GB}));
  // The last cycles: 11 GPS, 8 GLONASS, 2 Galileo and 15 BeiDou satellites.
  EXPECT_EQ(evaluation.satelliten.imBlick(), 36);
  // 10 of them with a signal (6 GLONASS, 4 GPS); the GSA sentences name 3 GPS and 6 GLONASS
  // satellites used, where the GGA counts the 3 of GPS only.
  EXPECT_EQ(t.label("GPS_Satelliten"), u"Satelliten: 10 (sichtbar 36 / genutzt 9)");

  // Every satellite in view that has a place has its disc in the colour of its signal; GPS 12
  // and 20, BeiDou 3 and 29 never get one and leave the north horizon empty.
  const QImage sky = t.picture("Anzeige_Sats");
  std::set<QRgb> colours;
  for (int y = 0; y < sky.height(); ++y) {
    for (int x = 0; x < sky.width(); ++x) colours.insert(sky.pixel(x, y));
  }
  const double radius = 0.9 * std::min(sky.width(), sky.height()) / 2.0;
  const QPoint northHorizon(sky.width() / 2, static_cast<int>(sky.height() / 2.0 + radius - sky.width() / 100.0));
  int greyAtNorth = 0;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      const QPoint p = northHorizon + QPoint(dx, dy);
      greyAtNorth += sky.valid(p) && QColor(sky.pixel(p)) == windowsColour(satellitenFarbe(0)) ? 1 : 0;
    }
  }
  EXPECT_EQ(greyAtNorth, 0);
  for (const Satellit& satellite : evaluation.satelliten.eintraege()) {
    if (!satellite.sichtbar || !satellite.platziert) continue;
    EXPECT_TRUE(colours.contains(windowsColour(satellitenFarbe(satellite.signal)).rgb()))
        << systemBuchstabe(satellite) << satellite.nummer << " signal " << satellite.signal;
  }

  t.press(Qt::Key_Escape);  // the loop ends before the silent line counts as an outage
  EXPECT_FALSE(t.values().GPSAktiv);
  EXPECT_EQ(boxes.closed(), QStringList{});
}

// Whether a top-level window `which` finds is shown.
bool windowShown(const std::function<bool(const QWidget&)>& which) {
  const QWidgetList tops = QApplication::topLevelWidgets();
  return std::any_of(tops.begin(), tops.end(), [&](const QWidget* top) { return top->isVisible() && which(*top); });
}

bool touchBarShown() {
  return windowShown([](const QWidget& w) { return w.objectName() == u"Touchscreen"; });
}

bool miniPoiShown() {
  return windowShown([](const QWidget& w) { return w.windowTitle() == u"POI Warning"; });
}

// The keyboard shortcuts of the main window reach what they name.
void keysAct(ProgramReceiverRowsTest& t) {
  // F2 connects a (silent) receiver: the GPS menu offers to disconnect. Esc ends the connection.
  testing::CaptureReceiver receiver(*t.values().portTable, kReceiverCom, {});
  ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
  const MainMenus& menus = t.window().menus();
  t.press(Qt::Key_F2);
  EXPECT_EQ(menus.caption(MenuArray::MGPS, kConnectItem), u"&Trennen");
  t.press(Qt::Key_Escape);
  EXPECT_EQ(menus.caption(MenuArray::MGPS, kConnectItem), u"&Verbinden");

  // F4 shows the touch bar and hides it again; F11 the mini POI window.
  t.press(Qt::Key_F4);
  EXPECT_TRUE(waitUntil(touchBarShown));
  t.press(Qt::Key_F4);
  EXPECT_TRUE(waitUntil([] { return !touchBarShown(); }));
  t.press(Qt::Key_F11);
  EXPECT_TRUE(waitUntil(miniPoiShown));
  t.press(Qt::Key_F11);
  EXPECT_TRUE(waitUntil([] { return !miniPoiShown(); }));

  // F12 opens the POI management in the traffic and POI window, K the map window.
  for (const auto& [key, title] : {std::pair{Qt::Key_F12, "Verkehrsmeldungen"}, std::pair{Qt::Key_K, "Karte"}}) {
    const QString opened = t.windowOpenedBy([&t, pressed = key] { t.press(pressed); });
    EXPECT_TRUE(opened.contains(QLatin1String(title))) << title << ": " << opened.toStdString();
  }

  // Ctrl+D switches the debug log on and off, and says so.
  const NoticeChannel& notices = t.program().notices();
  for (const char* said : {"Debug on", "Debug off"}) {
    t.press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return notices.infoText().startsWith(QLatin1String(said)); }))
        << said << ": " << notices.infoText().left(kInfoTextShown).toStdString();
  }

  // Y, B, V, X, C and C again drive the media player on the bus.
  testing::FakeMprisPlayer player(t.bus().connect(QStringLiteral("player")), QStringLiteral("fake"));
  ASSERT_TRUE(player.publish());
  PlayerControl& control = t.program().players().control();
  ASSERT_TRUE(waitUntil([&] { return control.SongTitel == u"Artist - Song"; })) << control.SongTitel.toStdString();
  const QStringList expected{QStringLiteral("Previous"), QStringLiteral("Next"), QStringLiteral("Stop"),
                             QStringLiteral("Play"), QStringLiteral("Pause"), QStringLiteral("Play")};
  for (const Qt::Key key : {Qt::Key_Y, Qt::Key_B, Qt::Key_V, Qt::Key_X, Qt::Key_C, Qt::Key_C}) t.press(key);
  EXPECT_TRUE(waitUntil([&] { return player.calls.size() >= expected.size(); }));
  EXPECT_EQ(player.calls, expected);
}

// With the wave volume following speed (30..80 km/h moved down to 2..10 km/h, 20..80 %, as the
// capture walks): the volume of the first point before a speed is known, then louder while
// the replayed receiver moves.
void volumeFollowsSpeed(ProgramReceiverRowsTest& t) {
  KORVIAN_NEED_SHARED_DATA(QStringLiteral("nmea/quectel-eg25-g.log"));
  PulseMixer sound;
  ASSERT_TRUE(sound.available());
  const auto volume = [&] { return qRound(sound.volume(0).value_or(-1)); };
  ASSERT_TRUE(waitUntil([&] { return volume() == 20; })) << volume();
  testing::ModalBoxGuard boxes;
  testing::CaptureReceiver receiver(
      *t.values().portTable, kReceiverCom,
      testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/quectel-eg25-g.log"))));
  ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
  t.choose(MenuArray::MGPS, 2);
  ASSERT_TRUE(t.values().GPSAktiv);
  // The replay may end before the player's next tick; the last fix keeps its speed until the
  // silent line counts as an outage.
  EXPECT_TRUE(waitUntil([&] { return volume() > 20; })) << "speed " << t.program().parts().fix().Geschwindigkeit;
  EXPECT_LE(volume(), 80);
  t.press(Qt::Key_Escape);
  EXPECT_EQ(boxes.closed(), QStringList{});
}

// The system check's port row looks at the receiver's device: a port that leads nowhere is named
// with its device in the box the check shows.
void systemCheckNamesTheReceiversDevice(ProgramReceiverRowsTest& t) {
  QStringList boxes;
  QTimer boxCloser;
  QObject::connect(&boxCloser, &QTimer::timeout, [&boxes] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    boxes << box->text();
    box->close();
  });
  boxCloser.start(kWatchMs);
  bool checked = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&checked] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (checked || dialog == nullptr || dialog->objectName() != u"SystemCheck") return;
    checked = true;
    if (auto* start = testing::control<QPushButton>(*dialog, "Start")) start->click();
    dialog->close();
  });
  user.start(kWatchMs);
  t.choose(MenuArray::MEinst, kSystemCheckItem);
  ASSERT_TRUE(checked) << "the system check did not open";
  const QString port = QStringLiteral("COM%1 (%2/missing)").arg(kCheckedCom).arg(t.programFolder());
  EXPECT_EQ(boxes.filter(port).size(), 1) << boxes.join(u'|').toStdString();
}

const ReceiverRow kReceiverRows[] = {
    {"ReplayedCaptureFillsTheInstruments", replayedCaptureFillsTheInstruments, kReceiverSettings},
    {"KeysAct", keysAct, kReceiverSettings},
    {"SystemCheckNamesTheReceiversDevice", systemCheckNamesTheReceiversDevice,
     {{SettingsArray::Check, 200, "0"}, {SettingsArray::Werte, 210, "3"}, {SettingsArray::Werte, 211, "4800,n,8,1"}}},
    {"VolumeFollowsSpeed", volumeFollowsSpeed,
     [] {
       auto stored = kReceiverSettings;
       stored.insert(stored.end(), {{SettingsArray::Check, 205, "1"},
                                    {SettingsArray::Werte, 230, "2"},
                                    {SettingsArray::Werte, 231, "20"},
                                    {SettingsArray::Werte, 232, "10"},
                                    {SettingsArray::Werte, 233, "80"}});
       return stored;
     }(),
     true},
};

TEST_P(ProgramReceiverRowsTest, Row) { GetParam().drive(*this); }

INSTANTIATE_TEST_SUITE_P(Program, ProgramReceiverRowsTest, ::testing::ValuesIn(kReceiverRows), testing::RowName());

}  // namespace
}  // namespace korvian
