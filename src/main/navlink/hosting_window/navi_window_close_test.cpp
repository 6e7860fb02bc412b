/*
 * Tests the closing sequence of naviSchliessen() against a fake window system and a host that
 * writes its steps into one list, so their order can be compared as a whole. The cases vary the
 * kind, the flag for owning the receiver and the number of pending answers. No real time passes,
 * because a pause is only recorded.
 */
#include "main/navlink/hosting_window/navi_window_close.h"

#include "platform/testing/fake_window_system.h"

namespace korvian {
namespace {

constexpr WindowHandle kBeendetesProgramm = 31;

class Ablauf : public NaviSchliessenHost {
 public:
  bool antwortAusstehend() const override { return ausstehend > 0; }
  void pause(int ms) override {
    // Each pause also uses up one pending answer, so `ausstehend` is the number of pauses until
    // antwortAusstehend() turns false.
    schritte.append(QStringLiteral("pause %1").arg(ms));
    if (ausstehend > 0) --ausstehend;
  }
  void timerAus() override { schritte.append("timers off"); }
  void schliessenKlick() override { schritte.append("click"); }
  void gpsPortOeffnen() override { schritte.append("gps port"); }
  void entladen() override { schritte.append("unload"); }

  int ausstehend = 0;
  QStringList schritte;
};

class NaviSchliessenTest : public ::testing::Test {
 protected:
  testing::FakeWindowSystem fenster;
  Ablauf host;
  int naviTyp = 9;
  NaviStatusRec status;
};

TEST_F(NaviSchliessenTest, TcpNavigatorOwningTheReceiver) {
  // Two pending answers give exactly two 100 ms pauses before the timers go off; the 350 ms and
  // 1000 ms pauses belong to later steps.
  host.ausstehend = 2;
  status.Verbindung = 2;
  fenster.active = 99;  // another program's window in front
  naviSchliessen(fenster, kBeendetesProgramm, 9, true, host, naviTyp, status);
  EXPECT_EQ(host.schritte, (QStringList{"pause 100", "pause 100", "timers off", "pause 350", "click", "pause 1000",
                                        "gps port", "unload"}));
  EXPECT_EQ(fenster.raised, std::vector<WindowHandle>{kBeendetesProgramm});
  EXPECT_EQ(fenster.closeRequests, std::vector<WindowHandle>{kBeendetesProgramm});
  EXPECT_TRUE(fenster.inputs.empty()) << "no key goes to the window in front";
  EXPECT_EQ(naviTyp, 0);
  EXPECT_EQ(status.Verbindung, 0);
}

TEST_F(NaviSchliessenTest, WaitsAtMostTwoSecondsForAnAnswer) {
  // Far more than the wait allows for: it gives up after 20 pauses of 100 ms, which is 2000 ms.
  host.ausstehend = 1000;
  naviSchliessen(fenster, kBeendetesProgramm, 9, false, host, naviTyp, status);
  EXPECT_EQ(host.schritte.count("pause 100"), 20);
  EXPECT_FALSE(host.schritte.contains("gps port"));
}

TEST_F(NaviSchliessenTest, OtherKindsAreOnlyAskedToClose) {
  naviTyp = 7;
  fenster.undecorated.insert(kBeendetesProgramm);
  naviSchliessen(fenster, kBeendetesProgramm, 7, false, host, naviTyp, status);
  // With no answer pending and for kind 7 there is no pause, click or port step.
  EXPECT_EQ(host.schritte, (QStringList{"timers off", "unload"}));
  EXPECT_FALSE(fenster.undecorated.contains(kBeendetesProgramm)) << "kind 7 gets its frame back";
  EXPECT_EQ(fenster.closeRequests, std::vector<WindowHandle>{kBeendetesProgramm});
  EXPECT_EQ(naviTyp, 0);
}

}  // namespace
}  // namespace korvian
