// The keyboard shortcuts of the running program: each key pressed on the real main window, in a
// program of its own, and the effect it has there checked.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "common/testing/shared_data.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/modal_box_guard.h"
#include "main/gps/testing/capture_replay.h"
#include "main/shell/main_window/window_control.h"
#include "platform/serial/forwarding_setup.h"
#include "platform/serial/serial_port.h"
#include "platform/testing/fake_display_gamma.h"
#include "platform/testing/fake_speech_voice.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace korvian {
namespace {

using testing::waitUntil;

// Receives what the program hands to the desktop's opener for local files, instead of a viewer.
class OpenedFiles : public QObject {
  Q_OBJECT

 public:
  OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  QStringList paths;

 public slots:
  void open(const QUrl& url) { paths << url.toLocalFile(); }
};

class ProgramKeysRowsTest;

struct KeyRow {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // Whether the key's effect shows; waited for.
  std::function<bool(ProgramKeysRowsTest&)> acted;
  // What the user did before pressing the key, in the running program.
  std::function<void(ProgramKeysRowsTest&)> before = [](ProgramKeysRowsTest&) {};
  // Settings the user stored before the start, as {array, number, text}; kProgramFolder in a
  // text stands for the program folder.
  std::vector<std::tuple<SettingsArray, int, const char*>> stored = {};
};

constexpr char kProgramFolder[] = "<program folder>";

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

class ProgramKeysRowsTest : public testing::ProgramFixture, public ::testing::WithParamInterface<KeyRow> {
 protected:
  void beforeStart() override {
    portsLeadNowhere();
    for (const auto& [array, number, text] : GetParam().stored) {
      storeSetting(array, number, QString::fromUtf8(text).replace(QLatin1String(kProgramFolder), programFolder()));
    }
    // The user gave the keys 1..4 their commands.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(command(1)).path()));
    for (int n = 1; n <= kCommandKeys; ++n) {
      QFile script(command(n));
      ASSERT_TRUE(script.open(QIODevice::WriteOnly));
      script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      storeSetting(SettingsArray::Werte, kFirstCommand + n - 1, command(n));
    }
  }
  void TearDown() override {
    if (navigation_ >= 0) ::close(navigation_);
    ProgramFixture::TearDown();
  }
  // A screen whose gamma ramps are kept.
  std::unique_ptr<DisplayGamma> displayGamma() override {
    auto gamma = std::make_unique<testing::FakeDisplayGamma>();
    gamma_ = gamma.get();
    return gamma;
  }

 public:
  // Value settings 251..254: the commands of the keys 1..4.
  static constexpr int kFirstCommand = 251, kCommandKeys = 4;

  bool ticked(MenuArray array, int index) { return window().menus().ticked(array, index); }
  bool frameless() { return window().windowFlags().testFlag(Qt::FramelessWindowHint); }
  QRect placeBeforeFullScreen;  // the main window's place before full screen
  QString infoText() { return program().notices().infoText(); }
  QString folder(const QString& name) { return programFolder() + u'/' + name; }

  // A voice that records what it speaks.
  testing::FakeSpeechVoice& speakWithAFakeVoice() {
    auto voice = std::make_unique<testing::FakeSpeechVoice>();
    voice_ = voice.get();
    program().notices().setSpeechVoice(std::move(voice));
    return *voice_;
  }
  testing::FakeSpeechVoice& voice() { return *voice_; }

  // The command of key `n` (1..4): a script beside the program folder that leaves a file beside
  // itself when it runs.
  QString command(int n) const { return QFileInfo(programFolder()).path() + QStringLiteral("/command-%1.sh").arg(n); }
  bool commandRan(int n) const { return QFile::exists(command(n) + QStringLiteral(".ran")); }

  // Connects the receiver, which replays a capture in pieces of `piece` bytes a tick, with a
  // (silent) traffic receiver on a port of its own, and waits until the main window shows the
  // station search.
  void connectWithATrafficReceiver(qsizetype piece = kLinePiece) {
    KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(kCapture));
    boxes_.emplace();
    gps_.emplace(*values().portTable, testing::kGpsCom,
                 testing::captureWithoutComments(testing::sharedDataPath(QString::fromLatin1(kCapture))), piece);
    traffic_.emplace(*values().portTable, kTrafficReceiverCom, QByteArray());
    ASSERT_TRUE(gps_->ready() && traffic_->ready()) << gps_->error().toStdString() << traffic_->error().toStdString();
    choose(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(waitUntil([this] { return stationShown().startsWith(QLatin1String("Warte auf Sender")); }))
        << stationShown().toStdString();
  }
  QString stationShown() { return window().control(QStringLiteral("RDS_Info"))->text(); }

  static constexpr char kCapture[] = "nmea/quectel-eg25-g.log";
  static constexpr qsizetype kLinePiece = 256;  // the capture lasts about 10 s
  static constexpr int kTrafficReceiverCom = 19;
  static constexpr int kConnectItem = 2;  // of the GPS menu

  // Whether the main window's picture shows the altitude line ("Noch keine Höhenwerte") in
  // `colour`.
  bool altitudeLineShownIn(QRgb colour) {
    const QWidget* line = window().control(QStringLiteral("Hoehenwerte"));
    const QImage picture = window().grab(QRect(line->mapTo(&window(), QPoint()), line->size())).toImage();
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, y) == colour) return true;
      }
    }
    return false;
  }

  // The navigation program on a splitter output, as an outside program: opens the port's device
  // once the splitter made it, and returns everything it has read since.
  const QByteArray& readByTheNavigationProgram() {
    if (navigation_ < 0) {
      navigation_ = ::open(QFile::encodeName(folder(QStringLiteral("Data/VirtualPort/COM22"))).constData(),
                           O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    char block[4096];
    for (ssize_t n = 0; navigation_ >= 0 && (n = ::read(navigation_, block, sizeof block)) > 0;) {
      navigationRead_.append(block, n);
    }
    return navigationRead_;
  }
  static constexpr int kNavigationCom = 22;
  // How much the navigation program had read when the key was pressed.
  qsizetype readBeforeTheKey = 0;
  // For a failure: what the navigation program read after the key, its receiver records in hex.
  std::string readAfterTheKey() {
    if (readBeforeTheKey == 0) return {};
    const QByteArray after = readByTheNavigationProgram().mid(readBeforeTheKey);
    QByteArray records;
    for (qsizetype at = after.indexOf('?'); at >= 0 && at + 9 < after.size(); at = after.indexOf('?', at + 1)) {
      if (after[at + 9] != '?') continue;
      records += after.mid(at, 10).toHex() + ' ';
      at += 9;
    }
    return "; after the key the navigation program read " + std::to_string(after.size()) + " bytes, " +
           std::to_string(after.count("GGA")) + " GGA sentences and the records " + records.toStdString();
  }

  // Entry 255 of the ramp the screen shows now (of its first channel; the program sets all three
  // alike).
  int screenRampTop() const { return gamma_->ramps.empty() ? -1 : gamma_->ramps.back()[0][255]; }

  OpenedFiles opened;

 private:
  testing::FakeSpeechVoice* voice_ = nullptr;
  testing::FakeDisplayGamma* gamma_ = nullptr;
  std::optional<testing::ModalBoxGuard> boxes_;  // an outage of the receiver once its capture ends
  std::optional<testing::CaptureReceiver> gps_;
  std::optional<testing::CaptureReceiver> traffic_;
  int navigation_ = -1;  // the navigation program's descriptor of its port
  QByteArray navigationRead_;
};

// Menu items of the design menu (MOber) and of the traffic label's menu (MTMaus) the keys reach.
constexpr int kFullScreenItem = 4, kNightDesignItem = 6, kSecondDesignItem = 7;
// Settings: night and second design files.
constexpr int kNightDesignFile = 50, kSecondDesignFile = 250;
// The altitude line's colour in the design of the start, the night design and the second design.
constexpr QRgb kDayText = qRgb(0xFF, 0xFF, 0xFF), kNightText = qRgb(0xA0, 0x50, 0x30),
               kSecondText = qRgb(0xC0, 0xC0, 0xC0);
constexpr double kOpacityStep = 0.5 / 255;  // the window's opacity, as alpha 0..255
// Hold states of a station: held, searching the next one; the lowest frequency of a slot.

// The receiver on COM 18 at 4800 baud, found without a port search, and a traffic receiver on
// COM 19.
const std::vector<std::tuple<SettingsArray, int, const char*>> kWithTrafficReceiver = {
    {SettingsArray::Check, 200, "0"},  {SettingsArray::Werte, 210, "18"}, {SettingsArray::Werte, 211, "4800,n,8,1"},
    {SettingsArray::Check, 217, "1"},  {SettingsArray::Check, 248, "1"},  {SettingsArray::Werte, 249, "19"},
};

void connectWithATrafficReceiver(ProgramKeysRowsTest& t) { t.connectWithATrafficReceiver(); }

// The emulated receiver's answer to the V request, the first of the station records.
const QByteArray kStationIdentification = QByteArray::fromHex("3F00005604232101013F");
// A quarter of the usual line: the capture lasts about 40 s, past the next station records.
constexpr qsizetype kSlowLinePiece = 64;
constexpr int kShownInfo = 200;  // of the info text, when a key did not act

// The newest notice of the info text begins with `said`.
std::function<bool(ProgramKeysRowsTest&)> says(const char* said) {
  return [text = QString::fromUtf8(said)](ProgramKeysRowsTest& t) { return t.infoText().startsWith(text); };
}

// Connected with a traffic receiver, `key` pressed once and its notice `said` shown.
std::function<void(ProgramKeysRowsTest&)> connectedAndPressed(Qt::Key key, const char* said) {
  return [key, said](ProgramKeysRowsTest& t) {
    t.connectWithATrafficReceiver();
    if (::testing::Test::HasFatalFailure()) return;
    t.press(key);
    ASSERT_TRUE(waitUntil([&t, said] { return says(said)(t); })) << t.infoText().toStdString();
  };
}

// The digit key `n` (1..4) starts the command stored for it, and no other.
KeyRow startsItsCommand(const char* name, Qt::Key key, int n) {
  return {name, key, Qt::NoModifier, [n](ProgramKeysRowsTest& t) {
            bool others = false;
            for (int other = 1; other <= ProgramKeysRowsTest::kCommandKeys; ++other) {
              if (other != n) others = others || t.commandRan(other);
            }
            return t.commandRan(n) && !others;
          }};
}

// Ctrl with a digit: the info text gets a notice matching `spoken`.
KeyRow speaksItsValue(const char* name, Qt::Key key, const char* spoken) {
  const QRegularExpression pattern(QString::fromUtf8(spoken));
  return {name, key, Qt::ControlModifier,
          [pattern](ProgramKeysRowsTest& t) { return pattern.match(t.infoText()).hasMatch(); }};
}

const KeyRow kKeyRows[] = {
    {"F1OpensTheHelp", Qt::Key_F1, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.opened.paths == QStringList{t.folder(QStringLiteral("Data/Help/Index.html"))}; }},
    {"F3PausesTheLoop", Qt::Key_F3, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.window().windowTitle().contains(QLatin1String(" * ")); }},
    // The window gets its frame and its place back, and the menu no longer ticks full screen.
    {"F5LeavesFullScreen", Qt::Key_F5, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       return !t.ticked(MenuArray::MOber, kFullScreenItem) && !t.frameless() &&
              t.window().geometry() == t.placeBeforeFullScreen;
     },
     [](ProgramKeysRowsTest& t) {
       t.placeBeforeFullScreen = t.window().geometry();
       ASSERT_FALSE(t.frameless());
       t.choose(MenuArray::MOber, kFullScreenItem);
       ASSERT_TRUE(t.ticked(MenuArray::MOber, kFullScreenItem));
       ASSERT_TRUE(waitUntil([&t] { return t.frameless(); })) << "full screen keeps the frame";
     }},
    // The first press forces day, the screen at its full ramp (256 i); the second forces night,
    // the ramp halved (and dimmed further where the extra dimming is on, as by default).
    {"F6StepsTheBrightness", Qt::Key_F6, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.screenRampTop() > 0 && t.screenRampTop() <= 128 * 255; },
     [](ProgramKeysRowsTest& t) {
       t.press(Qt::Key_F6);
       ASSERT_TRUE(waitUntil([&t] { return t.screenRampTop() == 256 * 255; })) << t.screenRampTop();
     }},
    // The altitude line shows in the other design's colour, and the design menu ticks it.
    {"F7LoadsTheNightDesign", Qt::Key_F7, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.altitudeLineShownIn(kNightText) && t.ticked(MenuArray::MOber, kNightDesignItem); },
     [](ProgramKeysRowsTest& t) {
       ASSERT_TRUE(waitUntil([&t] { return t.altitudeLineShownIn(kDayText); }));
       ASSERT_FALSE(t.altitudeLineShownIn(kNightText));
     },
     {{SettingsArray::Werte, kNightDesignFile, "<program folder>/Design/KorvianNacht.kvd"}}},
    {"F8LoadsTheSecondDesign", Qt::Key_F8, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.altitudeLineShownIn(kSecondText) && t.ticked(MenuArray::MOber, kSecondDesignItem); },
     [](ProgramKeysRowsTest& t) {
       ASSERT_TRUE(waitUntil([&t] { return t.altitudeLineShownIn(kDayText); }));
       ASSERT_FALSE(t.altitudeLineShownIn(kSecondText));
     },
     {{SettingsArray::Werte, kSecondDesignFile, "<program folder>/Design/Windows10.kvd"}}},
    {"F9MakesTheWindowSeeThrough", Qt::Key_F9, Qt::NoModifier,
     // The first press: alpha 150 of 255.
     [](ProgramKeysRowsTest& t) { return std::abs(t.window().windowOpacity() - 150.0 / 255) < kOpacityStep; }},
    // The time the user asked for (Ctrl+1) is spoken once more.
    {"ARepeatsTheLastAnnouncement", Qt::Key_A, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       const QStringList& spoken = t.voice().spoken;
       return spoken.size() == 2 && spoken[1] == spoken[0];
     },
     [](ProgramKeysRowsTest& t) {
       testing::FakeSpeechVoice& voice = t.speakWithAFakeVoice();
       t.press(Qt::Key_1, Qt::ControlModifier);
       ASSERT_TRUE(waitUntil([&] { return voice.spoken.size() == 1; }));
       ASSERT_TRUE(voice.spoken[0].startsWith(QLatin1String("Es ist "))) << voice.spoken[0].toStdString();
       voice.finish();
     }},
    // The station keys act on the station the search is on: the first.
    {"HHoldsTheStation", Qt::Key_H, Qt::NoModifier, says("Sender 1 gehalten"), connectWithATrafficReceiver,
     kWithTrafficReceiver},
    {"NReleasesAHeldStation", Qt::Key_N, Qt::NoModifier, says("Sender 1: Automatik"),
     connectedAndPressed(Qt::Key_H, "Sender 1 gehalten"), kWithTrafficReceiver},
    // The memory of stations 2..4 is filled anew, and kept at the next press.
    {"MFillsTheStationMemory", Qt::Key_M, Qt::NoModifier, says("Senderspeicher bleibt erhalten"),
     connectedAndPressed(Qt::Key_M, "Senderspeicher zurückgesetzt"), kWithTrafficReceiver},
    {"TSendsThePositionNow", Qt::Key_T, Qt::NoModifier,
     // Without a fix the tracking says so.
     [](ProgramKeysRowsTest& t) { return t.infoText().contains(QLatin1String("(No Fix)")); }},
    // The navigation program reading the splitter gets the station identification again (R1,
    // the emulated receiver's answer) after the key, past the GGA sentences it read before it
    // (an identification of the connection may come among those on a loaded machine).
    {"IAnnouncesTheStationAgain", Qt::Key_I, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       return t.readByTheNavigationProgram().indexOf(kStationIdentification, t.readBeforeTheKey) >= 0;
     },
     [](ProgramKeysRowsTest& t) {
       WeiterleitungsEinrichtung splitter;
       splitter.splitterEingang = testing::kSplitterCom;
       splitter.splitterAusgaenge = {ProgramKeysRowsTest::kNavigationCom};
       splitter.schreiben();
       t.connectWithATrafficReceiver(kSlowLinePiece);
       if (::testing::Test::HasFatalFailure()) return;
       ASSERT_TRUE(waitUntil([&t] { return t.readByTheNavigationProgram().count("GGA") >= 2; }))
           << t.readByTheNavigationProgram().left(kShownInfo).toStdString();
       t.readBeforeTheKey = t.readByTheNavigationProgram().size();
     },
     [] {
       auto stored = kWithTrafficReceiver;
       // The splitter forwards the sentences, with the traffic receiver's records.
       stored.insert(stored.end(), {{SettingsArray::Check, 215, "1"}, {SettingsArray::Check, 218, "1"}});
       return stored;
     }()},
    startsItsCommand("Key1StartsItsCommand", Qt::Key_1, 1),
    startsItsCommand("Key2StartsItsCommand", Qt::Key_2, 2),
    startsItsCommand("Key3StartsItsCommand", Qt::Key_3, 3),
    startsItsCommand("Key4StartsItsCommand", Qt::Key_4, 4),
    // Ctrl+1..9 speak the value templates of the language file, filled: every placeholder
    // replaced, no other template's text.
    speaksItsValue("CtrlOneSpeaksTheTime", Qt::Key_1, "Es ist \\d\\d:\\d\\d Uhr\\."),
    speaksItsValue("CtrlTwoSpeaksTheDate", Qt::Key_2, "Heute ist [^#\\n]*\\d{4}\\."),
    speaksItsValue("CtrlThreeSpeaksTheSpeed", Qt::Key_3, "Geschwindigkeit \\d+ km/h\\."),
    speaksItsValue("CtrlFourSpeaksTopAndMeanSpeed", Qt::Key_4,
                   "Höchstgeschwindigkeit \\d+ km/h, Durchschnitt \\d+ km/h\\."),
    speaksItsValue("CtrlFiveSpeaksTheAltitude", Qt::Key_5, "Höhe -?\\d+ m\\."),
    speaksItsValue("CtrlSixSpeaksTheAltitudeRange", Qt::Key_6,
                   "Höhe maximal -?\\d+ m, minimal -?\\d+ m, Mittel -?\\d+ m\\."),
    speaksItsValue("CtrlSevenSpeaksTodaysDistance", Qt::Key_7, "Heute gefahren \\d+ Kilometer\\."),
    speaksItsValue("CtrlEightSpeaksTheTotalDistance", Qt::Key_8, "Gesamtstrecke \\d+ Kilometer\\."),
    speaksItsValue("CtrlNineSpeaksTheDrivingTime", Qt::Key_9, "Fahrzeit [^#\\n]*\\d[^#\\n]*\\."),
};

TEST_P(ProgramKeysRowsTest, Row) {
  const KeyRow& row = GetParam();
  row.before(*this);
  if (HasFatalFailure()) return;
  press(row.key, row.modifiers);
  EXPECT_TRUE(waitUntil([&] { return row.acted(*this); }))
      << "info text: " << infoText().left(kShownInfo).toStdString() << readAfterTheKey();
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramKeysRowsTest, ::testing::ValuesIn(kKeyRows), testing::RowName());

}  // namespace
}  // namespace korvian

#include "program_keys_rows_test.moc"
