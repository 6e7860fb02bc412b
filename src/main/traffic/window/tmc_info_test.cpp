/*
 * Tests the traffic window's behaviour by building it against fake neighbours and a test
 * installation, then driving it through button clicks, sent events and direct calls. The checks
 * read the widgets, the shared settings, the registry and what the fakes recorded. Windows built
 * within one test share that state, so unloading one and building another plays a restart.
 * Form_Unload is the step that saves the splitter, sort key and filter history, while the
 * constructor already reads them back. Positions are in twips, at 15 to the pixel.
 */
#include "main/traffic/window/tmc_info.h"

#include "common/testing/whole_captions.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/window/testing/fake_nachbarn.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace korvian {
namespace {

// Tests use these paths to plant values before a window is built or to read back what an unload
// wrote.
const QString kFensterKey = QStringLiteral("Software\\Korvian\\TMCWindow");
const QString kFilterKey = QStringLiteral("Software\\Korvian\\TMCFilter");

class TmcInfoTest : public ::testing::Test {
 protected:
  TmcInfoTest() {
    n.gruppen.zeile(QStringLiteral("Traffic"), QStringLiteral("1"), QStringLiteral("Traffic"));
  }

  // Builds the window without showing it or calling INITForm; tests that need either do so
  // themselves, since the order of show, resize and INITForm affects the layout.
  std::unique_ptr<TMCInfo> fenster() {
    TmcInfoDienste d;
    d.programmPfad = inst.path();
    d.meldungen = &inst.meldungen;
    d.settings = &inst.settings;
    d.texte = &inst.templates;
    d.internetIndex = &internetIndex;
    d.nachbarn = n.alle();
    return std::make_unique<TMCInfo>(d);
  }
  // Includes the empty entry at index 0, so a fresh history is a list with one empty string and
  // not an empty list.
  QStringList historie(const TMCInfo& w) const {
    QStringList eintraege;
    for (int i = 0; i < w.Filter().count(); ++i) eintraege << w.Filter().itemText(i);
    return eintraege;
  }
  // sendEvent delivers at once and passes through the event filters, so the effect can be checked
  // on the next line. No key release is sent.
  static void taste(QWidget& ziel, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&ziel, &event);
  }

  QApplication& app_ = testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  testing::FakeNachbarn n;
  int internetIndex = 0;
};

TEST_F(TmcInfoTest, AFirstStartHasItsDefaults) {
  auto w = fenster();
  w->INITForm();
  EXPECT_EQ(w->SortSchluessel, 1);
  // The design place, or further right where the left bar's boxes ask for it (see below).
  EXPECT_GE(w->twips().left(w->MoveControls()), 1620);
  EXPECT_EQ(historie(*w), QStringList{QString()});
  EXPECT_EQ(w->Filter().currentText(), inst.templates.texts().text(187, kTextColumn));
  // 16777215 is 0xFFFFFF, white, in the decimal form in which the tree's colour is kept.
  EXPECT_EQ(w->baumTag(), QStringLiteral("16777215"));
  EXPECT_EQ(w->TMCAnzeige().palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_FALSE(w->button(QStringLiteral("BNaviZiel"))->isEnabled());
  EXPECT_TRUE(w->button(QStringLiteral("Command8"))->isHidden());
  EXPECT_TRUE(w->SpeakPic().isVisibleTo(w.get()));
  EXPECT_TRUE(w->button(QStringLiteral("Speak"))->isHidden());
  EXPECT_EQ(w->button(QStringLiteral("Command1"))->text(), inst.templates.texts().ButtonTexte[15]);
  QStringList namen;
  for (const StoredControlObject* o : n.steuerwerte.objekte) namen << o->storedName();
  // Compares the order as well as the names of the stored objects.
  EXPECT_EQ(namen, (QStringList{"TMCInfo", "TMCGeschwindigkeit", "MoveControls", "SpeakPic", "TMCAnzeige"}));
}

// The filter's hint ("Enter a search text") and "All categories" are wider than the bar's
// designed 1500: the layout moves the splitter right until they show whole, and the top row's
// buttons give up width down to their captions', so that the row ends on the window; a caption
// wider than its button ("Navigate there") widens it.
TEST_F(TmcInfoTest, TheLeftBarHoldsItsBoxesTextsAndTheTopRowStaysOnTheWindow) {
  auto w = fenster();
  w->show();
  // Gives 657 by 377 pixels. The size is set before INITForm because the splitter's place depends
  // on the window's width.
  w->resize(9855 / 15, 5655 / 15);
  w->INITForm();
  const int links = w->twips().left(w->MoveControls());
  EXPECT_GT(links, 1620);
  EXPECT_EQ(testing::cutCaptions(*w), QStringList());
  const QRect baum = w->twips().von(w->TMCAnzeige());
  const QRect navi = w->twips().von(*w->button(QStringLiteral("BNaviZiel")));
  EXPECT_LE(navi.x() + navi.width(), baum.x() + baum.width());
  // The first button of the row has none before it to shift it, so it keeps its designed distance
  // from the splitter whatever widths the row gives up.
  EXPECT_EQ(w->twips().left(*w->button(QStringLiteral("Command5"))), links - 1620 + 2610);

  // A bar the user dragged wider stays where it is, its row as designed where the window holds it
  // (but for a caption wider than its button, here "Navigate there").
  w->MoveControls_MouseMove(150);
  w->Form_Unload();
  auto weiter = fenster();
  weiter->show();
  // At 750 pixels the window is wide enough for the row, so Command5 is expected at its full
  // design width of 1300.
  weiter->resize(11250 / 15, 5655 / 15);
  weiter->INITForm();
  EXPECT_EQ(weiter->twips().left(weiter->MoveControls()), links + 150);
  EXPECT_EQ(weiter->twips().von(*weiter->button(QStringLiteral("Command5"))),
            QRect(weiter->twips().left(weiter->MoveControls()) - 1620 + 2610, 65, 1300, 500));
  EXPECT_EQ(testing::cutCaptions(*weiter), QStringList());
}

// Covers both directions: entries saved by one window and read by the next, and a registry holding
// more values than the history takes.
TEST_F(TmcInfoTest, TheFilterHistorySurvivesARestartUpToFifteenEntries) {
  {
    auto w = fenster();
    w->Filter().addItems({"A7", "Stau", "A9 Kassel"});
    w->SortSchluessel = 4;
    w->Form_Unload();
  }
  auto w = fenster();
  // The empty entry stays at index 0 and is followed by the saved ones in their old order.
  EXPECT_EQ(historie(*w), (QStringList{QString(), "A7", "Stau", "A9 Kassel"}));
  EXPECT_EQ(w->SortSchluessel, 4);

  for (int i = 1; i <= 20; ++i) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFilterKey, QStringLiteral("Value%1").arg(i),
                              QStringLiteral("F%1").arg(i));
  }
  auto lang = fenster();
  // Sixteen is the empty entry plus fifteen of the twenty planted values, so F16 to F20 are left
  // out.
  ASSERT_EQ(lang->Filter().count(), 16);
  EXPECT_EQ(lang->Filter().itemText(15), QStringLiteral("F15"));
  // The new entry pushes the others down by one: F1 would be saved as Value2 and F14 as Value15,
  // while F15 no longer fits.
  lang->Filter().insertItem(1, QStringLiteral("neu"));
  lang->Form_Unload();
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFilterKey, QStringLiteral("Value1")), QStringLiteral("neu"));
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFilterKey, QStringLiteral("Value15")), QStringLiteral("F14"));
}

// The first window leaves two saved values behind. The unload after the reset has to get rid of
// them, or the third window would read them back into its history.
TEST_F(TmcInfoTest, AResetHistoryDoesNotComeBackAfterARestart) {
  {
    auto w = fenster();
    w->Filter().addItems({"A7", "Stau"});
    w->Form_Unload();
  }
  {
    auto w = fenster();
    w->Command6_Click();
    w->Form_Unload();
  }
  auto w = fenster();
  EXPECT_EQ(historie(*w), QStringList{QString()});
}

TEST_F(TmcInfoTest, ASmallWindowKeepsItsControlsWhereTheyAre) {
  auto w = fenster();
  w->show();
  const QRect baum = w->twips().von(w->TMCAnzeige());
  const QRect liste = w->twips().von(w->POIList());
  // The limits apply to the outer size but resize sets the inner one, so the frame is subtracted
  // first.
  const QSize rahmen = w->frameGeometry().size() - w->size();
  for (const QSize aussen : {QSize(166, 400), QSize(400, 133)}) {  // 2490 wide, or 1995 high
    w->resize(aussen - rahmen);
    // Makes sure the window really shrank to a limit or below; otherwise the unchanged positions
    // would prove nothing.
    ASSERT_LE(std::min(w->Width() - 2500, w->Height() - 2000), 0);
    EXPECT_EQ(w->twips().von(w->TMCAnzeige()), baum) << aussen.width();
    EXPECT_EQ(w->twips().von(w->POIList()), liste) << aussen.width();
  }
  w->resize(800, 500);
  // Above both limits the resize rule works again: 1755 is the tree's left edge, and 150 plus the
  // frame is its gap on the right.
  EXPECT_EQ(w->twips().width(w->TMCAnzeige()), w->Width() - 1755 - 150 - w->FrameWidth());
}

TEST_F(TmcInfoTest, SplitterDragsOutsideTheirBoundsDoNothing) {
  auto w = fenster();
  w->show();
  w->resize(9855 / 15, 5655 / 15);
  const int breite = w->Width();
  struct Fall {
    int x;
    int links;
  };
  // The cases run in order on one window, and each x is relative to the place the case before it
  // left. Both bounds are exclusive: 750 is refused and 751 taken, width - 2000 is refused and
  // width - 2001 taken.
  const Fall faelle[] = {
      {750 - 1620, 1620},               // to 750: nothing
      {751 - 1620, 751},
      {breite - 2000 - 751, 751},        // to width - 2000: nothing
      {breite - 2001 - 751, breite - 2001},
  };
  for (const Fall& fall : faelle) {
    w->MoveControls_MouseMove(fall.x);
    EXPECT_EQ(w->twips().left(w->MoveControls()), fall.links) << fall.x;
  }
  EXPECT_EQ(w->twips().left(w->TMCAnzeige()), breite - 2001 + 100);
  EXPECT_EQ(w->twips().width(w->Filter()), breite - 2001 - 120);
  // With the bar this far right the row cannot be made to end on the window, so its buttons keep
  // their designed distances from the splitter.
  EXPECT_EQ(w->twips().left(*w->button(QStringLiteral("BNaviZiel"))), breite - 2001 - 1620 + 8170);
  // Command3 is not among the controls that follow the splitter.
  EXPECT_EQ(w->twips().left(*w->button(QStringLiteral("Command3"))), 5130);
}

TEST_F(TmcInfoTest, TheSplitterFollowsTheMouseAndPassesOverOtherEvents) {
  auto w = fenster();
  w->show();
  w->resize(9855 / 15, 5655 / 15);
  WindowControl& splitter = w->MoveControls();
  // Events of other kinds reach the splitter's filter too; they must not be read as mouse events.
  for (const QEvent::Type typ : {QEvent::Enter, QEvent::Leave, QEvent::Paint, QEvent::Hide, QEvent::Show}) {
    QEvent event(typ);
    QCoreApplication::sendEvent(&splitter, &event);
  }
  EXPECT_EQ(w->twips().left(splitter), 1620);
  const QPointF start(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, start, splitter.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&splitter, &press);
  const QPointF weiter(12, 2);
  // The filter looks at the buttons held down, the second of the two button arguments; the first
  // is NoButton, as is usual for a move.
  QMouseEvent move(QEvent::MouseMove, weiter, splitter.mapToGlobal(weiter), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&splitter, &move);
  EXPECT_EQ(w->twips().left(splitter), 1620 + 10 * 15);
}

// The constructor takes the saved 9000 as it is, and the resize corrects it. At a width of about
// 9855 the limit is 7855; 9000 lies beyond it, so the splitter returns to 1620 and the tree to
// 1720.
TEST_F(TmcInfoTest, ASavedSplitterBeyondTheWidthIsReset) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFensterKey, QStringLiteral("LeftSide"), QStringLiteral("9000"));
  auto w = fenster();
  EXPECT_EQ(w->twips().left(w->MoveControls()), 9000);
  w->show();
  w->resize(9855 / 15, 5655 / 15);
  EXPECT_EQ(w->twips().left(w->MoveControls()), 1620);
  EXPECT_EQ(w->twips().left(w->TMCAnzeige()), 1720);
}

// Closing by the user is refused and merely hides the window, so the tree and the filter text are
// still there when it is shown again. After Form_Unload the same call is accepted.
TEST_F(TmcInfoTest, TheCloseBoxHidesTheWindowWithItsTreeAndFilter) {
  inst.verkehr(QStringLiteral("A7 Stau"));
  auto w = fenster();
  w->Tag = QStringLiteral("Menu");
  w->INITForm();
  w->show();
  w->Filter().setEditText(QStringLiteral("Stau"));
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(n.menue.startmenue, 1);
  w->show();
  EXPECT_EQ(w->Filter().currentText(), QStringLiteral("Stau"));
  EXPECT_EQ(w->TMCAnzeige().topLevelItem(0)->text(0), QStringLiteral("A7 Stau"));
  w->Form_Unload();
  EXPECT_TRUE(w->close()) << "the program's unload proceeds";
}

TEST_F(TmcInfoTest, CloseButtonRemovesTheMenuTickAndEndsTheEmbeddedView) {
  auto w = fenster();
  w->Tag = QStringLiteral("Emb");
  w->show();
  w->button(QStringLiteral("Command4"))->click();
  EXPECT_TRUE(w->isHidden());
  // Expects exactly one call, with false.
  EXPECT_EQ(n.menue.haken, std::vector<bool>{false});
  EXPECT_EQ(n.menue.eingebettetBeendet, 1);
}

TEST_F(TmcInfoTest, F5MaximisesAndOtherKeysReachTheMainWindow) {
  auto w = fenster();
  w->show();
  taste(w->TMCAnzeige(), Qt::Key_F5);
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  taste(w->TMCAnzeige(), Qt::Key_F9);
  // 120 is the Windows virtual key code of F9. The F5 before it is absent from the list, so the
  // window kept that key to itself.
  EXPECT_EQ(n.menue.tasten, (std::vector<std::pair<int, int>>{{120, 0}}));
  taste(w->TMCAnzeige(), Qt::Key_F5);
  EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
}

TEST_F(TmcInfoTest, TypingInTheFilterBoxStaysThereAndEmptiesTheTree) {
  inst.verkehr(QStringLiteral("A7 Stau"));
  auto w = fenster();
  w->show();
  w->activateWindow();
  w->INITForm();
  QLineEdit& edit = *w->Filter().lineEdit();
  edit.setFocus();
  // The focus events are sent by hand, so the test does not depend on the platform making the
  // window active. FocusIn pauses the forwarding of keys to the main window.
  QFocusEvent fokus(QEvent::FocusIn);
  QCoreApplication::sendEvent(&edit, &fokus);
  edit.clear();
  taste(edit, Qt::Key_A);
  EXPECT_TRUE(n.menue.tasten.empty());
  EXPECT_EQ(w->TMCAnzeige().topLevelItemCount(), 0);
  edit.setText(QStringLiteral("Stau"));
  taste(edit, Qt::Key_Return);
  // Return puts the text at index 1, behind the empty entry.
  EXPECT_EQ(w->Filter().itemText(1), QStringLiteral("Stau"));
  QFocusEvent weg(QEvent::FocusOut);
  QCoreApplication::sendEvent(&edit, &weg);
  taste(w->TMCAnzeige(), Qt::Key_F9);
  // One key in total: F9 after the FocusOut. Neither the A nor the Return typed in the box was
  // passed on.
  EXPECT_EQ(n.menue.tasten.size(), 1u);
}

// The icon TMC_Stau is loaded only if Traffic.bmp exists as well, while PicNot.bmp is loaded
// without it. The first window is checked before that file is created.
TEST_F(TmcInfoTest, WithoutTrafficBmpNoTrafficIconIsLoaded) {
  inst.bild(QStringLiteral("Data/TMC/TMC_Stau.bmp"));
  inst.bild(QStringLiteral("Data/TMCInfo/PicNot.bmp"));
  auto ohne = fenster();
  ohne->INITForm();
  EXPECT_FALSE(ohne->picList().contains(QStringLiteral("TMC_Stau")));
  EXPECT_TRUE(ohne->picList().contains(QStringLiteral("not")));
  inst.bild(QStringLiteral("Data/TMC/Traffic.bmp"));
  auto mit = fenster();
  mit->INITForm();
  EXPECT_TRUE(mit->picList().contains(QStringLiteral("TMC_Stau")));
}

TEST_F(TmcInfoTest, SwitchingSpeechOffEmptiesTheNoticeQueue) {
  auto w = fenster();
  inst.settings.EinstCheck[225] = true;
  w->speechSwitch_Click();
  EXPECT_FALSE(inst.settings.EinstCheck[225]);
  EXPECT_EQ(n.hinweise.geleert, 1);
  w->speechSwitch_Click();
  EXPECT_TRUE(inst.settings.EinstCheck[225]);
  // Still one: switching speech on again does not empty the queue.
  EXPECT_EQ(n.hinweise.geleert, 1);
}

TEST_F(TmcInfoTest, ResetClearsTableTreeAndHistoryAndRequestsTheInternetFileOnlyWhenReplaying) {
  struct Fall {
    int index;
    bool internet;
    int danach;
  };
  // The index has to be above 0 and the setting on for the request: 3 turns into -5, but stays 3
  // with the setting off, and 0 and -100 stay even with it on.
  const Fall faelle[] = {{3, true, -5}, {3, false, 3}, {0, true, 0}, {-100, true, -100}};
  for (const Fall& fall : faelle) {
    inst.verkehr(QStringLiteral("A7 Stau"), QStringLiteral("A7"));
    auto w = fenster();
    w->INITForm();
    w->Filter().addItem(QStringLiteral("Stau"));
    internetIndex = fall.index;
    inst.settings.EinstCheck[255] = fall.internet;
    w->Command6_Click();
    EXPECT_EQ(internetIndex, fall.danach) << fall.index << fall.internet;
    EXPECT_EQ(inst.meldungen.MeldungsAnzahl(), 0);
    EXPECT_EQ(w->TMCAnzeige().topLevelItemCount(), 0);
    EXPECT_EQ(historie(*w), QStringList{QString()});
    EXPECT_EQ(w->Filter().currentText(), inst.templates.texts().text(187, kTextColumn));
  }
}

TEST_F(TmcInfoTest, SortButtonsSetTheKeyAndRefill) {
  // The two messages are chosen so that the keys disagree: the distant one (9) has the lower road
  // number, the near one (1) the higher. Each button therefore brings a different message to the
  // top.
  inst.verkehr(QStringLiteral("fern"), QStringLiteral("A1"), 9);
  inst.verkehr(QStringLiteral("nah"), QStringLiteral("A9"), 1);
  auto w = fenster();
  w->INITForm();
  w->button(QStringLiteral("Command2"))->click();
  EXPECT_EQ(w->SortSchluessel, 2);
  EXPECT_EQ(w->TMCAnzeige().topLevelItem(0)->text(0), QStringLiteral("fern"));
  w->button(QStringLiteral("Command1"))->click();
  EXPECT_EQ(w->SortSchluessel, 1);
  EXPECT_EQ(w->TMCAnzeige().topLevelItem(0)->text(0), QStringLiteral("nah"));
}

TEST_F(TmcInfoTest, FormatMenuCommandsActOnTheEditControl) {
  auto w = fenster();
  w->INITForm();
  w->EditControl = &w->TMCAnzeige();
  n.dialoge.colour = 0x00FF00;
  w->formatBefehl(4);
  EXPECT_EQ(w->baumTag(), QString::number(0x00FF00));
  // The dialog was opened with the tree's previous colour, white, as its start value.
  EXPECT_EQ(n.dialoge.farbStarts, std::vector<qint32>{0xFFFFFF});
  EXPECT_EQ(w->EditControl, nullptr);
  w->EditControl = &w->TMCAnzeige();
  n.dialoge.colour.reset();  // cancelled
  w->formatBefehl(3);
  EXPECT_EQ(inst.settings.EinstFarben[1][15], QStringLiteral("0"));
  // Set again because the font colour command cleared it, although its dialog was cancelled.
  w->EditControl = &w->TMCGeschwindigkeit();
  // The transparency command needs no dialog; it switches the label from opaque to transparent.
  w->formatBefehl(5);
  EXPECT_EQ(w->TMCGeschwindigkeit().BackStyle(), WindowControl::kTransparent);
}

}  // namespace
}  // namespace korvian
