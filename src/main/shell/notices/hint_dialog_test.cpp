/*
 * Opens real hint dialogs, presses their box and buttons through QTest and reads what the answer
 * left behind: entries of EinstCheck, DialogParameter and a key in POI_Settings.ini. Except in the
 * size test, DialogParameter is set before the dialog is built. Settings and values outlive a
 * dialog, so loops that check them put them back before the next pass and build a fresh dialog
 * each time.
 */
#include "main/shell/notices/hint_dialog.h"

#include "common/files/ini_file.h"
#include "common/testing/event_wait.h"
#include "common/testing/touch_screen.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/settings_dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>

namespace korvian {
namespace {

class HintDialogTest : public testing::SettingsDialogFixture {
 protected:
  HintDialogTest() { settings().EinstCheck[201] = false; }

  QString dangerKey() const {
    return SystemAPI::INILesen(window_.values().ProgrammPfad + "/POI/POI_Settings.ini", "DANGER",
                               "DelPOIinTab", "<none>");
  }
  // On the box itself, not on the free width of its row.
  static void clickBox(QCheckBox& box) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, box.height() / 2));
  }
  // Shows the dialog without blocking, so the test can press the buttons itself. The ASSERT leaves
  // only this helper when the window is not exposed in time; the calling test goes on.
  static void showQuestion(HintDialog& dialog) {
    dialog.showQuestion();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::eventWaitMs()));
  }
};

TEST_F(HintDialogTest, TrafficTermsAreAcceptedOnlyAfterTheBoxWasClicked) {
  window_.values().DialogParameter = HintDialog::kTrafficTermsHint;
  HintDialog dialog(window_.values());
  dialog.Command1().setEnabled(false);  // as the traffic terms prepare it
  showQuestion(dialog);
  clickBox(dialog.Check1());
  EXPECT_TRUE(dialog.Command1().isEnabled());
  clickBox(dialog.Check1());  // cleared again: "Ja" stays enabled
  EXPECT_TRUE(dialog.Command1().isEnabled());
  QTest::mouseClick(&dialog.Command1(), Qt::LeftButton);
  // The box was ticked and cleared again, so the check has to follow its last state, not the fact
  // that it was once clicked.
  EXPECT_FALSE(settings().EinstCheck[257]);
}

TEST_F(HintDialogTest, SpeedCameraNoticeIsRememberedWhenTheBoxIsTicked) {
  for (const bool ticked : {false, true}) {
    // Back to false before each pass, so that a true afterwards can come only from the dialog.
    settings().EinstCheck[250] = false;
    window_.values().DialogParameter = HintDialog::kSpeedCameraHint;
    HintDialog dialog(window_.values());
    showQuestion(dialog);
    EXPECT_TRUE(dialog.Command1().isEnabled());
    dialog.Check1().setChecked(ticked);
    QTest::mouseClick(&dialog.Command1(), Qt::LeftButton);
    EXPECT_EQ(settings().EinstCheck[250], ticked);
    EXPECT_EQ(window_.values().DialogParameter.toInt(), HintDialog::kSpeedCameraHint);
  }
}

TEST_F(HintDialogTest, DecliningTheSpeedCameraNoticeRemovesTheSpeedCamerasOnly) {
  window_.values().DialogParameter = HintDialog::kTrafficTermsHint;
  {
    HintDialog dialog(window_.values());
    showQuestion(dialog);
    QTest::mouseClick(&dialog.Command2(), Qt::LeftButton);
  }
  EXPECT_EQ(dangerKey(), "<none>");
  window_.values().DialogParameter = HintDialog::kSpeedCameraHint;
  HintDialog dialog(window_.values());
  showQuestion(dialog);
  QTest::mouseClick(&dialog.Command2(), Qt::LeftButton);
  EXPECT_EQ(dangerKey(), "1");
  EXPECT_EQ(window_.values().DialogParameter.toInt(), HintDialog::kSpeedCameraHint);
}

// Sized after its caller prepared it: no empty strip under the message or the buttons, no line
// cut, as a notice and as a message window.
TEST_F(HintDialogTest, TheDialogFitsWhatItShows) {
  for (const bool notice : {false, true}) {
    HintDialog dialog(window_.values());
    if (notice) {
      prepareNotice(dialog, window_.values().texts, QString("Speed cameras are announced. ").repeated(9), 10,
                    "Hint");
    } else {
      dialog.Label1().setText("Look for Updates...");
    }
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testing::eventWaitMs()));
    // The upper bound, with two pixels of tolerance, catches spare height; the label loop below
    // catches the opposite, text that needs more height at its width than it got.
    EXPECT_LE(dialog.height(), dialog.layout()->totalHeightForWidth(dialog.width()) + 2) << notice;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->isVisible() && label->wordWrap() && !label->text().isEmpty()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().left(30).toStdString();
      }
    }
  }
}

TEST_F(HintDialogTest, MessageWindowAnswersNoWithOne) {
  for (const bool yes : {true, false}) {
    // Starting from 0, "Ja" shows as the 0 staying and "Nein" as the change to 1.
    window_.values().DialogParameter = 0;
    HintDialog dialog(window_.values());
    showQuestion(dialog);
    QTest::mouseClick(yes ? &dialog.Command1() : &dialog.Command2(), Qt::LeftButton);
    EXPECT_EQ(window_.values().DialogParameter.toInt(), yes ? 0 : 1);
    EXPECT_FALSE(settings().EinstCheck[201]);
  }
  EXPECT_EQ(dangerKey(), "<none>");
}

// On a first start the way "Ja" or "Nein" was pressed tells whether the screen is a touch
// screen; after the first start nothing does.
TEST_F(HintDialogTest, FirstStartDetectsATouchScreenByHowTheAnswerWasPressed) {
  enum class Press { Touch, UnmovedMouse, MovedMouse, EnterKey };
  struct Row {
    Press press;
    bool firstStart;
    bool touchOperation;
  };
  // A touch, or a click with no mouse move before it, counts as a touch screen; a moved mouse or
  // the Enter key does not. The last two rows repeat the first two presses with LastDate present
  // and expect false.
  const Row rows[] = {
      {Press::Touch, true, true},         {Press::UnmovedMouse, true, true},
      {Press::MovedMouse, true, false},   {Press::EnterKey, true, false},
      {Press::Touch, false, false},       {Press::UnmovedMouse, false, false},
  };
  const auto touchScreen = testing::touchScreen();
  for (const bool yes : {true, false}) {
    for (const Row& row : rows) {
      if (row.firstStart) {
        Registry::WertLoeschen(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "LastDate");
      } else {
        Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "LastDate",
                                  "01.01.2026");
      }
      // Without this the true left by the UnmovedMouse row would still stand in the MovedMouse
      // row, which expects false.
      settings().EinstCheck[201] = false;
      window_.values().DialogParameter = HintDialog::kSpeedCameraHint;
      HintDialog dialog(window_.values());
      showQuestion(dialog);
      QPushButton& answer = yes ? dialog.Command1() : dialog.Command2();
      // The touch events go to the dialog, not to the button, so the point is needed in dialog
      // coordinates.
      const QPoint centre = answer.mapTo(&dialog, answer.rect().center());
      switch (row.press) {
        case Press::Touch:
          // Each temporary sequence sends its event when it is destroyed at the end of the
          // statement, so press and release arrive separately.
          QTest::touchEvent(&dialog, touchScreen.get()).press(0, centre);
          QTest::touchEvent(&dialog, touchScreen.get()).release(0, centre);
          break;
        case Press::MovedMouse: {
          // QTest::mouseClick sends a press and a release but no move, so the move is sent by hand
          // before it.
          QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), dialog.mapToGlobal(QPointF(2, 2)),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
          QApplication::sendEvent(&dialog, &move);
          QTest::mouseClick(&answer, Qt::LeftButton);
          break;
        }
        case Press::UnmovedMouse:
          QTest::mouseClick(&answer, Qt::LeftButton);
          break;
        case Press::EnterKey:
          answer.setFocus();
          QTest::keyClick(&answer, Qt::Key_Enter);
          break;
      }
      // Proves that the press reached the button; a press that missed would leave check 201 false
      // and let the rows that expect false pass.
      EXPECT_TRUE(dialog.isHidden()) << int(row.press) << " yes " << yes;
      EXPECT_EQ(settings().EinstCheck[201], row.touchOperation)
          << "press " << int(row.press) << " first start " << row.firstStart << " yes " << yes;
    }
  }
}

}  // namespace
}  // namespace korvian
