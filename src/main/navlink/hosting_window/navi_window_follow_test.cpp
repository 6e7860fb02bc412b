/*
 * Drives NaviFensterFolge tick by tick against a fake window system and a fake host, and checks
 * where the program's window is placed, when the host grows and which timers are armed. The tests
 * change the host's rectangles and flags, the metrics or the kind between ticks, and the follower
 * picks them up on the next one. naviMausTick() is checked on its own, since its result depends
 * only on its arguments.
 */
#include "main/navlink/hosting_window/navi_window_follow.h"

#include "platform/testing/fake_window_system.h"

namespace korvian {
namespace {

using Placement = testing::FakeWindowSystem::Placement;
constexpr WindowHandle kVerfolgtesProgramm = 77;

// A host made of plain rectangles and flags. It reports the bring-to-front timer as never running,
// so each tick that wants to arm it leaves an entry in `armiert`.
class FakeHost : public NaviFolgeHost {
 public:
  QRect rahmen() const override { return fenster; }
  QRect bild() const override { return pic; }
  bool minimiert() const override { return minimiertFlag; }
  bool imVordergrund() const override { return vorne; }
  void mindestGroesse(int breite, int hoehe) override {
    fenster.setSize(QSize(breite, hoehe));
    // The picture area follows the new size, so a target computed before growing would come out
    // smaller than the expected one.
    pic.setSize(QSize(breite - 180, hoehe - 700));
    wachstum.push_back(fenster.size());
  }
  bool nachVorneLaeuft() const override { return false; }
  void nachVorneArmieren(int ms) override { armiert.push_back(ms); }
  void entladen() override { ++entladenAufrufe; }

  QRect fenster{1500, 1500, 600 * 15, 500 * 15};  // twips
  QRect pic{90, 90, 600 * 15 - 180, 500 * 15 - 700};
  bool minimiertFlag = false;
  bool vorne = false;
  std::vector<QSize> wachstum;
  std::vector<int> armiert;
  int entladenAufrufe = 0;
};

class NaviFensterFolgeTest : public ::testing::Test {
 protected:
  NaviFensterFolgeTest() { folge.setProgramm(kVerfolgtesProgramm, 7); }

  testing::FakeWindowSystem fenster;
  FakeHost host;
  int naviTyp = 7;
  NaviFolgeMasse masse{60, 300, QSize(1024, 768), QRect(0, 0, 2048, 768)};
  // Declared last because it holds references to `fenster` and `host`. The two lambdas read the
  // fixture's members at each call, so a test can change `naviTyp` or `masse` without building a
  // new follower.
  NaviFensterFolge folge{fenster, host, [this] { return naviTyp; }, [this] { return masse; }};
};

TEST_F(NaviFensterFolgeTest, KindSevenGrowsBeforeItsProgramIsPlaced) {
  folge.tick(NaviVollbild::Aus);
  ASSERT_EQ(host.wachstum, std::vector<QSize>{QSize(660 * 15, 570 * 15)});
  // x = (1500 + 90 + 60 + 30) / 15, y = (1500 + 90 + 60 + 300 + 30) / 15 + (300 - 60 - 30) / 15,
  // size = NaviPic's scale width / 15 and (scale height + 30) / 15.
  const QRect erwartet(112, 132 + 14, (660 * 15 - 180) / 15, (570 * 15 - 700 + 30) / 15);
  EXPECT_EQ(fenster.placed, (std::vector<Placement>{{kVerfolgtesProgramm, erwartet}}));
  EXPECT_EQ(host.armiert, std::vector<int>{600});

  // Unchanged: placed no more; the program comes to the front while the window is in front.
  folge.tick(NaviVollbild::Aus);
  // The second tick armed nothing because `vorne` was still false; only the third adds the 300 ms
  // entry.
  host.vorne = true;
  folge.tick(NaviVollbild::Aus);
  EXPECT_EQ(fenster.placed.size(), 1u);
  EXPECT_EQ(host.armiert, (std::vector<int>{600, 300}));
}

TEST_F(NaviFensterFolgeTest, SmallScreensAndOtherKinds) {
  // Growing needs more than 640 by 480 pixels, so at exactly this size the host keeps its 600 by
  // 500 pixels, although kind 7 asks for 660 by 570.
  masse.bildschirm = QSize(640, 480);
  folge.tick(NaviVollbild::Aus);
  EXPECT_TRUE(host.wachstum.empty());

  folge.setProgramm(kVerfolgtesProgramm, 9);
  // The frame has not moved, so without this the next tick would take it as already handled and
  // place nothing.
  folge.positionVergessen();
  masse.bildschirm = QSize(1024, 768);
  folge.tick(NaviVollbild::Aus);
  EXPECT_TRUE(host.wachstum.empty()) << "the TCP navigator keeps any size";
  EXPECT_EQ(fenster.placed.back().area.topLeft(), QPoint(112, 132)) << "no caption offset for kind 9";

  folge.setProgramm(kVerfolgtesProgramm, 6);
  folge.positionVergessen();
  fenster.placed.clear();
  folge.tick(NaviVollbild::Aus);
  EXPECT_EQ(host.wachstum.back(), QSize(820 * 15, 550 * 15));
  ASSERT_EQ(fenster.placed.size(), 2u) << "kind 6 is placed one pixel smaller first";
  EXPECT_EQ(fenster.placed[0].area.size() + QSize(1, 1), fenster.placed[1].area.size());
}

TEST_F(NaviFensterFolgeTest, FullScreenCoversAllMonitors) {
  // No frame has been handled yet, so the first tick places at once. The full-screen branch skips
  // the minimum size, which kind 7 would otherwise get.
  folge.tick(NaviVollbild::An);
  EXPECT_EQ(fenster.placed, (std::vector<Placement>{{kVerfolgtesProgramm, QRect(0, 0, 2048, 768)}}));
  EXPECT_TRUE(host.wachstum.empty());
}

TEST_F(NaviFensterFolgeTest, MinimisedAndRestoredWithTheWindowUnloadedWhenGone) {
  folge.tick(NaviVollbild::Aus);
  host.minimiertFlag = true;
  folge.tick(NaviVollbild::Aus);
  EXPECT_TRUE(fenster.iconic.contains(kVerfolgtesProgramm));
  folge.nachVorne();
  EXPECT_TRUE(fenster.raised.empty());
  host.minimiertFlag = false;
  folge.tick(NaviVollbild::Aus);
  EXPECT_FALSE(fenster.iconic.contains(kVerfolgtesProgramm));
  folge.nachVorne();
  EXPECT_EQ(fenster.raised, std::vector<WindowHandle>{kVerfolgtesProgramm});
  EXPECT_EQ(host.entladenAufrufe, 0);
  // The kind is checked at the end of each tick, so the host is unloaded even though its frame is
  // unchanged.
  naviTyp = 0;
  folge.tick(NaviVollbild::Aus);
  EXPECT_EQ(host.entladenAufrufe, 1);
}

TEST(NaviMausTick, FrameHidesWithoutMovementAndReturnsOnMovement) {
  // Switched on: the pointer stood still, so the frame goes.
  NaviMausSchritt s = naviMausTick(NaviVollbild::Pause, {5, 5}, {5, 5});
  EXPECT_EQ(s.zustand, NaviVollbild::An);
  EXPECT_TRUE(s.verbergen);
  EXPECT_EQ(s.intervallMs, 300);
  // Moved: the frame comes back for 10 s.
  s = naviMausTick(NaviVollbild::An, {6, 5}, {5, 5});
  EXPECT_EQ(s.zustand, NaviVollbild::Pause);
  EXPECT_TRUE(s.zeigen);
  EXPECT_EQ(s.intervallMs, 10000);
  // Still while hidden: nothing changes.
  s = naviMausTick(NaviVollbild::An, {6, 5}, {6, 5});
  EXPECT_EQ(s.zustand, NaviVollbild::An);
  EXPECT_FALSE(s.zeigen || s.verbergen);
  EXPECT_EQ(s.intervallMs, 0);
  // Moving while shown keeps it shown another 10 s.
  s = naviMausTick(NaviVollbild::Pause, {7, 5}, {6, 5});
  EXPECT_EQ(s.zustand, NaviVollbild::Pause);
  EXPECT_FALSE(s.zeigen);
  EXPECT_EQ(s.intervallMs, 10000);
}

}  // namespace
}  // namespace korvian
