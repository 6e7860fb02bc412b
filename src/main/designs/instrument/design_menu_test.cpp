// The design menu and the switching between the normal, second and night designs, on the
// shipped designs.
#include "common/files/ini_file.h"
#include "main/designs/testing/editing_fixture.h"

#include <QFile>

namespace korvian {
namespace {

using testing::EditingFixture;

// Puts two shipped designs into value settings 50 and 250, the ones the steps below hand over for
// the night and the second design. Five numbers stand for a whole design in look(): equal lists
// mean that the window's size and the speedometer's place and width came back, not that every
// stored property did.
class DesignMenuTest : public EditingFixture {
 protected:
  DesignMenuTest() {
    QStringList& settings = window().values().settings.EinstWerte[1];
    settings[50] = designFile(QStringLiteral("KorvianNacht"));
    settings[250] = designFile(QStringLiteral("WideKorvian"));
  }
  // The file that marks a pending return: the tests expect it from the first switch away from the
  // normal design until the normal one is back.
  bool keptDesignExists() const { return QFile::exists(path(QStringLiteral("Design/Aktuell.kvd"))); }
  // What tells the shipped designs apart: the window's size and the speedometer's place.
  QList<int> look() {
    const WindowControl& dial = control("Anzeige_Tacho");
    return {window().WinWidth(), window().WinHeight(), dial.Left(), dial.Top(), dial.Width()};
  }
};

// Calls AltSkinladen directly instead of through the menu, so that every mode can follow every
// other, and checks both active flags, the kept file and the busy flag after each step.
TEST_F(DesignMenuTest, TheDesignsSwitchAsTheStateMachineSays) {
  const QList<int> normal = look();
  // The mode goes into the call; the other three are the state expected after it, not before it. A
  // step therefore depends on the state left by the step before, also across two runs.
  struct Step {
    int mode;
    bool second;
    bool night;
    bool kept;
  };
  const auto run = [&](std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.mode);
      const QStringList& settings = window().values().settings.EinstWerte[1];
      // Only the night mode takes setting 50. Mode 3 thus gets the path of the second design even
      // when the night design is active, and must still end in the normal one.
      switch_.AltSkinladen(step.mode == DesignSwitch::kNightDesign ? settings[50] : settings[250], step.mode);
      EXPECT_EQ(window().values().AltDesignActive, step.second);
      EXPECT_EQ(window().values().NightDesignActive, step.night);
      EXPECT_EQ(keptDesignExists(), step.kept);
      // Checked inside the loop, because a flag left set by one step could be cleared by the next
      // and go unnoticed.
      EXPECT_FALSE(design().layout().LayoutBusy);
    }
    EXPECT_EQ(look(), normal);
  };
  // normal -> second -> normal; normal -> night -> normal
  run({{0, true, false, true}, {0, false, false, false}});
  run({{1, false, true, true}, {1, false, false, false}});
  // night -> second (night flag cleared) -> night (both set) -> entry 6 -> second only -> normal
  run({{1, false, true, true}, {0, true, false, true}, {1, true, true, true}});
  // The last run left both flags set. The menu entry may clear the night flag only, so the second
  // design stays active and a single further step with mode 0 reaches the normal design.
  menu_.MOber_Click(DesignMenu::kNightDesign);
  EXPECT_TRUE(window().values().AltDesignActive);
  EXPECT_FALSE(window().values().NightDesignActive);
  EXPECT_FALSE(window().menus().ticked(MenuArray::MOber, DesignMenu::kNightDesign));
  run({{0, false, false, false}});
  // the program's end goes back from either
  run({{0, true, false, true}, {3, false, false, false}});
  run({{1, false, true, true}, {3, false, false, false}});
  // a file without a version changes nothing and says so; a missing one is passed over
  QFile bad(path(QStringLiteral("Design/Bad.kvd")));
  // Stops the test on failure: without this file the call below would meet a missing file instead
  // of one with version 0.
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("[Programm]\r\nVersion=0\r\n");
  bad.close();
  switch_.AltSkinladen(bad.fileName(), DesignSwitch::kSecondDesign);
  switch_.AltSkinladen(path(QStringLiteral("Design/Missing.kvd")), DesignSwitch::kSecondDesign);
  EXPECT_FALSE(window().values().AltDesignActive);
  EXPECT_FALSE(keptDesignExists());
  // Compared after both calls, so the single line proves two things: the file with version 0
  // raised the message, and the missing file raised none.
  EXPECT_EQ(boxes().join(u'\n').toStdString(), "info|Design laden|Diese Datei ist kein gültiges Design für Korvian.");
  EXPECT_EQ(look(), normal);
}

// Each design keeps its own window position. The test moves the window while the second design is
// active, returns to the normal position, and then expects the moved one again.
TEST_F(DesignMenuTest, TheSecondDesignTwiceRestoresDesignAndWindowPosition) {
  const QList<int> normal = look();
  menu_.MOber_Click(DesignMenu::kSecondDesign);
  EXPECT_TRUE(keptDesignExists());
  EXPECT_NE(look(), normal);
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kSecondDesign));
  // Loading is disabled for as long as the second design is active; the way back has to enable it
  // again, as checked after the second click.
  EXPECT_FALSE(window().menus().item(MenuArray::MOber, DesignMenu::kLoadDesign)->isEnabled());
  EXPECT_EQ(window().WinLeft(), 0);  // no position kept yet for the second design
  // Changes the position only and leaves the size alone. As 1500 and 600 differ from the starting
  // left edge of 0, the last two checks show that the position was kept on leaving the second
  // design.
  window().MoveWindow(1500, 600, window().WinWidth(), window().WinHeight());
  menu_.MOber_Click(DesignMenu::kSecondDesign);
  EXPECT_FALSE(keptDesignExists());
  EXPECT_EQ(look(), normal);
  EXPECT_EQ(window().WinLeft(), kLeft);
  EXPECT_EQ(window().WinTop(), kTop);
  EXPECT_FALSE(window().menus().ticked(MenuArray::MOber, DesignMenu::kSecondDesign));
  EXPECT_TRUE(window().menus().item(MenuArray::MOber, DesignMenu::kLoadDesign)->isEnabled());
  // the second design comes back where it was left
  menu_.MOber_Click(DesignMenu::kSecondDesign);
  EXPECT_EQ(window().WinLeft(), 1500);
  EXPECT_EQ(window().WinTop(), 600);
}

// The clock moves only by hand, which makes the two-minute limit exact and independent of how long
// the test runs.
TEST_F(DesignMenuTest, TransparencyStepsWithinTwoMinutesAndSwitchesOffAfterwards) {
  ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
  window().values().clock = &clock;
  QStringList alphas;
  // The presses lie one minute apart, and the eighth comes seven minutes after the first yet still
  // steps. The limit therefore counts from the last press, not from the first. After 255 the steps
  // begin again at 150.
  for (int press = 0; press < 8; ++press) {
    window().menus().click(MenuArray::MOber, DesignMenu::kTransparency);
    alphas.append(window().values().settings.EinstWerte[1][30]);
    clock.advanceMs(60000);
  }
  EXPECT_EQ(alphas.join(u',').toStdString(), "150,175,200,225,235,245,255,150");
  // The notice gives the transparency as a rounded percentage of 255: 150 leaves about 41 percent,
  // shown as 40, and 175 leaves about 31, shown as 30. At 255 it reports transparency as off.
  EXPECT_EQ(notices_.notices[0].toStdString(), "Transparenz 40 %|2|1|120");
  EXPECT_EQ(notices_.notices[1].toStdString(), "Transparenz 30 %|0|1|120");
  EXPECT_EQ(notices_.notices[6].toStdString(), "Transparenz aus|2|1|120");
  // The loop already added 60 seconds after its last press, so these 61 make 121 seconds, just
  // past the limit.
  clock.advanceMs(61000);  // more than two minutes since the last press
  window().menus().click(MenuArray::MOber, DesignMenu::kTransparency);
  // A late press does not step from 150 to 175 but goes straight to the opaque 255, and switching
  // transparency off is the last call recorded.
  EXPECT_EQ(window().values().settings.EinstWerte[1][30].toStdString(), "255");
  EXPECT_TRUE(editing_.calls.endsWith(QStringLiteral("TransparenzSchalten 0")));
}

// Three presses make a full round: -1 is the fixed day mode, -2 the fixed night mode and 2 the
// automatic control, matching the three notices in order.
TEST_F(DesignMenuTest, BrightnessStepsDayNightAndAutomatic) {
  ProgramValues& values = window().values();
  QList<double> states;
  for (int press = 0; press < 3; ++press) {
    window().menus().click(MenuArray::MOber, DesignMenu::kBrightness);
    states.append(values.GammaStand);
    EXPECT_EQ(values.GammaFaktor, -1);
    // Check 207 goes with the automatic control, so it is on after the third press only.
    EXPECT_EQ(values.settings.EinstCheck[207], press == 2);
  }
  EXPECT_EQ(states, (QList<double>{-1, -2, 2}));
  EXPECT_EQ(notices_.notices.join(u'\n').toStdString(),
            "Tagmodus (Helligkeit fest)|2|1|120\nNachtmodus (Helligkeit fest)|2|1|120\n"
            "Helligkeit wird automatisch geregelt|2|1|120");
}

// Follows one round of unlocking and locking. Unlocking selects option 200 in place of 201 and
// thereby changes the drawing mode; locking has to bring the earlier choice back.
TEST_F(DesignMenuTest, UnlockingSwitchesToPlainDrawingWithoutColourKeyAndLockingBack) {
  ProgramValues& values = window().values();
  values.GrafikModus = 0;
  design().drawing().GDIInit();
  // The switch to plain drawing only means something if the other drawing was ready before, so the
  // test ends here otherwise.
  ASSERT_TRUE(design().drawing().GDIBereit());
  values.settings.EinstWerte[1][30] = QStringLiteral("200");
  // The choice to be remembered: it must be on again after locking.
  values.settings.EinstOptions[201] = true;
  // Plays the part of applying the settings: option 200 gives drawing mode 10, anything else mode
  // 0. The mode checked below thus shows that the option was set before the settings were applied.
  editing_.applySettings = [&values] { values.GrafikModus = values.settings.EinstOptions[200] ? 10 : 0; };
  menu_.MOber_Click(DesignMenu::kLocked);
  EXPECT_FALSE(window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked));
  EXPECT_EQ(values.GrafikModus, 10);
  EXPECT_TRUE(values.settings.EinstOptions[200]);
  EXPECT_EQ(values.DialogParameter.toInt(), 0);
  // The order counts here: settings first, then transparency off, then the window's alpha. The 200
  // comes from setting 30, which unlocking leaves in force for the window as a whole.
  EXPECT_EQ(editing_.calls.join(u';').toStdString(), "EinstUmsetzen;TransparenzSchalten 0;windowAlpha 200");
  editing_.calls.clear();
  menu_.MOber_Click(DesignMenu::kLocked);
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked));
  // Locking records the one call that turns transparency on again; the settings are not applied a
  // second time.
  EXPECT_EQ(editing_.calls.join(u';').toStdString(), "TransparenzSchalten 1");
  EXPECT_TRUE(values.settings.EinstOptions[201]);
  EXPECT_FALSE(values.settings.EinstOptions[200]);
  // adjusting locks first
  menu_.MOber_Click(DesignMenu::kLocked);
  // The click before this one unlocked the design again, so the tick found on the lock entry can
  // only come from the adjust entry.
  menu_.MOber_Click(DesignMenu::kAdjust);
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked));
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kAdjust));
}

TEST_F(DesignMenuTest, LoadingByAPreviewPictureTakesTheDesignBesideIt) {
  const QList<int> normal = look();
  // With GPS active, loading has to enclose the rebuilding of the form in two MGPS 4 calls, which
  // the recorded host calls show.
  window().values().GPSAktiv = true;
  prompts_.fileAnswer = path(QStringLiteral("Design/WideKorvian.JPG"));
  menu_.MOber_Click(DesignMenu::kLoadDesign);
  EXPECT_NE(look(), normal);
  EXPECT_EQ(editing_.calls.join(u';').toStdString(), "INILaden WideKorvian.kvd");
  EXPECT_EQ(host_.calls.join(u';').toStdString(), "MGPS 4;INITForm;MGPS 4");
  EXPECT_TRUE(boxes()[0].startsWith("open|DesignImage (*.JPG)|*.jpg|Design (*.KVD)|*.kvd|"));

  // a preview whose design lacks the version is refused
  QFile bad(path(QStringLiteral("Design/Bad.kvd")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // A width without any version: if the design were applied before the version is checked, the
  // window's size would change and the comparison below would fail.
  bad.write("[GPSWindow]\r\nWinWidth=100\r\n");
  bad.close();
  // The reference is now the design loaded above, since a refused file must leave the current
  // design alone rather than bring back the first.
  const QList<int> wide = look();
  editing_.calls.clear();
  prompts_.boxes.clear();
  prompts_.fileAnswer = path(QStringLiteral("Design/Bad.jpg"));
  menu_.MOber_Click(DesignMenu::kLoadDesign);
  EXPECT_EQ(look(), wide);
  EXPECT_TRUE(editing_.calls.isEmpty());
  // The file dialog is recorded as a box too, so the refusal is the last entry and not the only
  // one.
  EXPECT_EQ(boxes().last().toStdString(), "info|Design laden|Diese Datei ist kein gültiges Design für Korvian.");
}

// No file answer is set at first, which counts as a cancelled dialog. The question after it
// decides: No keeps path and picture, Yes removes both.
TEST_F(DesignMenuTest, ACancelledPictureDialogAsksWhetherToRemoveThePicture) {
  QStringList& settings = window().values().settings.EinstWerte[1];
  WindowControl& compass = control("Anzeige_Kompass");
  const QString picture = settings[38];
  ASSERT_FALSE(compass.pixmap().isNull());
  prompts_.answerYes = false;
  window().menus().click(MenuArray::MBilder, 38);
  EXPECT_EQ(settings[38], picture);
  EXPECT_FALSE(compass.pixmap().isNull());
  prompts_.answerYes = true;
  window().menus().click(MenuArray::MBilder, 38);
  // A removed picture leaves an "X" in the setting, not an empty text.
  EXPECT_EQ(settings[38], QStringLiteral("X"));
  EXPECT_TRUE(compass.pixmap().isNull());
  // Two clicks with two boxes each, the file dialog and the question. The indices checked next
  // rely on this count, so the test stops if it differs.
  ASSERT_EQ(boxes().size(), 4) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(boxes()[0].startsWith("open|Bilder (*.jpg,*.gif,*.bmp,*.png)|*.jpg;*.gif;*.bmp;*.png|"));
  EXPECT_TRUE(boxes()[1].startsWith("question|Bild|Es wurde kein Bild gewählt."));

  // a chosen picture stretched over the box (Yes) or the box at the picture's size (No)
  prompts_.boxes.clear();
  prompts_.fileAnswer = picture;
  // No to the stretching question makes the box follow the picture, hence the AutoSize expected
  // below.
  prompts_.answerYes = false;
  window().menus().click(MenuArray::MBilder, 38);
  EXPECT_EQ(settings[38], picture);
  EXPECT_FALSE(compass.pixmap().isNull());
  EXPECT_TRUE(compass.AutoSize());
  EXPECT_TRUE(boxes()[1].startsWith("question|Bild|Soll das Bild"));
}

TEST_F(DesignMenuTest, FullScreenLeavesLoadingAndSavingOffUntilItEnds) {
  // With check 201, the touch operation, switched off, the expected hint names the F5 key.
  setCheck(201, false);
  menu_.MOber_Click(DesignMenu::kFullScreen);
  EXPECT_TRUE(window().menus().ticked(MenuArray::MOber, DesignMenu::kFullScreen));
  EXPECT_FALSE(window().menus().item(MenuArray::MOber, DesignMenu::kSaveDesign)->isEnabled());
  EXPECT_EQ(host_.calls.join(u';').toStdString(), "Vollbild 1 0");
  // The hint lies between switching transparency off and on again, and this order is part of the
  // check.
  EXPECT_EQ(editing_.calls.join(u';').toStdString(),
            "TransparenzSchalten 0;hint Vollbild beenden mit F5 2500;TransparenzSchalten 1");
  menu_.MOber_Click(DesignMenu::kFullScreen);
  EXPECT_FALSE(window().menus().ticked(MenuArray::MOber, DesignMenu::kFullScreen));
  EXPECT_TRUE(window().menus().item(MenuArray::MOber, DesignMenu::kSaveDesign)->isEnabled());
  menu_.MOber_Click(DesignMenu::kSettings);
  // Comes last on purpose: the end of the program must be the final call recorded, while the
  // settings dialog may stand anywhere before it.
  menu_.MOber_Click(DesignMenu::kEnd);
  EXPECT_TRUE(editing_.calls.endsWith(QStringLiteral("programEnd")));
  EXPECT_TRUE(editing_.calls.contains(QStringLiteral("OpenEinstellungen")));
}

// Every entry of the design and format menus has its caption in each shipped language file.
TEST(DesignMenuCaptions, EveryEntryHasACaptionInEachLanguageFile) {
  const QString folder = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR) + QStringLiteral("/Data/Language/");
  struct Range {
    std::initializer_list<int> items;
    int key;  // [Menu_Caption] key of index 0
  };
  // The key is the base plus the index: entry 4 of the first range reads key 74, picture 35 reads
  // 75 + 35 = 110, and item 1 of the last range reads 191.
  const Range ranges[] = {{{2, 4, 5, 6, 7, 8, 10, 20, 22, 23, 25, 26}, 70},
                          {{35, 36, 37, 38, 39}, 110 - 35},
                          {{1, 2, 3, 4, 5, 7, 8, 9}, 190}};
  for (const char* name : {"Standard.lng", "german.lng", "english.lng"}) {
    const QString file = folder + QLatin1String(name);
    for (const Range& range : ranges) {
      for (const int item : range.items) {
        EXPECT_FALSE(SystemAPI::INILesen(file, QStringLiteral("Menu_Caption"), QString::number(range.key + item), QString()).isEmpty())
            << name << " " << range.key + item;
      }
    }
    for (int message = 90; message <= 94; ++message) {
      // Messages 90 to 92 must contain the marker #1. For 93 and 94 it is the check for a
      // non-empty text below that counts.
      EXPECT_TRUE(SystemAPI::INILesen(file, QStringLiteral("Messages"), QString::number(message), QString()).contains(message <= 92 ? "#1" : ""))
          << name << " " << message;
      EXPECT_FALSE(SystemAPI::INILesen(file, QStringLiteral("Messages"), QString::number(message), QString()).isEmpty());
    }
  }
}

}  // namespace
}  // namespace korvian
