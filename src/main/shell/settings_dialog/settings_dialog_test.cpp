/*
 * Drives the settings dialog through its controls and checks what reaches the settings arrays, the
 * registry and the main window's parts. A test prepares arrays, language texts or port entries
 * first and then calls open(), because the dialog fills its controls while it is built. It then
 * types, clicks or sends events, and compares the controls with the stored values. Message boxes,
 * calls to the parts and picker answers are recorded or supplied by the members prompts_, parts_
 * and pickers_, so no user is needed.
 */
#include "main/shell/settings_dialog/settings_dialog.h"

#include "main/shell/settings/settings_store.h"
#include "main/shell/settings_dialog/colour_swatch.h"
#include "main/shell/settings_dialog/value_stepper.h"
#include "main/shell/testing/settings_dialog_fixture.h"
#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"
#include "platform/settings/registry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace korvian {
namespace {

// Adds to the shared fixture a way to open the dialog and to send it single events. The events go
// straight to a control, so most tests work without showing a window.
class SettingsDialogTest : public testing::SettingsDialogFixture {
 protected:
  // Each call builds a new dialog from the arrays as they stand, so a setting changed later does
  // not count as prepared. The caller owns the dialog, and it goes at the end of the caller's
  // scope.
  std::unique_ptr<SettingsDialog> open() {
    return std::make_unique<SettingsDialog>(window_, parts_, pickers_);
  }

  static void hover(QWidget* control) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
  }
  // Only the event is delivered. The real keyboard focus does not move, so the dialog need not be
  // shown or active.
  static void focus(QWidget* control) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(control, &event);
  }
  // The delta is the angle in eighths of a degree: 120 is one notch away from the user, -120 one
  // notch back.
  static void wheel(QWidget* control, int delta) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
  }
  static QString storedValue(int number) {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramKey + "\\Werte",
                                 QString::number(number), "<none>");
  }
};

TEST_F(SettingsDialogTest, OpeningFillsEveryControlFromTheArrays) {
  settings().EinstWerte[1][211] = "9600,n,8,1";
  settings().EinstFarben[1][12] = "65280";
  settings().EinstCheck[204] = true;
  settings().EinstOptions[25] = false;
  settings().EinstOptions[26] = true;
  const auto dialog = open();
  // Going through the whole catalogue makes a setting without a control fail here. The null checks
  // are ASSERTs because the next line uses the pointer.
  for (const SettingDefinition& setting : settingsCatalogue()) {
    const QString text = settingText(settings(), setting.array, setting.number);
    const std::string name = registrySubkey(setting.array).toStdString() + " " +
                             std::to_string(setting.number);
    switch (setting.array) {
      case SettingsArray::Werte:
        ASSERT_NE(dialog->Wert(setting.number), nullptr) << name;
        ASSERT_NE(dialog->Label(setting.number), nullptr) << name;
        // The time zone and the GeoID left to the program show an empty box, not their "X".
        EXPECT_EQ(dialog->Wert(setting.number)->text(), text == "X" ? QString() : text) << name;
        break;
      case SettingsArray::Farben:
        ASSERT_NE(dialog->Farb(setting.number), nullptr) << name;
        EXPECT_EQ(QString::number(dialog->Farb(setting.number)->colourValue()), text) << name;
        break;
      case SettingsArray::Check:
        ASSERT_NE(dialog->Check(setting.number), nullptr) << name;
        EXPECT_EQ(dialog->Check(setting.number)->isChecked(), text == "1") << name;
        break;
      case SettingsArray::Options:
        ASSERT_NE(dialog->Options(setting.number), nullptr) << name;
        EXPECT_EQ(dialog->Options(setting.number)->isChecked(), text == "1") << name;
        break;
    }
  }
  // These compare with literal values instead of settingText, so the values prepared at the top
  // are seen to arrive.
  EXPECT_EQ(dialog->Wert(211)->text(), "9600,n,8,1");
  EXPECT_EQ(dialog->Farb(12)->colourValue(), 65280);
  EXPECT_TRUE(dialog->Options(26)->isChecked());
  EXPECT_FALSE(dialog->Options(25)->isChecked());
  EXPECT_TRUE(dialog->Wert(5)->isReadOnly());
  // A loading step that fails raises a message box, so an empty list means that every step went
  // through.
  EXPECT_TRUE(prompts_.boxes.isEmpty()) << prompts_.boxes.join("\n").toStdString();
}

// Beside the receiver's COM number stands the device it means: the default one, or the path the
// user gave the number; nothing for the port search (0) or a number without a device.
TEST_F(SettingsDialogTest, TheReceiverPortShowsItsDevice) {
  window_.values().portTable = std::make_unique<ComPortTabelle>(program_.path() + "/Data/VirtualPort");
  const QString byId = QStringLiteral("/dev/serial/by-id/usb-u-blox_GNSS_receiver-if00");
  // The entry is written after the table was built and row "6" still expects it, so the table must
  // not rely on what was registered at its construction.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, "COM6", byId);
  const auto dialog = open();
  const auto* device = dialog->findChild<QLineEdit*>(QStringLiteral("PortGeraet"));
  ASSERT_NE(device, nullptr);
  const struct {
    const char* port;
    QString shown;
  } rows[] = {{"5", "/dev/ttyUSB0"}, {"9", "/dev/ttyACM0"}, {"13", "/dev/rfcomm0"}, {"6", byId},
              {"18", program_.path() + "/Data/VirtualPort/COM18"}, {"0", ""}, {"31", ""}, {"x", ""}};
  // All rows use one dialog. Setting the text is enough to refresh the device, and "0" after "18"
  // also shows that the former path is removed.
  for (const auto& row : rows) {
    dialog->Wert(210)->setText(QString::fromLatin1(row.port));
    EXPECT_EQ(device->text(), row.shown) << row.port;
  }
}

// A device path typed under the port number is stored for that number once "OK" is pressed: a
// pseudo-terminal (through a link) is taken; a missing path or one that is no character device
// is refused with a message that names it, and the dialog stays open.
TEST_F(SettingsDialogTest, ATypedDevicePathIsCheckedAndStoredForThePort) {
  window_.values().portTable = std::make_unique<ComPortTabelle>(program_.path() + "/Data/VirtualPort");
  // The placeholder takes the port with its path, so the first row reads "COM6 (.../not-there)
  // fehlt".
  window_.values().texts.SprachTexte[140][kMessageColumn] = "#1 fehlt";
  window_.values().texts.SprachTexte[149][kMessageColumn] = "#1 ist kein serielles Gerät";
  QString error;
  const auto pty = PtyEndpunkt::anlegen(program_.path() + "/gps", &error);
  ASSERT_TRUE(pty) << error.toStdString();
  const QString file = program_.path() + "/Korvian.ini";
  const struct {
    QString typed;
    QString refusal;  // empty: taken
  } rows[] = {
      {program_.path() + "/not-there", "warning|Fehler|COM6 (" + program_.path() + "/not-there) fehlt"},
      {file, "warning|Fehler|COM6 (" + file + ") ist kein serielles Gerät"},
      {program_.path(), "warning|Fehler|COM6 (" + program_.path() + ") ist kein serielles Gerät"},
      {" " + pty->link() + " ", ""},
  };
  window_.values().texts.SprachTexte[2][kTextColumn] = "Fehler";
  // The order of the rows matters. The refused ones expect the default /dev/ttyUSB1 for port 6,
  // while the last row stores a path that would stay in force for any row after it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    // The list of boxes outlives the dialog, so the refusal of the previous row has to be removed.
    prompts_.boxes.clear();
    const auto dialog = open();
    // Counts the closing of the dialog: one signal when the path is taken, none when it is
    // refused.
    QSignalSpy unloaded(dialog.get(), &SettingsDialog::unloaded);
    dialog->Wert(210)->setText("6");
    auto* device = dialog->findChild<QLineEdit*>(QStringLiteral("PortGeraet"));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isEnabled());
    // The path must come after the port number, because a change of the number puts that number's
    // own device into this box.
    device->setText(row.typed);
    dialog->Button(0)->click();
    if (row.refusal.isEmpty()) {
      EXPECT_EQ(prompts_.boxes, QStringList{});
      EXPECT_EQ(unloaded.count(), 1);
      // The path was typed with a blank on either side and is stored without them.
      EXPECT_EQ(window_.values().portTable->geraet(6), pty->link());
      EXPECT_EQ(settings().EinstWerte[1][210], "6");
    } else {
      EXPECT_EQ(prompts_.boxes, QStringList{row.refusal});
      EXPECT_EQ(unloaded.count(), 0) << "the dialog closed";
      EXPECT_EQ(window_.values().portTable->geraet(6), "/dev/ttyUSB1") << "the refused path was stored";
    }
  }
  // Emptied or set back to the default, the number has its default device again.
  for (const QString& back : {QString(), QStringLiteral("/dev/ttyUSB1")}) {
    // The path is stored anew in each round, so that going back to the default is a real change
    // both times.
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, "COM6", pty->link());
    const auto dialog = open();
    dialog->Wert(210)->setText("6");
    dialog->findChild<QLineEdit*>(QStringLiteral("PortGeraet"))->setText(back);
    // Button 5 applies the settings without closing the dialog, which is enough to store the path.
    dialog->Button(5)->click();
    EXPECT_EQ(window_.values().portTable->geraet(6), "/dev/ttyUSB1") << back.toStdString();
  }
  // Without a port number (the port search) there is no device to give.
  const auto dialog = open();
  dialog->Wert(210)->setText("0");
  EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("PortGeraet"))->isEnabled());
}

TEST_F(SettingsDialogTest, AFailingLoadingStepIsReportedAndTheLoadingGoesOn) {
  window_.values().texts.SprachTexte[2][kTextColumn] = "Fehler";
  // 1e999 is larger than a double can hold, so reading the lower bound of value 221 ends in error
  // 6, the Visual Basic number for an overflow. The message names that error and the setting.
  ASSERT_TRUE(testing::writeFile(program_.path() + "/Korvian.ini", "[Min_Werte]\n221=1e999\n"));
  settings().EinstWerte[1][221] = "50";
  settings().EinstWerte[1][222] = "ding.wav";
  const auto dialog = open();
  // An ASSERT, because the next check reads the first entry of the list.
  ASSERT_EQ(prompts_.boxes.size(), 1);
  EXPECT_EQ(prompts_.boxes[0],
            "critical|Fehler|Error6/221/0 by loading dialog.\r\nPlease write to Support.");
  // Box 221 keeps its value although its bound could not be read. Box 222 and the tab caption show
  // that the remaining steps ran as well.
  EXPECT_EQ(dialog->Wert(221)->text(), "50");
  EXPECT_EQ(dialog->Wert(222)->text(), "ding.wav");
  EXPECT_EQ(dialog->EinstTab().tabText(0), "Fixture settings");
}

TEST_F(SettingsDialogTest, EnterPressesOkAndEscapeCloses) {
  struct Row {
    int check;  // -1: the value box 221
    Qt::Key key;
    QStringList calls;
  };
  // Enter applies first and then closes, whether a value box or a check box has the key. Escape
  // closes without applying.
  const Row rows[] = {
      {-1, Qt::Key_Return, {"EinstUmsetzen", "EmbView(1)"}},
      {201, Qt::Key_Return, {"EinstUmsetzen", "EmbView(1)"}},
      {201, Qt::Key_Escape, {"EmbView(1)"}},
  };
  for (const Row& row : rows) {
    parts_.calls.clear();
    const auto dialog = open();
    // A dialog that was never shown counts as hidden, so without this the last check of the loop
    // would hold even if the key did nothing.
    dialog->show();
    QWidget* target = row.check < 0 ? static_cast<QWidget*>(dialog->Wert(221))
                                    : static_cast<QWidget*>(dialog->Check(row.check));
    QTest::keyClick(target, row.key);
    EXPECT_EQ(parts_.calls, row.calls) << row.check << " " << row.key;
    EXPECT_TRUE(dialog->isHidden());
  }
}

TEST_F(SettingsDialogTest, CaptionsComeFromTheLanguageFileAndMissingKeysKeepTheGermanOnes) {
  const auto dialog = open();
  EXPECT_EQ(dialog->Label(0)->text(), "Fixture line width");
  // The fixture's language file has no entry for label 1, so the built-in German caption remains.
  // The same goes for check 202, frame 10 and tab 1.
  EXPECT_EQ(dialog->Label(1)->text(), QString::fromUtf8("Linienstärke"));
  EXPECT_EQ(dialog->Check(201)->text(), "Fixture touch");
  EXPECT_EQ(dialog->Check(202)->text(), QString::fromUtf8("Datensatz-Checksum prüfen"));
  EXPECT_EQ(dialog->Frame(9)->title(), "Fixture GPS");
  EXPECT_EQ(dialog->Frame(10)->title(), "Allgemein ");
  EXPECT_EQ(dialog->EinstTab().tabText(0), "Fixture settings");
  EXPECT_EQ(dialog->EinstTab().tabText(1), "Funktionen");
  EXPECT_EQ(dialog->EinstTab().tabText(7), "Fixture map");
  EXPECT_EQ(dialog->windowTitle(), "Fixture settings");
  // Speech profiles: one option per profile of the language file, "Shuffle" from two on.
  EXPECT_EQ(dialog->Options(203)->text(), "Eins");
  EXPECT_EQ(dialog->Options(204)->text(), "Zwei");
  // Check 239 is the expert view. With it on, an option that stays hidden below is hidden because
  // it has no profile and not because of the plain view.
  dialog->Check(239)->setChecked(true);
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Options(204)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Options(205)));
  // Two profiles fill options 203 and 204, so 205 and 206 stay hidden. Option 208 appears because
  // there is more than one profile.
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Options(206)));
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Options(208)));
}

TEST_F(SettingsDialogTest, HelpLineFollowsThePointerWithLineBreaksAndPlaceholdersFilled) {
  const auto dialog = open();
  hover(dialog->Check(201));
  EXPECT_EQ(dialog->THilfe().text(), "Fixture touch help");
  hover(dialog->Label(245));
  EXPECT_EQ(dialog->THilfe().text(), "Frequency\r\nof Korvian");
  hover(dialog->Check(202));
  // A control without a help text empties the line, so the text of the control visited before does
  // not stay behind.
  EXPECT_EQ(dialog->THilfe().text(), "");
}

TEST_F(SettingsDialogTest, PasswordIsMaskedAndNeverInTheHelpLine) {
  settings().EinstWerte[1][257] = "geheim";
  const auto dialog = open();
  EXPECT_EQ(dialog->Wert(257)->echoMode(), QLineEdit::Password);
  // The box and its label are both tried, since the pointer over either one sets the help line.
  for (QWidget* control : {static_cast<QWidget*>(dialog->Wert(257)),
                           static_cast<QWidget*>(dialog->Label(257))}) {
    hover(control);
    EXPECT_EQ(dialog->THilfe().text(), "Fixture password help");
  }
  EXPECT_FALSE(dialog->THilfe().text().contains("geheim"));
}

// One row per dependency: ticking `check` must give the target `enabledWhenOn`, clearing it
// the opposite.
TEST_F(SettingsDialogTest, CheckClickRulesEnableTheirDependents) {
  enum Kind { Check, Value, Option };
  struct Row {
    int check;
    Kind kind;
    int target;
    bool enabledWhenOn;
  };
  // Check 200 is the one turned-round rule: the port search makes the typed port 210 and its
  // parameters 211 pointless, so ticking it disables both.
  const Row rows[] = {
      {0, Check, 1, true},     {2, Check, 3, true},       {35, Check, 36, true},
      {40, Check, 39, true},   {48, Check, 49, true},     {60, Check, 61, true},
      {65, Check, 66, true},   {65, Check, 67, true},     {70, Check, 72, true},
      {72, Option, 30, true},  {72, Option, 31, true},    {101, Check, 103, true},
      {105, Check, 107, true}, {110, Check, 111, true},   {150, Check, 151, true},
      {155, Check, 156, true}, {156, Value, 260, true},   {200, Value, 210, false},
      {200, Value, 211, false}, {201, Check, 212, true},  {230, Option, 217, true},
      {245, Check, 246, true}, {247, Check, 248, true},   {247, Value, 249, true},
  };
  const auto dialog = open();
  for (const Row& row : rows) {
    // Asks the control anew at each call, so the same lambda serves for the ticked and the cleared
    // state.
    const auto enabled = [&] {
      switch (row.kind) {
        case Check:
          return dialog->Check(row.target)->isEnabled();
        case Value:
          // A label must be grey exactly when its box is, whichever state the row expects.
          EXPECT_EQ(dialog->Label(row.target)->isEnabled(), dialog->Wert(row.target)->isEnabled());
          return dialog->Wert(row.target)->isEnabled();
        case Option:
          return dialog->Options(row.target)->isEnabled();
      }
      return false;
    };
    // setChecked works on a disabled box too. Row 70 leaves check 72 disabled, and the next rows
    // still tick 72 to enable options 30 and 31.
    dialog->Check(row.check)->setChecked(true);
    EXPECT_EQ(enabled(), row.enabledWhenOn) << row.check << " -> " << row.target;
    dialog->Check(row.check)->setChecked(false);
    EXPECT_EQ(enabled(), !row.enabledWhenOn) << row.check << " -> " << row.target;
  }
  // A grey box counts as not clear for the port search.
  dialog->Check(200)->setCheckState(Qt::PartiallyChecked);
  // The rows above left check 200 clear and box 210 enabled, so it is the grey state that disables
  // the box here.
  EXPECT_FALSE(dialog->Wert(210)->isEnabled());
}

TEST_F(SettingsDialogTest, ClearingTheRdsModuleClearsItsOwnPort) {
  const auto dialog = open();
  dialog->Check(247)->setChecked(true);
  dialog->Check(248)->setChecked(true);
  dialog->Check(247)->setChecked(false);
  // This rule does more than disable: clearing 247 also removes the tick of 248, which was set
  // while 247 was on.
  EXPECT_FALSE(dialog->Check(248)->isChecked());
  // Other rules leave their dependents' ticks alone.
  dialog->Check(0)->setChecked(true);
  dialog->Check(1)->setChecked(true);
  dialog->Check(0)->setChecked(false);
  EXPECT_TRUE(dialog->Check(1)->isChecked());
}

TEST_F(SettingsDialogTest, ExpertViewShowsTheInstrumentsTabAndTheExpertControls) {
  const auto dialog = open();
  QCheckBox& expert = *dialog->Check(239);
  // The test relies on the fixture starting in the plain view, since it never sets check 239
  // beforehand.
  EXPECT_FALSE(expert.isChecked());
  EXPECT_FALSE(dialog->EinstTab().isTabVisible(kInstrumentsTab));
  // The caption is bold while the expert view is off and returns to normal weight once it is on.
  EXPECT_TRUE(expert.font().bold());
  // isVisible would be false for every control of a dialog that is not shown, so shownInDialog is
  // asked instead.
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Wert(210)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Check(200)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Frame(11)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->SSound(222)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(dialog->DunkelTest()));
  // These two belong to the plain view and show that it does not hide everything.
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Check(209)));
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Wert(251)));

  expert.setChecked(true);
  EXPECT_TRUE(dialog->EinstTab().isTabVisible(kInstrumentsTab));
  EXPECT_FALSE(expert.font().bold());
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Wert(210)));
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Check(200)));
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->Frame(11)));
  EXPECT_TRUE(SettingsDialog::shownInDialog(*dialog->SSound(222)));
  // Hidden controls stay hidden in the expert view.
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Wert(242)));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Frame(17)));

  expert.setChecked(false);
  EXPECT_FALSE(dialog->EinstTab().isTabVisible(kInstrumentsTab));
  EXPECT_FALSE(SettingsDialog::shownInDialog(*dialog->Wert(210)));
}

TEST_F(SettingsDialogTest, OtherLanguagesHideTheGermanOnlyTrafficAndSpeechSettings) {
  for (const bool german : {true, false}) {
    window_.values().texts.SprachName = german ? "german" : "english";
    // The expert view is on so that the controls below are hidden by the language alone. Check 257
    // stands for accepted traffic terms, so their question does not come up.
    settings().EinstCheck[239] = true;
    settings().EinstCheck[254] = true;
    settings().EinstCheck[255] = true;
    settings().EinstCheck[256] = true;
    settings().EinstCheck[257] = true;
    const auto dialog = open();
    EXPECT_EQ(SettingsDialog::shownInDialog(*dialog->Check(228)), german);
    // With German only the presence of check 228 matters; the rest of the loop is about the other
    // languages.
    if (german) continue;
    for (int round = 0; round < 2; ++round) {
      for (QWidget* control : {static_cast<QWidget*>(dialog->Check(255)),
                               static_cast<QWidget*>(dialog->Check(256)),
                               static_cast<QWidget*>(dialog->Wert(255)),
                               static_cast<QWidget*>(dialog->Label(255))}) {
        EXPECT_FALSE(SettingsDialog::shownInDialog(*control));
      }
      // The settings themselves are cleared by opening the dialog, without any saving.
      EXPECT_FALSE(settings().EinstCheck[255]);
      EXPECT_FALSE(settings().EinstCheck[256]);
      EXPECT_FALSE(dialog->Check(255)->isChecked());
      EXPECT_FALSE(dialog->Check(256)->isChecked());
      // The expert view off and on again does not bring them back.
      dialog->Check(239)->setChecked(round == 0 ? false : true);
      dialog->Check(239)->setChecked(true);
    }
  }
}

TEST_F(SettingsDialogTest, WheelAndBarStepAValueWithinItsBounds) {
  settings().EinstWerte[1][221] = "50";
  const auto dialog = open();
  QLineEdit& box = *dialog->Wert(221);
  // The bar has no value to step until a value box takes the focus, which then binds the stepper
  // to that box's number.
  EXPECT_FALSE(dialog->VScroll().isEnabled());
  focus(&box);
  ASSERT_TRUE(dialog->VScroll().isEnabled());
  EXPECT_EQ(dialog->stepper().tag(), 221);
  EXPECT_EQ(dialog->VScroll().minimum(), 0);
  EXPECT_EQ(dialog->VScroll().maximum(), 100);
  EXPECT_TRUE(dialog->VScroll().invertedAppearance());  // the top is the largest value
  wheel(&box, 120);
  // One notch moves this value by 5. The next two notches go down, from 55 over 50 to 45, and the
  // first of them is sent to another control.
  EXPECT_EQ(box.text(), "55");
  wheel(dialog->Check(201), -120);  // anywhere over the dialog
  wheel(&box, -120);
  EXPECT_EQ(box.text(), "45");
  dialog->VScroll().setValue(98);
  EXPECT_EQ(box.text(), "98");
  wheel(&box, 120);
  // 98 plus 5 would be 103, so the value stops at its upper bound. Further down, 3 minus 5 stops
  // at 0 in the same way.
  EXPECT_EQ(box.text(), "100");
  dialog->VScroll().setValue(3);
  wheel(&box, -120);
  EXPECT_EQ(box.text(), "0");
  // A check box taking the focus disables the bar; the wheel then leaves the value alone.
  focus(dialog->Check(201));
  EXPECT_FALSE(dialog->VScroll().isEnabled());
  wheel(&box, 120);
  EXPECT_EQ(box.text(), "0");
}

// Beside the pages the stepping bar looked like a second scroll bar of theirs.
TEST_F(SettingsDialogTest, TheSteppingBarLiesBelowThePages) {
  const auto dialog = open();
  dialog->show();
  // The layout has to be carried out before positions are read.
  QCoreApplication::processEvents();
  const QWidget& pages = dialog->EinstTab();
  const QScrollBar& bar = dialog->VScroll();
  EXPECT_TRUE(bar.isVisible());
  // Both points are converted to the dialog's coordinates, since the two widgets need not share a
  // parent. The bar may begin at the lower edge of the pages but not above it.
  EXPECT_GE(bar.mapTo(dialog.get(), QPoint(0, 0)).y(), pages.mapTo(dialog.get(), QPoint(0, pages.height())).y());
}

TEST_F(SettingsDialogTest, ArrowKeysStepTheTextEvenBeyondTheBounds) {
  settings().EinstWerte[1][221] = "99";
  settings().EinstWerte[1][213] = "6";
  const auto dialog = open();
  QLineEdit& bounded = *dialog->Wert(221);
  focus(&bounded);
  // An arrow key steps by 1 and works on the text, so 99 becomes 100 and then 101. The bar cannot
  // follow beyond its maximum and stays at 100, and that limit must not be written back into the
  // box.
  QTest::keyClick(&bounded, Qt::Key_Up);
  EXPECT_EQ(bounded.text(), "100");
  EXPECT_EQ(dialog->VScroll().value(), 100);
  QTest::keyClick(&bounded, Qt::Key_Up);
  EXPECT_EQ(bounded.text(), "101");
  EXPECT_EQ(dialog->VScroll().value(), 100);

  // Without bounds the bar has the range 0..0: the wheel changes nothing, the arrows step.
  QLineEdit& unbounded = *dialog->Wert(213);
  focus(&unbounded);
  EXPECT_TRUE(dialog->VScroll().isEnabled());
  EXPECT_EQ(dialog->VScroll().maximum(), 0);
  wheel(&unbounded, 120);
  EXPECT_EQ(unbounded.text(), "6");
  QTest::keyClick(&unbounded, Qt::Key_Down);
  EXPECT_EQ(unbounded.text(), "5");

  // Decimals keep their decimals.
  QLineEdit& frequency = *dialog->Wert(245);
  focus(&frequency);
  QTest::keyClick(&frequency, Qt::Key_Up);
  // The step is a whole 1 and leaves the half in place, and the comparison is made on the number
  // instead of on the text.
  EXPECT_EQ(valueBoxNumber(frequency.text()), 88.5);

  // A text that is no number is left as it is.
  QLineEdit& baud = *dialog->Wert(211);
  focus(&baud);
  QTest::keyClick(&baud, Qt::Key_Up);
  // The text begins with 4800 but is not a number as a whole, so it must not turn into 4801.
  EXPECT_EQ(baud.text(), "4800,n,8,1");
}

TEST_F(SettingsDialogTest, SavingStoresTheControlsAsTyped) {
  // One setting is on and the other off before both boxes turn grey, so keeping the setting can be
  // told from storing a fixed state.
  settings().EinstCheck[209] = true;
  settings().EinstCheck[140] = false;
  const auto dialog = open();
  // Only the first comma becomes a point, which gives "87.5,0" and shows that the text is not
  // tidied up any further.
  dialog->Wert(245)->setText("87,5,0");
  // Not a number, yet it is stored as typed: saving does not check values against their kind or
  // bounds.
  dialog->Wert(221)->setText("abc");
  dialog->Wert(200)->setText("4321.25");
  dialog->Farb(13)->setColourValue(255);
  for (int grey : {209, 140}) {
    dialog->Check(grey)->setTristate(true);
    dialog->Check(grey)->setCheckState(Qt::PartiallyChecked);
  }
  dialog->Check(204)->setChecked(true);
  dialog->Options(26)->setChecked(true);
  // Called directly, so the checks below see saving alone, without the applying or closing a
  // button would add.
  dialog->Einst_Speichern();

  EXPECT_EQ(settings().EinstWerte[1][245], "87.5,0");
  EXPECT_EQ(storedValue(245), "87.5,0");
  EXPECT_EQ(storedValue(221), "abc");
  EXPECT_EQ(settings().EinstFarben[1][13], "255");
  EXPECT_TRUE(settings().EinstCheck[209]);   // grey keeps the setting
  EXPECT_FALSE(settings().EinstCheck[140]);
  EXPECT_TRUE(settings().EinstCheck[204]);
  EXPECT_TRUE(settings().EinstOptions[26]);
  EXPECT_FALSE(settings().EinstOptions[25]);
  EXPECT_DOUBLE_EQ(parts_.kilometres, 4321.25);
  // The speech profile was not touched, so the mark for a changed profile stays off.
  EXPECT_FALSE(settings().EinstOptions[207]);

  // While the GPS loop runs it owns the kilometre counter.
  parts_.loopRunning = true;
  dialog->Wert(200)->setText("1");
  dialog->Einst_Speichern();
  // The 1 typed above is not handed over, and the counter keeps the value of the first saving.
  EXPECT_DOUBLE_EQ(parts_.kilometres, 4321.25);
}

TEST_F(SettingsDialogTest, ValuesLeftToTheProgramShowAHintAndKeepTheirStoredForm) {
  window_.values().texts.SprachTexte[60][kTextColumn] = "automatisch";
  // "X" is the stored mark for a value left to the program. The box shows it as empty with a hint,
  // so the mark itself is never seen.
  settings().EinstWerte[1][214] = "X";
  // This setting has a value at the moment but may also be left to the program, so its box has the
  // hint ready for when it is emptied.
  settings().EinstWerte[1][215] = "47,5";
  settings().EinstWerte[1][221] = "";
  const auto dialog = open();
  EXPECT_EQ(dialog->Wert(214)->text(), "");
  EXPECT_EQ(dialog->Wert(214)->placeholderText(), "automatisch");
  EXPECT_EQ(dialog->Wert(215)->text(), "47,5");
  EXPECT_EQ(dialog->Wert(215)->placeholderText(), "automatisch");
  EXPECT_EQ(dialog->Wert(221)->placeholderText(), "") << "a value of its own has no hint";

  struct Row {
    const char* typed;
    const char* stored;
  };
  // Blanks alone count as empty and are stored as "X" again. A typed number replaces the mark and
  // is kept as it was written.
  for (const Row row : {Row{"", "X"}, Row{"  ", "X"}, Row{"2", "2"}, Row{"-3.5", "-3.5"}}) {
    dialog->Wert(214)->setText(row.typed);
    dialog->Einst_Speichern();
    EXPECT_EQ(storedValue(214), row.stored) << '"' << row.typed << '"';
  }
  EXPECT_EQ(storedValue(221), "") << "an empty value of its own stays empty";
}

TEST_F(SettingsDialogTest, EachOutsideProgramsStartChoiceHasItsCaptionUnderItsPath) {
  for (const bool translated : {false, true}) {
    // With an empty entry the built-in German caption is expected; otherwise #1 is filled with the
    // program's number.
    window_.values().texts.SprachTexte[61][kTextColumn] = translated ? "Start program #1:" : "";
    const auto dialog = open();
    // Only the current page is visible, so without this the check for a visible caption would fail
    // and the positions might not be laid out.
    dialog->EinstTab().setCurrentIndex(3);
    dialog->show();
    QCoreApplication::processEvents();
    // Heights are taken in the dialog's coordinates, so controls with different parents can be
    // compared.
    const auto top = [&](const QWidget* control) { return control->mapTo(dialog.get(), QPoint(0, 0)).y(); };
    for (int program = 1; program <= 4; ++program) {
      // Each program has three start options in a row: 220 to 222 for program 1, up to 229 to 231
      // for program 4.
      const int first = 217 + 3 * program;
      const QLabel* caption = dialog->GroupCaption(first);
      ASSERT_NE(caption, nullptr) << program;
      EXPECT_EQ(caption->text(), QString(translated ? "Start program %1:" : "Programm %1 starten:").arg(program));
      EXPECT_TRUE(caption->isVisible());
      // Between its own path and the next one, the buttons below the caption.
      const QGroupBox& frame = *dialog->Frame(22);
      // The path boxes are 251 to 254. Program 1 must therefore end above box 252, and program 4,
      // which has no successor, above the lower edge of the frame.
      const int next = program < 4 ? top(dialog->Wert(251 + program)) : top(&frame) + frame.height();
      EXPECT_GT(top(caption), top(dialog->Wert(250 + program))) << program;
      EXPECT_LT(top(caption), next) << program;
      for (int option = first; option < first + 3; ++option) {
        EXPECT_GT(top(dialog->Options(option)), top(caption)) << option;
        EXPECT_LT(top(dialog->Options(option)), next) << option;
        // The three options share one button group, so choosing one clears the other two of the
        // same program.
        EXPECT_EQ(dialog->Options(option)->group(), dialog->Options(first)->group()) << option;
      }
    }
    EXPECT_EQ(dialog->GroupCaption(215), nullptr) << "the measuring group needs no caption";
  }
}

TEST_F(SettingsDialogTest, AnotherSpeechProfileAsksForTheSpokenTextsAgain) {
  for (const bool change : {false, true}) {
    // Cleared in every round, so the mark found after saving comes from that round alone.
    settings().EinstOptions[207] = false;
    const auto dialog = open();
    // Opening must note 203 as the profile in use. Ticking 203 again then counts as no change,
    // while 204 does.
    ASSERT_TRUE(dialog->Options(203)->isChecked());
    dialog->Options(change ? 204 : 203)->setChecked(true);
    dialog->Einst_Speichern();
    EXPECT_EQ(settings().EinstOptions[207], change);
  }
}

TEST_F(SettingsDialogTest, ButtonsSaveApplyAndClose) {
  QString appliedValue;
  // Notes the array's value at the moment the parts apply the settings. It can only be the typed
  // text if saving came before applying.
  parts_.applied = [&] { appliedValue = settings().EinstWerte[1][221]; };
  {
    const auto dialog = open();
    QSignalSpy unloaded(dialog.get(), &SettingsDialog::unloaded);
    dialog->Wert(221)->setText("60");
    dialog->Button(5)->click();
    // Button 5 calls EmbView before the settings are applied, whereas button 0 further down
    // applies first. The two lists fix this difference.
    EXPECT_EQ(parts_.calls, QStringList({"EmbView(1)", "EinstUmsetzen"}));
    EXPECT_EQ(appliedValue, "60");
    EXPECT_EQ(unloaded.count(), 0);
    // Typed and then dropped: button 4 closes without saving, so the 60 applied before remains in
    // the array and in the registry.
    dialog->Wert(221)->setText("70");
    parts_.calls.clear();
    dialog->Button(4)->click();
    EXPECT_EQ(parts_.calls, QStringList({"EmbView(1)"}));
    EXPECT_EQ(settings().EinstWerte[1][221], "60");  // what was applied stays
    EXPECT_EQ(storedValue(221), "60");
  }
  // The call list runs on across dialogs, and the last check needs only the calls of button 0.
  parts_.calls.clear();
  const auto dialog = open();
  dialog->Wert(221)->setText("80");
  dialog->Button(0)->click();
  EXPECT_EQ(parts_.calls, QStringList({"EinstUmsetzen", "EmbView(1)"}));
  EXPECT_EQ(appliedValue, "80");
  EXPECT_EQ(storedValue(221), "80");
}

TEST_F(SettingsDialogTest, PickersFillTheirBoxes) {
  const auto dialog = open();
  // Program: from the program of the command text; a path with blanks goes in quoted.
  QLineEdit& program = *dialog->Wert(252);
  program.setText("\"/opt/my tools/run\" --fast");
  // The button fills the box that had the focus last, so the target has to be chosen before the
  // click.
  focus(&program);
  pickers_.chosenFile = "/opt/other tools/go";
  dialog->Button(23)->click();
  // The picker starts from the bare program: the quotes and the argument --fast are removed from
  // the command text.
  EXPECT_EQ(pickers_.startedWith, "/opt/my tools/run");
  EXPECT_TRUE(pickers_.listedExecutablesOnly);
  // A path with a blank is put in quotes so that it stays one program in the command text.
  // /usr/bin/player below needs none.
  EXPECT_EQ(program.text(), "\"/opt/other tools/go\"");
  pickers_.chosenFile = "/usr/bin/player";
  dialog->Button(23)->click();
  EXPECT_EQ(program.text(), "/usr/bin/player");
  // Only a program box can take a program.
  focus(dialog->Wert(221));
  dialog->Button(23)->click();
  EXPECT_EQ(dialog->Wert(221)->text(), settings().EinstWerte[1][221]);
  // Cancelled: nothing changes.
  focus(&program);
  // An empty file name is how the picker reports that the user cancelled.
  pickers_.chosenFile.clear();
  dialog->Button(23)->click();
  EXPECT_EQ(program.text(), "/usr/bin/player");

  // Design: a design's picture selects its design file.
  pickers_.chosenFile = "/designs/Night.jpg";
  dialog->Button(21)->click();
  EXPECT_EQ(dialog->Wert(250)->text(), "/designs/Night.kvd");

  // Colour: the swatch takes the chosen colour as a Windows colour value.
  pickers_.colour = QColor(0, 255, 0);
  // The signal is raised directly, which spares a mouse click on a swatch that is not shown.
  emit dialog->Farb(12)->clicked();
  // Pure green is 255 in the middle byte, and 255 times 256 is 65280.
  EXPECT_EQ(dialog->Farb(12)->colourValue(), 65280);
  // Without a colour the picker counts as cancelled, and the swatch keeps its value.
  pickers_.colour.reset();
  emit dialog->Farb(12)->clicked();
  EXPECT_EQ(dialog->Farb(12)->colourValue(), 65280);

  // Font: both values.
  QFont chosen("DejaVu Sans");
  chosen.setPointSize(12);
  pickers_.font = chosen;
  dialog->Button(20)->click();
  EXPECT_EQ(dialog->Wert(5)->text(), "DejaVu Sans");
  EXPECT_EQ(dialog->Wert(6)->text(), "12");

  // Garmin folder: the maps are preferred once a folder is chosen.
  dialog->Check(118)->setChecked(false);
  pickers_.chosenFile = "/maps/garmin";
  dialog->Button(24)->click();
  EXPECT_EQ(dialog->Wert(120)->text(), "/maps/garmin");
  EXPECT_TRUE(dialog->Check(118)->isChecked());
}

TEST_F(SettingsDialogTest, TrafficTermsAreAskedOnceAndDeclineClearsTheDownloads) {
  settings().EinstCheck[239] = true;
  settings().EinstCheck[254] = true;
  // Both rounds begin without accepted terms, since check 257 is cleared before each opening.
  for (const bool accept : {false, true}) {
    settings().EinstCheck[257] = false;
    const auto dialog = open();
    parts_.calls.clear();
    int shownWith = 0;
    // Stands in for the user while the hint is open. It has to be set before the click on check
    // 255, because that click brings the hint up.
    parts_.answerHint = [&](HintDialog& hint) {
      // The parameter tells the hint which text to show and is set only while the hint is open, so
      // it is read here; afterwards it is 0 again.
      shownWith = window_.values().DialogParameter.toInt();
      EXPECT_FALSE(hint.Command1().isEnabled());
      if (accept) {
        // The terms must be ticked first: the accepting button is disabled until then, and a click
        // on a disabled button has no effect.
        hint.Check1().click();
        hint.Command1().click();
      } else {
        hint.Command2().click();
      }
    };
    dialog->Check(255)->setChecked(true);
    EXPECT_EQ(parts_.calls.count("showHint"), 1);
    EXPECT_EQ(shownWith, 257);
    EXPECT_EQ(window_.values().DialogParameter.toInt(), 0);
    // Declining takes the tick of 255 back and leaves its box disabled; accepting also ticks 257,
    // which remembers the consent.
    EXPECT_EQ(dialog->Check(255)->isChecked(), accept);
    EXPECT_EQ(dialog->Check(257)->isChecked(), accept);
    EXPECT_EQ(dialog->Wert(255)->isEnabled(), accept);
    // Accepted terms are not asked for again.
    dialog->Check(256)->setChecked(true);
    // After a refusal, ticking 256 asks a second time. The list was emptied after opening, so the
    // counts cover these two clicks only.
    EXPECT_EQ(parts_.calls.count("showHint"), accept ? 1 : 2);
  }
}

TEST_F(SettingsDialogTest, DimmingTestShowsWithItsCheckAndTakesTheStrength) {
  // The test button belongs to the expert view and would otherwise stay hidden whatever check 236
  // says.
  settings().EinstCheck[239] = true;
  const auto dialog = open();
  dialog->Check(236)->setChecked(false);
  EXPECT_FALSE(SettingsDialog::shownInDialog(dialog->DunkelTest()));
  dialog->Check(236)->setChecked(true);
  EXPECT_TRUE(SettingsDialog::shownInDialog(dialog->DunkelTest()));
  // Ticking 236 also binds the stepper to the strength in box 242, so the wheel can change it
  // although that box itself is hidden.
  EXPECT_EQ(dialog->stepper().tag(), 242);
  dialog->Wert(242)->setText("120");
  dialog->DunkelTest().click();
  // The button writes the strength into the settings at once, without a saving, so that the test
  // runs with the value just typed.
  EXPECT_EQ(settings().EinstWerte[1][242], "120");
  EXPECT_TRUE(parts_.calls.contains("testDimming"));
  dialog->Check(236)->setChecked(false);
  // A tag of -1 means that no box is bound, so the wheel cannot go on changing the strength once
  // its check is cleared.
  EXPECT_EQ(dialog->stepper().tag(), -1);
}

}  // namespace
}  // namespace korvian
