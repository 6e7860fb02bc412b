// A real receiver capture replayed through the GPS core drives the follow mode of the map.
#include "main/mapwindow/view/folge_modus.h"

#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/testing/capture_replay.h"
#include "main/mapwindow/testing/weltkarten_kompositor.h"
#include "main/mapwindow/view/zoom_steuerung.h"
#include "main/mapwindow/view/zoom_tabelle.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The window's part of a follow tick: redraws around the position it is given.
class ZeichnendesFenster final : public FolgeFenster {
 public:
  explicit ZeichnendesFenster(Kompositor& kompositor) : kompositor_(kompositor) {}
  void ShowDaten(double lon, double lat) override {
    kompositor_.ShowKarte(static_cast<float>(lon), static_cast<float>(lat), false, true);
  }
  void zeichneUmMitte() override {}
  void navigationDruecken() override {}
  bool strassenAbfrageFaellig() const override { return false; }
  QString osmServerStatus() const override { return {}; }

 private:
  Kompositor& kompositor_;
};

class FolgeAufzeichnungTest : public ::testing::Test, protected testing::WeltkartenKompositor {
 protected:
  FolgeAufzeichnungTest() { testing::widgetApplication(); }
  FolgeSchalter schalter;
  NaviStatusRec navi;
  ZeichnendesFenster fenster{kompositor};
  FolgeModus folge{ansicht, schalter, navi, fenster};
};

TEST_F(FolgeAufzeichnungTest, TheViewStaysCentredOnEachFixAtTheLevelOfItsSpeed) {
  KORVIAN_NEED_SHARED_DATA("nmea/garmin-geko201.log");
  const QByteArray daten =
      testing::captureWithoutComments(testing::sharedDataPath(QStringLiteral("nmea/garmin-geko201.log")));
  ASSERT_FALSE(daten.isEmpty());
  ansicht.ZoomWert = 2;
  int fixe = 0;
  int bewegt = 0;
  std::pair<double, double> vorher{0, 0};
  testing::replayCapture(daten, [&](const AuswertungsErgebnis&, const NmeaAuswertung& auswertung) {
    const GpsFix& fix = auswertung.fix;
    if (fix.Breite == 0 || std::pair{fix.Laenge, fix.Breite} == vorher) return;
    vorher = {fix.Laenge, fix.Breite};
    ++fixe;
    // A few ticks per fix: the automatic zoom approaches the level of the speed step by step.
    for (int tick = 0; tick < 6; ++tick) folge.tick(fix, 0);
    const int stufe = autoZoomStufe(fix.Geschwindigkeit);
    if (fix.Geschwindigkeit > 5) ++bewegt;
    ASSERT_EQ(ansicht.ZoomStufe, stufe) << fix.Geschwindigkeit << " km/h";
    ASSERT_FLOAT_EQ(static_cast<float>(ansicht.ZoomWert), SelectZoom(stufe, false));
    const BildPunkt mitte = ansicht.KoordZuBild(static_cast<float>(fix.Laenge), static_cast<float>(fix.Breite),
                                                BildModus::Fensterpixel);
    // The base map is kept while the position moves less than 12 % of the field from its centre.
    ASSERT_NEAR(mitte.x, ansicht.FeldBreite / 2, 0.12 * ansicht.FeldBreite + 1) << fix.Laenge << "," << fix.Breite;
    ASSERT_NEAR(mitte.y, ansicht.FeldHoehe / 2, 0.12 * ansicht.FeldHoehe + 1) << fix.Laenge << "," << fix.Breite;
    ASSERT_FALSE(kompositor.fensterBild().isNull());
  });
  EXPECT_GE(fixe, 10);
  EXPECT_GE(bewegt, 5);  // it moved
}

}  // namespace
}  // namespace korvian
