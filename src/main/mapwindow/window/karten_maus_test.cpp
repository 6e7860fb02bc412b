/*
 * Checks the pointer states, the key steps and the follow switches with plain values, without a
 * widget or an event loop. Most cases play a sequence of press, move and release on one KartenMaus
 * and look at the answer and the state after each step, so the order of the calls is part of what
 * is tested. The last test works on FolgeSchalter alone and reads the timers' flags without
 * waiting for them.
 */
#include "main/mapwindow/window/karten_maus.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(KartenMausTest, ADragBeginsBeyondFivePixelsOnEitherAxis) {
  struct Fall {
    QPointF weg;
    bool ziehen;
  };
  // Pairs around the limit: exactly 5 on one or both axes is no drag, and 5.4 on a single axis is
  // enough.
  const Fall faelle[] = {{{5, 0}, false},  {{0, 5}, false},  {{-5, -5}, false}, {{6, 0}, true},
                         {{0, -6}, true},  {{-6, 2}, true},  {{5.4, 5}, true}};
  for (const Fall& f : faelle) {
    // A fresh object for each case, because a drag begun in one would carry over into the next.
    KartenMaus maus;
    maus.MouseDown(QPointF(100, 100), false);
    EXPECT_EQ(maus.MouseMove(QPointF(100, 100) + f.weg), f.ziehen) << f.weg.x() << "," << f.weg.y();
    EXPECT_EQ(maus.zustand(), f.ziehen ? Mauszustand::Ziehen : Mauszustand::Gedrueckt);
  }
}

TEST(KartenMausTest, TheReleaseAfterADragCentresTheMapByItsOffsetAndAClickLeavesIt) {
  KartenMaus maus;
  maus.MouseDown(QPointF(100, 80), false);
  // Moves 30 right and 20 up, which passes the threshold; without this move the release would give
  // no centre.
  maus.MouseMove(QPointF(130, 60));
  const std::optional<QPointF> mitte = maus.MouseUp(QPointF(140, 50), 400, 300);
  ASSERT_TRUE(mitte);
  // The offset is taken from the release point, not the last move: 140 - 100 = 40 and 50 - 80 =
  // -30.
  EXPECT_EQ(*mitte, QPointF(200 - 40, 150 + 30));
  EXPECT_EQ(maus.zustand(), Mauszustand::Ruhe);

  maus.MouseDown(QPointF(100, 80), false);
  // Four pixels on each axis stay below the limit, so this remains a click.
  maus.MouseMove(QPointF(104, 84));
  EXPECT_FALSE(maus.MouseUp(QPointF(104, 84), 400, 300));
  EXPECT_EQ(maus.zustand(), Mauszustand::Ruhe);
}

TEST(KartenMausTest, TheReferenceRoundsYAtAPressAndFollowsTheHoveringPointer) {
  KartenMaus maus;
  maus.MouseDown(QPointF(10.4, 20.6), false);
  EXPECT_EQ(maus.bezugspunkt(), QPointF(10.4, 21));
  // The release is needed first, since the reference follows the pointer only in the idle state.
  maus.MouseUp(QPointF(10.4, 20.6), 100, 100);
  bool hover = false;
  EXPECT_FALSE(maus.MouseMove(QPointF(50, 60), &hover));
  EXPECT_TRUE(hover);
  EXPECT_EQ(maus.bezugspunkt(), QPointF(50, 60));
  // The same position again is no hover, and the call itself clears the flag left from before.
  EXPECT_FALSE(maus.MouseMove(QPointF(50, 60), &hover));
  EXPECT_FALSE(hover);
  // Far from the reference without a button: still no drag.
  EXPECT_FALSE(maus.MouseMove(QPointF(200, 200), &hover));
}

TEST(KartenMausTest, ARightPressLeavesThePointerIdle) {
  KartenMaus maus;
  maus.MouseDown(QPointF(10, 10), true);
  EXPECT_EQ(maus.zustand(), Mauszustand::Ruhe);
  // 30 pixels away would be a drag after a left press.
  EXPECT_FALSE(maus.MouseMove(QPointF(40, 40)));
}

TEST(KartenMausTest, KeysPanByAThirdAndPageKeysStepTheZoomLevel) {
  struct Fall {
    int taste;
    TastenSchritt schritt;
  };
  // In a 600 x 300 view a third is 200 across and 100 down; Up and Left are positive because they
  // shift the picture, not the centre.
  const Fall faelle[] = {{38, {0, 100, 0}},  {40, {0, -100, 0}}, {37, {200, 0, 0}},
                         {39, {-200, 0, 0}}, {33, {0, 0, -1}},   {34, {0, 0, 1}}};
  for (const Fall& f : faelle) {
    KartenMaus maus;
    const std::optional<TastenSchritt> s = maus.KeyDown(f.taste, 0, 600, 300);
    ASSERT_TRUE(s) << f.taste;
    EXPECT_DOUBLE_EQ(s->dx, f.schritt.dx) << f.taste;
    EXPECT_DOUBLE_EQ(s->dy, f.schritt.dy) << f.taste;
    EXPECT_EQ(s->stufe, f.schritt.stufe) << f.taste;
  }
  KartenMaus maus;
  EXPECT_FALSE(maus.KeyDown(65, 0, 600, 300));
}

TEST(KartenMausTest, ShiftMarksTheNextDoubleClickUntilTheKeyIsReleased) {
  KartenMaus maus;
  // Code 16 asks for no step, yet the mark is set, because the shift value is tested before the
  // key code.
  EXPECT_FALSE(maus.KeyDown(16, 1, 600, 300));
  EXPECT_EQ(maus.zustand(), Mauszustand::Umschalt);
  // A press keeps the mark.
  maus.MouseDown(QPointF(1, 1), false);
  EXPECT_EQ(maus.zustand(), Mauszustand::Umschalt);
  maus.KeyUp();
  EXPECT_EQ(maus.zustand(), Mauszustand::Ruhe);
  // Shift with Ctrl is no Shift.
  maus.KeyDown(16, 3, 600, 300);
  EXPECT_EQ(maus.zustand(), Mauszustand::Ruhe);
}

TEST(KartenMausTest, TheBoxesKeepTheUsersChoiceAndAnInteractionRestartsTheRestoreTimers) {
  FolgeSchalter s;
  s.Timer_Fokus.an = true;
  s.Timer_Zoom.an = true;
  folgeBoxGeklickt(s, FolgeBox::SKarte, false);
  EXPECT_FALSE(s.SKarte);
  EXPECT_FALSE(s.Timer_Fokus.an);
  // Unticking one box leaves the other box's timer running.
  EXPECT_TRUE(s.Timer_Zoom.an);
  folgeBoxGeklickt(s, FolgeBox::ZoomAuto, true);
  EXPECT_TRUE(s.Timer_Zoom.an);
  folgeBoxGeklickt(s, FolgeBox::SDrehen, false);
  EXPECT_EQ(s.SDrehenTag, QStringLiteral("AUS"));
  folgeBoxGeklickt(s, FolgeBox::SDrehen, true);
  EXPECT_EQ(s.SDrehenTag, QStringLiteral("AN"));

  FolgeSchalter f;
  f.SKarte = true;
  f.ZoomAuto = true;
  // Without `auchZoom` the Autozoom box keeps its tick and its timer is not reported.
  const NeuerTimerStart nurFolgen = folgenAnhalten(f, false);
  EXPECT_TRUE(nurFolgen.fokus);
  EXPECT_FALSE(nurFolgen.zoom);
  EXPECT_FALSE(f.SKarte);
  EXPECT_TRUE(f.ZoomAuto);
  EXPECT_TRUE(f.Timer_Fokus.an);
  // The first call has already unticked SKarte, so only the running timer makes `fokus` true here.
  const NeuerTimerStart beide = folgenAnhalten(f, true);
  EXPECT_TRUE(beide.fokus);  // the running timer counts anew
  EXPECT_TRUE(beide.zoom);
  EXPECT_FALSE(f.ZoomAuto);
  EXPECT_TRUE(f.Timer_Zoom.an);
  // Nothing running and nothing ticked: nothing restarts.
  FolgeSchalter aus;
  aus.SKarte = false;
  aus.ZoomAuto = false;
  aus.Timer_Fokus.an = false;
  const NeuerTimerStart keine = folgenAnhalten(aus, true);
  EXPECT_FALSE(keine.fokus);
  EXPECT_FALSE(keine.zoom);
}

}  // namespace
}  // namespace korvian
