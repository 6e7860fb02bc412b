/*
 * Exercises the zoom rules and the follow tick on plain structs, without a real window. The
 * AutoZoom cases call the free functions directly, ZoomKnopfTest presses the buttons on a view
 * with one calibrated picture, and FolgeTickTest drives FolgeModus::tick against a window that
 * records calls and hands out a chosen server status. Scale, level, switches and timers carry over
 * from call to call inside a test, so the order of its steps matters.
 */
#include "main/mapwindow/view/folge_modus.h"
#include "main/mapwindow/view/zoom_steuerung.h"
#include "main/mapwindow/view/zoom_tabelle.h"

#include "main/shell/gps_values/gps_fix.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvian {
namespace {

TEST(AutoZoom, LevelBySpeed) {
  struct Fall {
    double kmh;
    int stufe;
  };
  // A speed equal to a bound already belongs to the next level: 34.9 gives 15, 35 gives 14.
  for (const Fall& f : {Fall{0, 15}, Fall{34.9, 15}, Fall{35, 14}, Fall{59.9, 14}, Fall{60, 13},
                        Fall{80, 12}, Fall{100, 11}, Fall{130, 10}, Fall{160, 9}, Fall{250, 8},
                        Fall{500, 7}, Fall{799, 7}, Fall{800, 6}, Fall{2000, 6}}) {
    EXPECT_EQ(autoZoomStufe(f.kmh), f.stufe) << f.kmh;
  }
}

TEST(AutoZoom, ZoomsInThreefoldPerStepAndOutAtOnce) {
  KartenAnsicht a;
  a.ZoomWert = 2;
  // Each value is 3 * the one before + 0.1: 2, 6.1, 18.4, 55.3, 166. The next would be 498.1 and
  // is capped at 250. As 166 is still 84 away from the target, more than the limit of 30, that
  // last step answers true as well.
  const std::vector<double> erwartet = {6.1, 18.4, 55.3, 166, 250};
  for (size_t i = 0; i < erwartet.size(); ++i) {
    // Each step still counts as approaching: the tick after it comes in 2 s.
    EXPECT_TRUE(autoZoomSchritt(a, 90));  // level 12: scale 250
    EXPECT_NEAR(a.ZoomWert, erwartet[i], 1e-9) << i;
  }
  EXPECT_FALSE(autoZoomSchritt(a, 90));
  EXPECT_EQ(a.ZoomStufe, 12);

  // Zooming out takes one step, but that step still answers true; only the tick after it finds the
  // target reached.
  a.ZoomWert = 1000;
  EXPECT_TRUE(autoZoomSchritt(a, 90));
  EXPECT_EQ(a.ZoomWert, 250);
  EXPECT_FALSE(autoZoomSchritt(a, 90));
}

TEST(AutoZoom, IntervalTable) {
  EXPECT_EQ(folgeIntervall(true, 0), 2000);
  EXPECT_EQ(folgeIntervall(true, 8), 2000);
  // The system mode matters only once the target is reached, and the change lies between 3 and 4.
  EXPECT_EQ(folgeIntervall(false, 3), 450);
  EXPECT_EQ(folgeIntervall(false, 4), 1050);
}

struct ZoomKnopfTest : ::testing::Test {
  ZoomKnopfTest() {
    KartenRecord bild;
    bild.Datei = QStringLiteral("/m/a.jpg");
    bild.RightTopLat = 48;
    bild.MiddleBotLat = 47;
    bild.LeftTopLon = 8;
    bild.RightTopLon = 9;
    bild.RightTopX = 1000;
    bild.MiddleBotY = 1200;
    bild.PicWidth = 1000;
    bild.PicHeight = 1200;
    // The 12 comes from the height: 1200 pixels over one degree of latitude. The width would give
    // 1000 / 100 = 10.
    berechneKartenFelder(bild);  // 12 picture pixels per 1/100 degree
    // The picture's index has to be above 1, otherwise ZoomNormal skips the picture steps and
    // returns to following at once.
    a.AktKarte = a.KartenListe.anhaengen(bild);
  }
  // Sets level and scale in agreement, so that the buttons step from this level without
  // recomputing it.
  void stufe(int s) {
    a.ZoomStufe = s;
    a.ZoomWert = SelectZoom(s, false);
  }
  KartenAnsicht a;
  FolgeSchalter s;
};

TEST_F(ZoomKnopfTest, ZoomOutSteps) {
  struct Fall {
    int von, nach;
    double wert;
  };
  // Above level 5 a press goes down two levels, from 5 on only one, so 6 and 5 both end at 4.
  // Level 1 has scale 0, the whole map.
  for (const Fall& f : {Fall{6, 4, 1}, Fall{5, 4, 1}, Fall{2, 1, 0}, Fall{15, 13, 500}}) {
    stufe(f.von);
    ZoomOut(a, s);
    EXPECT_EQ(a.ZoomStufe, f.nach) << f.von;
    EXPECT_EQ(a.ZoomWert, f.wert) << f.von;
  }
}

TEST_F(ZoomKnopfTest, ZoomInAtTheTopMultipliesAndZoomOutRecomputesTheLevel) {
  stufe(15);
  ZoomIn(a, s);
  EXPECT_EQ(a.ZoomWert, 1500);
  ZoomIn(a, s);
  EXPECT_EQ(a.ZoomWert, 2250);
  EXPECT_EQ(s.Timer_ShowMap.intervallMs, 250);
  // 2250 is not the scale of level 15, so the level is looked up again; it is 15 once more, and
  // two levels down is 13.
  ZoomOut(a, s);
  EXPECT_EQ(a.ZoomStufe, 13);
  // A scale set by the wheel is first turned back into its level.
  a.ZoomStufe = 4;
  a.ZoomWert = 30;  // level 9
  ZoomIn(a, s);
  EXPECT_EQ(a.ZoomStufe, 10);
  // Level 1: the picture at its own resolution.
  stufe(1);
  ZoomIn(a, s);
  // The picture's 12 pixels per 1/100 degree lie above the bound 10 and within 20, hence level 8.
  EXPECT_FLOAT_EQ(a.ZoomWert, 12);
  EXPECT_EQ(a.ZoomStufe, 8);
}

TEST_F(ZoomKnopfTest, ZoomOutRedrawsWithANewMapWhenThePictureFits) {
  stufe(6);
  a.BildHoehe = 1200;
  a.SichtHoehe = 300;
  a.SichtBreite = 400;
  EXPECT_EQ(ZoomOut(a, s), ZoomFolge::Timer);
  // The view is now higher than the 1200 pixels of the picture. The level has gone from 6 to 4 and
  // goes on to 3, so it is the height alone that changes the answer.
  a.SichtHoehe = 1300;
  EXPECT_EQ(ZoomOut(a, s), ZoomFolge::NeueKarte);
}

TEST_F(ZoomKnopfTest, ManualZoomSuspendsFollowingAndTheTimersRestoreItOnlyInTheFullView) {
  stufe(8);
  ZoomIn(a, s);
  EXPECT_FALSE(s.ZoomAuto);
  EXPECT_FALSE(s.SKarte);
  EXPECT_TRUE(s.Timer_Zoom.an);
  EXPECT_TRUE(s.Timer_Fokus.an);
  EXPECT_EQ(s.ZoomNormalTag, QStringLiteral("OK"));

  // Outside the full view the ticks change nothing and leave the timers on, so the same ticks can
  // succeed further down.
  TimerZoomTick(s);
  TimerFokusTick(s);
  EXPECT_FALSE(s.ZoomAuto);
  EXPECT_FALSE(s.SKarte);
  EXPECT_TRUE(s.Timer_Zoom.an);

  s.Vollansicht = true;
  // With "AUS" the focus tick restores following but leaves rotation as it is.
  s.SDrehenTag = QStringLiteral("AUS");
  TimerZoomTick(s);
  TimerFokusTick(s);
  EXPECT_TRUE(s.ZoomAuto);
  EXPECT_TRUE(s.SKarte);
  EXPECT_FALSE(s.SDrehen);  // the user had switched rotation off
  EXPECT_FALSE(s.Timer_Zoom.an);
  EXPECT_FALSE(s.Timer_Fokus.an);
}

TEST_F(ZoomKnopfTest, StandardThreeTimesOnAPictureMap) {
  // Level 4 has scale 1, which differs from the picture's 12, so the first press selects the own
  // resolution. The second finds 12 and shows the whole map, and the third finds the tag "OK" and
  // clears it again.
  stufe(4);
  EXPECT_EQ(ZoomNormal(a, s), ZoomFolge::Neuzeichnen);
  EXPECT_FLOAT_EQ(a.ZoomWert, 12);
  EXPECT_EQ(a.ZoomStufe, 8);
  EXPECT_FALSE(s.SKarte);
  EXPECT_EQ(ZoomNormal(a, s), ZoomFolge::Neuzeichnen);
  EXPECT_EQ(a.ZoomWert, 0);
  EXPECT_EQ(a.ZoomStufe, 1);
  EXPECT_EQ(s.ZoomNormalTag, QStringLiteral("OK"));
  EXPECT_EQ(ZoomNormal(a, s), ZoomFolge::Folgen);
  EXPECT_TRUE(s.ZoomAuto);
  EXPECT_TRUE(s.SKarte);
  EXPECT_TRUE(s.ZoomNormalTag.isEmpty());
}

class AufzeichnendesFenster : public FolgeFenster {
 public:
  void ShowDaten(double lon, double lat) override { daten.push_back({lon, lat}); }
  void zeichneUmMitte() override { ++mitteGezeichnet; }
  void navigationDruecken() override { ++navigation; }
  bool strassenAbfrageFaellig() const override { return false; }
  QString osmServerStatus() const override {
    // Runs before the status is returned, so a test can change the state in the middle of a tick's
    // read.
    if (waehrendDesLesens) waehrendDesLesens();
    return status;
  }

  std::vector<std::pair<double, double>> daten;
  int mitteGezeichnet = 0;
  int navigation = 0;
  QString status;
  // What events run while the status is read.
  std::function<void()> waehrendDesLesens;
};

struct FolgeTickTest : ::testing::Test {
  KartenAnsicht a;
  FolgeSchalter s;
  NaviStatusRec navi;
  AufzeichnendesFenster fenster;
  // Declared after the four objects it is built from, since members are constructed in this order.
  // Later changes to them are seen by the next tick.
  FolgeModus folge{a, s, navi, fenster};
  GpsFix fix;
};

TEST_F(FolgeTickTest, RerouteCounterEndsGuidanceAfterThirtyRequests) {
  s.Vollansicht = true;
  navi.Neuberechnung = 2;
  fix.Geschwindigkeit = 50;
  // Every one of these ticks requests a route and leaves the guidance at 0; the tick after the
  // limit requests once more and then sets it to 3.
  for (int i = 0; i < kMaxNeueRoutenVersuche; ++i) folge.tick(fix, 0);
  EXPECT_EQ(fenster.navigation, 30);
  EXPECT_EQ(navi.Fuehrung, 0);
  folge.OSMStatus = QStringLiteral("Route error");
  folge.tick(fix, 0);
  EXPECT_EQ(fenster.navigation, 31);
  EXPECT_EQ(navi.Fuehrung, 3);
  EXPECT_EQ(navi.Neuberechnung, 0);
  EXPECT_TRUE(folge.OSMStatus.isEmpty());
  EXPECT_TRUE(s.Timer_ShowMap.an);
}

TEST_F(FolgeTickTest, StandingStillResetsTheCounter) {
  s.Vollansicht = true;
  navi.Neuberechnung = 2;
  fix.Geschwindigkeit = 50;
  folge.tick(fix, 0);
  folge.tick(fix, 0);
  EXPECT_EQ(folge.routenVersuche(), 2);
  // At this speed the tick clears the counter and requests no route, so the number of requests
  // stays at 2.
  fix.Geschwindigkeit = 2;
  folge.tick(fix, 0);
  EXPECT_EQ(folge.routenVersuche(), 0);
  EXPECT_EQ(fenster.navigation, 2);
}

TEST_F(FolgeTickTest, IntervalsAndTheTimerOutsideTheFullView) {
  s.Vollansicht = true;
  a.ZoomWert = 2;
  fix.Geschwindigkeit = 90;
  folge.tick(fix, 0);
  EXPECT_EQ(s.Timer_ShowMap.intervallMs, 2000);
  // The first tick took the scale from 2 to 6.1. Four more reach 250 while still counting as
  // approaching, and the fifth finds the target reached, so mode 5 gives 1050.
  for (int i = 0; i < 5; ++i) folge.tick(fix, 5);
  EXPECT_EQ(s.Timer_ShowMap.intervallMs, 1050);
  EXPECT_EQ(fenster.mitteGezeichnet, 0);

  // Outside the full view the timer runs on only while a status text waits; the server's
  // progress text is taken in both views.
  s.Vollansicht = false;
  folge.tick(fix, 0);
  EXPECT_FALSE(s.Timer_ShowMap.an);
  fenster.status = QStringLiteral("Import 10 %");
  folge.tick(fix, 0);
  EXPECT_TRUE(s.Timer_ShowMap.an);
  EXPECT_EQ(s.Timer_ShowMap.intervallMs, 3000);
  EXPECT_EQ(folge.OSMStatus, QStringLiteral("Import 10 %"));
  s.SKarte = false;
  folge.tick(fix, 0);
  EXPECT_EQ(fenster.mitteGezeichnet, 1);
}

TEST_F(FolgeTickTest, ARouteTextIsTakenOnlyWhileTheRouteIsSearched) {
  fix.Geschwindigkeit = 50;
  const struct {
    quint8 fuehrung;
    const char* status;
    bool genommen;
  } faelle[] = {{1, "#1 37% - 0:04 h - 3 km", true}, {2, "#1 37% - 0:04 h - 3 km", true},
                {3, "#1 100%", false},                 {0, "#1 - Cancel", false},
                {3, "Import 10 %", true}};
  for (const bool vollansicht : {true, false}) {
    for (const auto& fall : faelle) {
      s.Vollansicht = vollansicht;
      navi.Fuehrung = fall.fuehrung;
      // Cleared for each case, so that a text taken earlier cannot pass for one taken now.
      folge.OSMStatus.clear();
      fenster.status = QString::fromLatin1(fall.status);
      folge.tick(fix, 0);
      EXPECT_EQ(folge.OSMStatus == fenster.status, fall.genommen) << fall.status << " " << int{fall.fuehrung};
    }
  }
}

// The route is found while the tick reads the server's last text of the search: the text stays
// off the map.
TEST_F(FolgeTickTest, ARouteFoundDuringTheReadLeavesNoLoadingLine) {
  s.Vollansicht = true;
  fix.Geschwindigkeit = 50;
  navi.Fuehrung = 2;
  folge.OSMStatus = QStringLiteral("#1 90% - 0:01 h - 1 km");
  fenster.status = QStringLiteral("#1 100%");
  // Guidance changes from 2 to 3 while the tick is waiting for the text. A tick that judged "#1
  // 100%" by the guidance it had seen before the read would take it and leave it standing.
  fenster.waehrendDesLesens = [this] {
    navi.Fuehrung = 3;
    folge.OSMStatus.clear();
  };
  folge.tick(fix, 0);
  EXPECT_EQ(folge.OSMStatus, QString());
}

}  // namespace
}  // namespace korvian
