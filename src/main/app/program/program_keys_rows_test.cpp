// The keyboard shortcuts of the running program: each key pressed on the real main window, in a
// program of its own, and the effect it has there checked.

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "main/app/housekeeping/station_records.h"
#include "main/traffic/verkehrs_zustand.h"
#include "platform/testing/fake_speech_voice.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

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
};

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

class ProgramKeysRowsTest : public testing::ProgramFixture, public ::testing::WithParamInterface<KeyRow> {
 protected:
  void beforeStart() override { portsLeadNowhere(); }

 public:
  QString& setting(int number) { return values().settings.EinstWerte[1][number]; }
  QString& runtimeSetting(int number) { return values().settings.EinstWerte[0][number]; }
  bool ticked(MenuArray array, int index) { return window().menus().ticked(array, index); }
  const SenderZeile& station(int slot) { return program().parts().traffic().zustand().SenderTabelle[slot]; }
  QString infoText() { return program().notices().infoText(); }
  QString folder(const QString& name) { return programFolder() + u'/' + name; }

  // A voice that records what it speaks; notices of class 1 are spoken.
  testing::FakeSpeechVoice& speakWithAFakeVoice() {
    auto voice = std::make_unique<testing::FakeSpeechVoice>();
    voice_ = voice.get();
    values().settings.EinstCheck[221] = true;
    program().notices().setSpeechVoice(std::move(voice));
    return *voice_;
  }
  testing::FakeSpeechVoice& voice() { return *voice_; }

  // A command the keys 1-4 start: a script that leaves a file beside itself when it runs.
  QString commandLeavingAMark() {
    const QString script = folder(QStringLiteral("mark.sh"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
  }
  bool commandRan() { return QFile::exists(folder(QStringLiteral("mark.sh.ran"))); }

  OpenedFiles opened;
  int gammaBefore = 0;

 private:
  testing::FakeSpeechVoice* voice_ = nullptr;
};

// Menu items of the design menu (MOber) and of the traffic label's menu (MTMaus) the keys reach.
constexpr int kFullScreenItem = 4, kNightDesignItem = 6, kSecondDesignItem = 7;
// Settings: night and second design files, transparency alpha; the key commands 251..254.
constexpr int kNightDesignFile = 50, kSecondDesignFile = 250, kAlpha = 30, kFirstCommand = 251;
// Hold states of a station: held, searching the next one; the lowest frequency of a slot.
constexpr int kHeld = 2, kSearchNext = -1, kLowestFrequency = 875;

void onTheFirstStation(ProgramKeysRowsTest& t) { t.program().parts().traffic().zustand().SenderNr = 1; }

// The digit key `n` (1..4) starts the command stored for it and marks it as started.
KeyRow startsItsCommand(const char* name, Qt::Key key, int n) {
  const int number = kFirstCommand + n - 1;
  return {name, key, Qt::NoModifier,
          [number](ProgramKeysRowsTest& t) { return t.commandRan() && t.runtimeSetting(number) == u"1"; },
          [number](ProgramKeysRowsTest& t) { t.setting(number) = t.commandLeavingAMark(); }};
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
    {"F5LeavesFullScreen", Qt::Key_F5, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return !t.ticked(MenuArray::MOber, kFullScreenItem); },
     [](ProgramKeysRowsTest& t) {
       t.choose(MenuArray::MOber, kFullScreenItem);
       ASSERT_TRUE(t.ticked(MenuArray::MOber, kFullScreenItem));
     }},
    {"F6StepsTheBrightness", Qt::Key_F6, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       // Automatic goes to day, day to night, night to automatic.
       const int expected = t.gammaBefore >= 0 ? -1 : t.gammaBefore == -1 ? -2 : 2;
       return t.values().GammaStand == expected;
     },
     [](ProgramKeysRowsTest& t) { t.gammaBefore = t.values().GammaStand; }},
    {"F7LoadsTheNightDesign", Qt::Key_F7, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.values().NightDesignActive && t.ticked(MenuArray::MOber, kNightDesignItem); },
     [](ProgramKeysRowsTest& t) { t.setting(kNightDesignFile) = t.folder(QStringLiteral("Design/KorvianNacht.kvd")); }},
    {"F8LoadsTheSecondDesign", Qt::Key_F8, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.values().AltDesignActive && t.ticked(MenuArray::MOber, kSecondDesignItem); },
     [](ProgramKeysRowsTest& t) { t.setting(kSecondDesignFile) = t.folder(QStringLiteral("Design/Windows10.kvd")); }},
    {"F9MakesTheWindowSeeThrough", Qt::Key_F9, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.setting(kAlpha) == u"150"; }},
    {"ARepeatsTheLastAnnouncement", Qt::Key_A, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.voice().spoken.count(QStringLiteral("Stau auf der A8")) == 2; },
     [](ProgramKeysRowsTest& t) {
       testing::FakeSpeechVoice& voice = t.speakWithAFakeVoice();
       t.program().notices().Hinweis(QStringLiteral("Stau auf der A8"), 1, false, 120);
       ASSERT_TRUE(waitUntil([&] { return voice.spoken.contains(u"Stau auf der A8"); }));
       voice.finish();
     }},
    {"HHoldsTheStation", Qt::Key_H, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.station(1).abstimmung == kHeld; }, onTheFirstStation},
    {"NSearchesTheNextStation", Qt::Key_N, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) { return t.station(1).abstimmung == kSearchNext; }, onTheFirstStation},
    {"MFillsTheStationMemory", Qt::Key_M, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       return t.station(2).frequenz == kLowestFrequency && t.station(4).frequenz == kLowestFrequency;
     },
     onTheFirstStation},
    {"TSendsThePositionNow", Qt::Key_T, Qt::NoModifier,
     // Without a fix the tracking says so.
     [](ProgramKeysRowsTest& t) { return t.infoText().contains(QLatin1String("(No Fix)")); }},
    {"IAnnouncesTheStationAgain", Qt::Key_I, Qt::NoModifier,
     [](ProgramKeysRowsTest& t) {
       const SenderSaetze& records = t.program().parts().housekeeping().stationRecords();
       return records.wiederholungen == 2 && records.angekuendigterTyp == 0;
     }},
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

constexpr int kShownInfo = 200;  // of the info text, when a key did not act

TEST_P(ProgramKeysRowsTest, Row) {
  const KeyRow& row = GetParam();
  row.before(*this);
  if (HasFatalFailure()) return;
  press(row.key, row.modifiers);
  EXPECT_TRUE(waitUntil([&] { return row.acted(*this); })) << "info text: " << infoText().left(kShownInfo).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramKeysRowsTest, ::testing::ValuesIn(kKeyRows), testing::RowName());

}  // namespace
}  // namespace korvian

#include "program_keys_rows_test.moc"
