/*
 * Drives the touch form's bar through the fixture's loader, recording host and main window, then
 * checks place, visible controls and host calls. Most tests load the form in start mode 3, which
 * collapses it at once, and go on with synthetic mouse events or direct calls. Places are twips,
 * 15 to a pixel, while mouse positions are pixels. A separate test without the fixture compares
 * the drawn button pictures with the shipped ones.
 */
#include "main/designs/touchscreen/touchscreen.h"

#include "main/designs/testing/touchscreen_fixture.h"
#include "main/shell/window_services/transparency.h"

#include <QDirIterator>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

namespace korvian {
namespace {

class TouchBar : public testing::TouchscreenFixture {
 protected:
  void SetUp() override {
    // No saved place of the bar exists at the start: 92 is its top, 93 its left edge. The test
    // that drags the open menu relies on 92 still being empty at its end.
    values()[92].clear();
    values()[93].clear();
  }
  // A press, moves and a release of the left button on a control, positions in its pixels.
  static void drag(QWidget& control, QPoint from, const QList<QPoint>& moves) {
    mouse(control, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPoint& to : moves) mouse(control, QEvent::MouseMove, to, Qt::LeftButton);
    // Without moves the release falls on the press point, which the form takes as a tap.
    mouse(control, QEvent::MouseButtonRelease, moves.isEmpty() ? from : moves.last(), Qt::NoButton);
  }
  static void mouse(QWidget& control, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, control.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    // The event is delivered directly, so the form has handled it before the next one is made.
    QApplication::sendEvent(&control, &event);
  }
};

TEST_F(TouchBar, WithoutPlayerAndLayoutTheBarIsTheProgramSymbol) {
  loader_.load(3);
  ASSERT_TRUE(loader_.loaded());
  EXPECT_TRUE(zustand().TouchMinimiert);
  // The form has shrunk to the symbol, 52 by 40 pixels.
  EXPECT_EQ(form().Width(), 780);
  EXPECT_EQ(form().Height(), 600);
  EXPECT_TRUE(form().T_ProgSymbol().isVisibleTo(&form()));
  EXPECT_FALSE(form().T_Move().isVisibleTo(&form()));
  EXPECT_EQ(host_.lastKey, kFarbschluessel) << "the bar's background is see-through";
  EXPECT_EQ(host_.lastFlags, kColourKey | kAlpha);
}

TEST_F(TouchBar, WithAPlayerTheBarShowsItsButtons) {
  host_.player = true;
  host_.title = QStringLiteral("Radio");
  loader_.load(3);
  // 800 twips are no whole number of pixels: 53 pixels make 795 and 54 make 810, hence the
  // tolerance of one pixel.
  EXPECT_NEAR(form().Height(), 800, 15) << "the bar height, to the pixel";
  EXPECT_TRUE(form().T_Move().isVisibleTo(&form()));
  EXPECT_TRUE(form().T_Maxm().isVisibleTo(&form()));
  EXPECT_TRUE(form().T_SongText().isVisibleTo(&form()));
  EXPECT_FALSE(form().T_ProgSymbol().isVisibleTo(&form()));
  // Called directly, so the test need not wait a second for the timer.
  form().Autoexit_Timer();
  EXPECT_EQ(form().T_SongText().text(), QStringLiteral("Radio"));
  // A double click on stop while collapsed moves the bar to the corner.
  form().Move(3000, 2000, form().Width(), form().Height());
  QTest::mouseDClick(&form().T_StopControl(), Qt::LeftButton);
  EXPECT_EQ(form().Left(), 0);
  EXPECT_EQ(form().Top(), 0);
}

TEST_F(TouchBar, ABarDraggedWhileTheMainWindowIsMinimisedKeepsItsPlace) {
  window_.setWindowState(Qt::WindowMinimized);
  loader_.load(3);
  const int left = form().Left();
  const int top = form().Top();
  drag(form().T_ProgSymbol(), {5, 5}, {{25, 15}});
  // The move of 20 by 10 pixels makes 300 by 150 twips.
  EXPECT_EQ(form().Left(), left + 300);
  EXPECT_EQ(form().Top(), top + 150);
  EXPECT_EQ(values()[92], QString::number(top + 150));
  EXPECT_EQ(values()[93], QString::number(left + 300));
  EXPECT_TRUE(zustand().TouchMinimiert) << "a moved symbol is no tap";
  form().T_Maxm_Click();
  // Puts the form elsewhere first, so the place found after collapsing can only come from the
  // saved entries.
  form().Move(0, 0, form().Width(), form().Height());
  form().T_Minim_Click();
  EXPECT_EQ(form().Left(), left + 300);
  EXPECT_EQ(form().Top(), top + 150);
}

TEST_F(TouchBar, WithCheck213TheMenuCoversTheMonitorAndCannotBeDragged) {
  setCheck(213, true);
  loader_.load(3);
  form().T_Maxm_Click();
  EXPECT_FALSE(zustand().TouchMinimiert);
  EXPECT_EQ(form().geometry(), QRect(0, 0, 800, 480));
  EXPECT_FALSE(form().T_Move().isVisibleTo(&form()));
  // Collapsed in that mode, the bar spans the monitor.
  host_.player = true;
  // A running player avoids the symbol look, and a title that is not empty keeps the bar from
  // being cut off at the title's left edge.
  host_.title = QStringLiteral("Radio");
  form().T_Minim_Click();
  // 800 pixels at 15 twips each.
  EXPECT_EQ(form().Width(), 12000);
}

TEST_F(TouchBar, DraggingTheOpenMenuMovesTheMainWindowWithIt) {
  // 60 twips are exactly 4 pixels, so the border offset survives the conversion and the places can
  // be compared for equality.
  window_.values().RahmenBreite = 60;
  zustand().TouchMenuLinks = 0;
  loader_.Menu_Anzeigen();
  ASSERT_FALSE(zustand().TouchMinimiert);
  EXPECT_EQ(form().Left(), window_.WinLeft() + 60) << "the menu lies inside the main window's border";
  drag(form().T_Move(), {5, 5}, {{15, 25}});
  EXPECT_EQ(window_.WinLeft(), form().Left() - 60);
  EXPECT_EQ(window_.WinTop(), form().Top() - 60);
  // 80 is set at the press and 220, the form's normal transparency, at the release.
  EXPECT_EQ(host_.alphas.mid(host_.alphas.size() - 2), (QList<int>{80, 220})) << "see-through while dragged";
  // With the menu open and the main window in its normal state, `dragEnd` moves that window
  // instead of saving a place.
  EXPECT_TRUE(values()[92].isEmpty()) << "the bar's place is not the menu's";
}

TEST_F(TouchBar, ATapOnTheSymbolFollowsTheQuickStartAndTouchChecks) {
  // Quick start goes first, and only then does the second flag matter: the fourth case has it set
  // without effect. Opening the menu needs both touch flags, so either one alone unloads the form.
  const struct {
    bool quickStart, integrated, touch, touchMenu;
    const char* expected;  // "StarteMenu", "activated", "menu" or "unloaded"
  } cases[] = {
      {true, false, true, true, "StarteMenu"}, {true, true, false, false, "activated"},
      {false, false, true, true, "menu"},      {false, true, true, false, "unloaded"},
      {false, false, false, true, "unloaded"},
  };
  for (const auto& c : cases) {
    setCheck(150, c.quickStart);
    setCheck(151, c.integrated);
    setCheck(201, c.touch);
    setCheck(212, c.touchMenu);
    host_.calls.clear();
    loader_.load(3);
    drag(form().T_ProgSymbol(), {5, 5}, {});
    const QString expected = QLatin1String(c.expected);
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(host_.calls.contains(QStringLiteral("StarteMenu")), expected == QLatin1String("StarteMenu"));
    // Each tap activates the main window once; quick start with check 151 does so again, hence 2.
    EXPECT_EQ(host_.calls.count(QStringLiteral("activate %1").arg(window_.winId())),
              expected == QLatin1String("activated") ? 2 : 1);
    EXPECT_EQ(loader_.loaded(), expected != QLatin1String("unloaded"));
    if (expected == QLatin1String("menu")) {
      EXPECT_FALSE(zustand().TouchMinimiert);
    }
    loader_.unload();
  }
}

TEST_F(TouchBar, PlayerButtonsSendTheirKeysToTheMainWindow) {
  host_.player = true;
  loader_.load(3);
  // Drops the calls made while loading, since collapsing can also call `NaviVordergrund` and would
  // spoil the count of 4 below.
  host_.calls.clear();
  for (WindowControl* button : {&form().T_PlayControl(), &form().T_PauseControl(), &form().T_StopControl(),
                                &form().T_FWDControl()}) {
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The order follows the clicks: play, pause, stop, next.
  EXPECT_EQ(host_.calls.filter(QStringLiteral("Form_KeyDown")),
            (QStringList{"Form_KeyDown 88 0", "Form_KeyDown 67 0", "Form_KeyDown 86 0", "Form_KeyDown 66 0"}));
  EXPECT_EQ(host_.calls.filter(QStringLiteral("NaviVordergrund")).size(), 4) << "collapsed, the window in front returns";
  host_.paused = true;
  form().Autoexit_Timer();
  EXPECT_NE(form().T_PauseControl().frameStyle(), QFrame::NoFrame) << "framed while paused";
}

TEST(TouchBarPictures, TheGeneratorDrawsTheShippedPictures) {
  const QString shippedFolder = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Touch");
  QTemporaryDir folder;
  ASSERT_EQ(QProcess::execute(QStringLiteral(PICTURE_GENERATOR), {folder.path()}), 0);
  QStringList compared;
  QDirIterator shipped(shippedFolder, {QStringLiteral("*.png")}, QDir::Files);
  while (shipped.hasNext()) {
    const QString file = shipped.next();
    const QImage drawn(folder.filePath(QStringLiteral("Data/Touch/")) + QFileInfo(file).fileName());
    // Both pictures are brought to one pixel format, so the pixels are compared and not the way
    // the files store them. A picture that was not drawn loads as a null image and fails here.
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), QImage(file).convertToFormat(QImage::Format_ARGB32))
        << file.toStdString();
    compared.append(QFileInfo(file).baseName());
  }
  // The directory iterator promises no order. The full list of names also catches a shipped
  // picture that is missing, which the loop alone would pass over.
  compared.sort();
  EXPECT_EQ(compared, (QStringList{"Maxm", "Minim", "Move", "Next", "Pause", "Play", "Stop"}));
}

}  // namespace
}  // namespace korvian
