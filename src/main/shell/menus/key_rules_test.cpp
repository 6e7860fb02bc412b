#include "main/shell/menus/key_rules.h"

#include "common/run/debug_log.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The rules' own key names are local to their source file, so the codes are repeated here. Keys
// without a name are reached by offset: kF2 - 1 is F1 and kF5 + 3 is F8.
constexpr int kEsc = 27, kUp = 38, kDown = 40, kF2 = 113, kF4 = 115, kF5 = 116, kF9 = 120, kF11 = 122,
              kF12 = 123;
// The values can be added: kShift + kCtrl is 3, the state with both held.
constexpr int kNone = 0, kShift = 1, kCtrl = 2;

// Writes each action call into the shared list as text with its arguments. The speed step is kept
// as plain state instead, so arrow keys leave no entry and the tests read faktor.
class FakeKeyTargets final : public KeyTargets {
 public:
  // Only a reference is kept, so the list must outlive this object.
  explicit FakeKeyTargets(QStringList& calls) : calls_(calls) {}
  bool touchBarShown() const override { return touchBar; }
  // A bool is formatted as a number, so the expected texts have 1 for true and 0 for false.
  void TouchscreenZeigen(bool show) override { calls_.append(QStringLiteral("TouchscreenZeigen(%1)").arg(show)); }
  void navigationWindowAlpha() override { calls_.append("navigationWindowAlpha"); }
  void repeatLastAnnouncement() override { calls_.append("repeatLastAnnouncement"); }
  void GPS_Tracking(bool upload, bool final) override {
    calls_.append(QStringLiteral("GPS_Tracking(%1,%2)").arg(upload).arg(final));
  }
  void announceNavigationAgain() override { calls_.append("announceNavigationAgain"); }
  void startCommand(const QString& command) override { calls_.append("startCommand(" + command + ")"); }
  void playerKey(PlayerTaste taste) override { calls_.append(QStringLiteral("playerKey(%1)").arg(int(taste))); }
  int WiedergabeFaktor() const override { return faktor; }
  void setWiedergabeFaktor(int step) override { faktor = step; }

  // Tests set this to choose the starting state that F4 has to invert.
  bool touchBar = false;
  // Starts midway in the range 0 to 20, so a step in either direction is allowed.
  int faktor = 10;

 private:
  QStringList& calls_;
};

// Puts notices into the same list as the other calls, as text, category, sound and seconds.
class RecordingNotices final : public NoticeSink {
 public:
  explicit RecordingNotices(QStringList& calls) : calls_(calls) {}
  void Hinweis(const QString& text, int category, bool sound, int seconds) override {
    calls_.append(QStringLiteral("Hinweis(%1,%2,%3,%4)").arg(text).arg(category).arg(sound).arg(seconds));
  }

 private:
  QStringList& calls_;
};

// The members below are built in the order of their declaration, and that order matters: the
// application must exist before any widget, the list before the recorders that refer to it, and
// everything else before the rules, which hold references to it.
class KeyRulesTest : public ::testing::Test {
 protected:
  KeyRulesTest() {
    ProgramValues& values = window_.values();
    // The rules look for Data/Language/Standard.lng below this path, so the tests can supply their
    // own file.
    values.setProgrammPfad(program_.path());
    // The tests index the settings lists directly, for example entry 252 of the command texts, and
    // rely on these defaults having given the lists their length.
    takeDialogDefaults(values.settings);
    window_.setNoticeSink(&notices_);
    for (const MenuArray array : {MenuArray::MGPS, MenuArray::MOber, MenuArray::MPOI, MenuArray::MTMaus,
                                  MenuArray::MKarte, MenuArray::Minfo}) {
      // The handlers only record. A click therefore changes no tick and no GPS state, and what
      // differs after a press was changed by the rules themselves.
      window_.menus().setClickHandler(array, [this, array](int index) {
        calls_.append(QStringLiteral("%1 %2").arg(name(array)).arg(index));
      });
    }
    // The log shares the temporary folder, where the debug test places its old files.
    log_.setFolder(program_.path());
  }

  static QString name(MenuArray array) {
    switch (array) {
      case MenuArray::MGPS: return "MGPS";
      case MenuArray::MOber: return "MOber";
      case MenuArray::MPOI: return "MPOI";
      case MenuArray::MTMaus: return "MTMaus";
      case MenuArray::MKarte: return "MKarte";
      case MenuArray::Minfo: return "Minfo";
      default: return "?";
    }
  }

  // Clears the list first, so the result holds the calls of this one press. The event filter is
  // not involved.
  QStringList press(int key, int shift) {
    calls_.clear();
    rules_.Form_KeyDown(key, shift);
    return calls_;
  }

  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir program_;
  testing::RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  QStringList calls_;
  RecordingNotices notices_{calls_};
  FakeKeyTargets targets_{calls_};
  testing::FesteVorlagen templates_;
  DebugLog log_;
  KeyRules rules_{window_, targets_, templates_, log_};
};

TEST_F(KeyRulesTest, KeysWithoutStateReachTheirMenusAndParts) {
  // F5 clicks only while this item is ticked. The tick stays for all rows, which also shows that
  // Esc with Shift does not click it.
  window_.menus().setTicked(MenuArray::MOber, 4, true);  // full screen
  const struct {
    int key;
    int shift;
    QStringList calls;
  } rows[] = {
      {kF2 - 1, kNone, {"Minfo 2"}},
      {kF2 - 1, kShift, {}},
      {kF2, kNone, {"MGPS 2"}},
      {kF2, kShift, {"MGPS 2"}},
      {kF2, kCtrl, {}},
      {kF2 + 1, kNone, {"MGPS 4"}},
      {kF2 + 1, kShift, {}},
      {kF4, kNone, {"TouchscreenZeigen(1)"}},
      {kF5, kNone, {"MOber 4"}},
      {kF5, kShift, {}},
      {kF5 + 1, kNone, {"MOber 5"}},
      {kF5 + 2, kNone, {"MOber 6"}},
      {kF5 + 3, kNone, {"MOber 7"}},
      // A hot key arrives without shift state: F9 always switches the transparency.
      {kF9, kNone, {"MOber 8"}},
      {kF9, kShift, {"navigationWindowAlpha"}},
      {kF9, kCtrl, {}},
      {kF11, kNone, {"MPOI 2"}},
      {kF12, kNone, {"MPOI 3"}},
      {'A', kNone, {"repeatLastAnnouncement"}},
      {'H', kNone, {"MTMaus 7"}},
      {'H', kCtrl, {"MTMaus 7"}},  // the letter rules ignore the shift state
      {'N', kShift, {"MTMaus 8"}},
      {'M', kNone, {"MTMaus 9"}},
      {'K', kCtrl, {"MKarte 2"}},
      {'T', kNone, {"GPS_Tracking(1,0)"}},
      {'I', kNone, {"announceNavigationAgain"}},
      {'S', kNone, {}},  // the map menu's separator
      {'Y', kNone, {"playerKey(0)"}},
      {'B', kNone, {"playerKey(1)"}},
      {'V', kNone, {"playerKey(2)"}},
      {'X', kNone, {"playerKey(3)"}},
      {'C', kShift, {"playerKey(4)"}},
      {'1', kNone, {}},  // no command text stored
      {kDown, kNone, {}},  // no playback
      {kEsc, kShift, {}},  // full screen only without shift, the loop is off
  };
  // The rows share one window, and no row depends on a change made by an earlier one.
  for (const auto& row : rows) {
    SCOPED_TRACE(QStringLiteral("key %1 shift %2").arg(row.key).arg(row.shift).toStdString());
    EXPECT_EQ(press(row.key, row.shift), row.calls);
  }
  // With the bar shown, the same key has to ask for hiding it.
  targets_.touchBar = true;
  EXPECT_EQ(press(kF4, kNone), QStringList{"TouchscreenZeigen(0)"});
}

TEST_F(KeyRulesTest, ConnectKeyOnlyWhileItsItemIsEnabled) {
  // F2 still matches its rule here; the action itself holds the click back.
  window_.menus().item(MenuArray::MGPS, 2)->setEnabled(false);
  EXPECT_TRUE(press(kF2, kNone).isEmpty());
}

// Covers the two Esc rules together. With full screen and GPS running, a plain press gives "MOber
// 4" from the first and "MGPS 2" from the second; with Shift only the second is left.
TEST_F(KeyRulesTest, EscapeLeavesFullScreenAndDisconnectsOnOnePress) {
  const struct {
    const char* name;
    bool fullScreen;
    bool gpsAktiv;
    bool portDialog;
    int shift;
    QStringList calls;
    bool gpsAfter;
  } rows[] = {
      {"full screen, GPS running", true, true, false, kNone, {"MOber 4", "MGPS 2"}, true},
      {"full screen, GPS running, Shift", true, true, false, kShift, {"MGPS 2"}, true},
      {"window, GPS running", false, true, false, kNone, {"MGPS 2"}, true},
      {"full screen, GPS off", true, false, false, kNone, {"MOber 4"}, false},
      {"port search of the settings menu", false, true, true, kNone, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // All three states are set anew for each row, so nothing carries over from the row before.
    window_.menus().setTicked(MenuArray::MOber, 4, row.fullScreen);
    window_.values().GPSAktiv = row.gpsAktiv;
    window_.values().PortDialogAktiv = row.portDialog;
    EXPECT_EQ(press(kEsc, row.shift), row.calls);
    // The flag stays true after "MGPS 2" because the recorded click disconnects nothing. Only in
    // the port dialog row does the rule clear it directly.
    EXPECT_EQ(window_.values().GPSAktiv, row.gpsAfter);
  }
}

TEST_F(KeyRulesTest, CtrlDigitSpeaksTheInfoValueAndSetsTheNavigationSpeech) {
  const struct {
    const char* section;
    bool check228;
    int category;
  } rows[] = {
      {"1=Noch #1 km\nSpeak=0\nInfoText=1\n", false, 4},
      {"1=Noch #1 km\nSpeak=1\nInfoText=2\n", true, 104},
      {"1=Noch #1 km\nInfoText=viel\n", true, 4},  // defaults; an unreadable number counts as 1
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.section);
    // The file is replaced for each row and must be read again on each press for the expectations
    // to hold.
    ASSERT_TRUE(testing::writeFile(program_.filePath("Data/Language/Standard.lng"),
                                   QByteArray("[InfoValues]\n") + row.section));
    // Starts from the opposite value, so a press that left the check alone would fail.
    window_.values().settings.EinstCheck[228] = !row.check228;
    // The fixed templates put nothing in place of #1, which leaves two spaces between "Noch" and
    // "km".
    EXPECT_EQ(press('1', kCtrl), QStringList{QStringLiteral("Hinweis(Noch  km,%1,1,120)").arg(row.category)});
    EXPECT_EQ(window_.values().settings.EinstCheck[228], row.check228);
  }
  // A key without text still queues (an empty notice).
  EXPECT_EQ(press('9', kCtrl), QStringList{"Hinweis(,4,1,120)"});
  // The Ctrl rule covers 1 to 9 only, so 0 matches nothing.
  EXPECT_TRUE(press('0', kCtrl).isEmpty());
}

TEST_F(KeyRulesTest, DigitsStartTheUsersCommandTexts) {
  std::array<QStringList, 2>& werte = window_.values().settings.EinstWerte;
  // Digit 2 reads entry 250 + 2.
  werte[1][252] = "mpv --shuffle /music";
  // Entry 251 has no text, so its digit starts nothing.
  EXPECT_TRUE(press('1', kNone).isEmpty());
  EXPECT_EQ(press('2', kNone), QStringList{"startCommand(mpv --shuffle /music)"});
  // A started command also leaves a "1" at the same index in the other list.
  EXPECT_EQ(werte[0][252], "1");
  // Shift fits neither digit rule: one wants no shift state, the other Ctrl.
  EXPECT_TRUE(press('2', kShift).isEmpty());
  // Entry 255 would belong to digit 5, but the command rule ends at 4, so even a stored text is
  // not started.
  werte[1][255] = "never";
  EXPECT_TRUE(press('5', kNone).isEmpty());
}

TEST_F(KeyRulesTest, ArrowKeysStepThePlaybackSpeedWithinItsRange) {
  // The ampersand marks a menu shortcut and must not appear in the window title.
  window_.values().texts.SprachTexte[7][0] = "&Wiedergabe";
  window_.values().LogAbspielDatei = "/log/fahrt.log";
  // One step below the upper limit: the first Down reaches 20, shown as 10 - 20 = -10, and the
  // second is refused.
  targets_.faktor = 19;
  press(kDown, kNone);
  EXPECT_EQ(targets_.faktor, 20);
  EXPECT_EQ(window_.windowTitle(), "Korvian - Wiedergabe: /log/fahrt.log - Faktor:-10");
  // A marker title shows that a refused step doesn't write the title again, which the unchanged
  // step alone would not prove.
  window_.setWindowTitle("unchanged");
  press(kDown, kNone);
  EXPECT_EQ(targets_.faktor, 20);
  EXPECT_EQ(window_.windowTitle(), "unchanged");
  targets_.faktor = 1;
  // Ctrl is held on purpose: the arrow rules accept any shift state.
  press(kUp, kCtrl);
  EXPECT_EQ(targets_.faktor, 0);
  EXPECT_EQ(window_.windowTitle(), "Korvian - Wiedergabe: /log/fahrt.log - Faktor:10");
  press(kUp, kNone);
  EXPECT_EQ(targets_.faktor, 0);
  // Without a playback file, a step that is within the range is ignored too.
  window_.values().LogAbspielDatei.clear();
  targets_.faktor = 10;
  press(kDown, kNone);
  EXPECT_EQ(targets_.faktor, 10);
}

TEST_F(KeyRulesTest, CtrlDTwiceDeletesTheLogsOnceAndEndsWithDebugOff) {
  const QString logFile = program_.filePath("DebugLog.Txt");
  const QString textFile = program_.filePath("DebugTxt.Txt");
  ASSERT_TRUE(testing::writeFile(logFile, "old\n"));
  ASSERT_TRUE(testing::writeFile(textFile, "old\n"));
  EXPECT_EQ(press('D', kCtrl), QStringList{"Hinweis(Debug on,0,1,120)"});
  EXPECT_TRUE(log_.DebugModus());
  EXPECT_TRUE(window_.values().DebugModus);
  EXPECT_FALSE(QFile::exists(logFile));
  EXPECT_FALSE(QFile::exists(textFile));
  // Creates the log file anew in debug mode, so that its presence after the second press shows
  // that switching off deletes nothing.
  log_.DebugAusgabe("written in debug mode", "line");
  EXPECT_EQ(press('D', kCtrl), QStringList{"Hinweis(Debug off,0,1,120)"});
  EXPECT_FALSE(log_.DebugModus());
  EXPECT_FALSE(window_.values().DebugModus);
  EXPECT_TRUE(QFile::exists(logFile));
  EXPECT_TRUE(press('D', kNone).isEmpty());
}

TEST_F(KeyRulesTest, ShiftFreiFollowsTheShiftStateAndKeyUp) {
  const struct {
    int shift;
    bool frei;
  } rows[] = {{kShift, false}, {kNone, true}, {kCtrl, true}, {kShift + kCtrl, true}};
  for (const auto& row : rows) {
    // Q has no rule, so the flag is all that a press can change. With Shift and Ctrl together it
    // is true, as only Shift alone clears it.
    rules_.Form_KeyDown('Q', row.shift);
    EXPECT_EQ(rules_.ShiftFrei, row.frei);
  }
  rules_.Form_KeyDown('Q', kShift);
  rules_.Form_KeyUp();
  EXPECT_TRUE(rules_.ShiftFrei);
}

// The main window sees the keys of its controls before they do.
TEST_F(KeyRulesTest, MainWindowKeysReachTheRulesFromAnyControl) {
  // A local object, destroyed before the fixture's window; that ends the filtering and takes it
  // off its parent's list of children.
  MainWindowKeys keys(window_, rules_);
  window_.show();
  // Any child of the window will do; the instrument area stands in when there are no controls.
  QWidget* control = window_.controls().isEmpty() ? &window_.instrumentArea() : window_.controls().first();
  calls_.clear();
  QTest::keyClick(control, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(calls_, QStringList{"MKarte 2"});
  QTest::keyPress(&window_, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyPress(&window_, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_FALSE(rules_.ShiftFrei);
  // The release sets the flag although the Shift modifier is still reported as held.
  QTest::keyRelease(&window_, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_TRUE(rules_.ShiftFrei);
  // The list was not cleared since the K key, so only its last entry is compared.
  EXPECT_EQ(calls_.last(), "navigationWindowAlpha");
}

}  // namespace
}  // namespace korvian
