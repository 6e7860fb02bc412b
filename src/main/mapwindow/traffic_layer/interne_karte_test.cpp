/*
 * Checks the query and the road styles as plain values, then whole passes of the built-in map over
 * a small location table. The pass tests write the table into the folder of the fake sources, draw
 * at a chosen scale and probe the picture for colours at given degrees or in pixel rectangles. The
 * map picture starts at 9 degrees east and 50 north with 100 pixels per degree, so (10.25, 47.5)
 * lies at pixel (125, 250). Row and segment counts come from the last pass.
 */
#include "main/mapwindow/traffic_layer/interne_karte.h"

#include "common/run/debug_log.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/lineare_karte.h"
#include "main/mapwindow/testing/orts_tabelle.h"
#include "main/mapwindow/testing/verkehrs_quellen_fake.h"
#include "main/mapwindow/traffic_layer/interne_karte_abfrage.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::farbe;
using testing::Ort;

const auto kStrasseA = farbe(255, 82, 34, 40);
const auto kStrasseB = farbe(252, 200, 40, 40);
const auto kAndere = farbe(245, 240, 95, 12);
const auto kNummerA = farbe(0, 0, 255, 20);
const auto kNummerB = farbe(255, 255, 0, 12);
const auto kGruen = farbe(0, 150, 0, 40);

// A motorway A7 along 48.5 degrees with a rest area on each side (IN_POSITIVE 0, then 1), a
// junction, a town and an end;
// a main road B27 along 49.5 starting close to the west edge of the view, and a short B3; a road
// L1100 "Seestraße" along 47.5; two motorway locations without a usable next location.
std::vector<Ort> fixtur(double verschiebung = 0) {
  // Added to every longitude: with -22 the B27 starts at -12.9 instead of 9.1, just inside a view
  // that begins at -13.
  const double v = verschiebung;
  std::vector<Ort> orte{
      {10001, "P3", 0, "A7", "Autobahn", "Rastplatz Nord", 10002, 0, 0, 9.4 + v, 48.5},
      {10002, "P1", 1, "A7", "Autobahn", "Kreuz Mitte", 10003, 1, 0, 10.2 + v, 48.5},
      {10003, "P1", 3, "A7", "Autobahn", "Musterstadt", 10004, 1, 0, 11.0 + v, 48.5},
      {10004, "P3", 0, "A7", "Autobahn", "Rastplatz Süd", 10005, 1, 0, 11.8 + v, 48.5},
      {10005, "P1", 3, "A7", "Autobahn", "Endhausen", QVariant(), 1, 0, 12.6 + v, 48.5},
      {10010, "P1", 3, "A99", "Autobahn", "Lückenheim", 10099, 1, 0, 9.2 + v, 47.2},
      {10011, "P1", 3, "A99", "Autobahn", "Ohnefolge", 0, 1, 0, 9.6 + v, 47.2},
      {20001, "P1", 3, "B27", "", "Westrand", 20002, 1, 0, 9.1 + v, 49.5},
      {20002, "P1", 3, "B27", "", "Dorf", 20003, 1, 0, 10.5 + v, 49.5},
      {20003, "P1", 3, "B27", "", "Stadt", QVariant(), 1, 0, 11.5 + v, 49.5},
      {21001, "P1", 3, "B3", "", "Kurz", 21002, 1, 0, 12.0 + v, 49.5},
      {21002, "P1", 3, "B3", "", "Kürzer", QVariant(), 1, 0, 12.1 + v, 49.5},
      {30001, "P1", 3, "L1100", "Seestraße", "Ufer", 30002, 1, 1, 9.5 + v, 47.5},
      {30002, "P1", 3, "L1100", "Seestraße", "Hafen", 30003, 1, 1, 11.0 + v, 47.5},
      {30003, "P1", 3, "L1100", "Seestraße", "Mole", QVariant(), 1, 1, 12.5 + v, 47.5},
  };
  return orte;
}

std::vector<QVariantList> zeilen(const std::vector<Ort>& orte) {
  std::vector<QVariantList> z;
  for (const Ort& o : orte) z.push_back(testing::ortsZeile(o));
  return z;
}

TEST(InterneKartenAbfrage, QueryByScale) {
  SichtBoxRec sicht;
  sicht.linksOben = {900000, 5000000};
  sicht.rechtsUnten = {1300000, 4700000};
  const InterneKartenAbfrage alle = interneKartenAbfrage(31, sicht);
  // Above 15 the margin is 2 %: 900000 x 0.98 = 882000 and 1300000 x 1.02 = 1326000 for the
  // longitudes, 4700000 x 0.98 = 4606000 and 5000000 x 1.02 = 5100000 for the latitudes.
  EXPECT_EQ(alle.grenzen, (QVariantList{882000, 1326000, 4606000, 5100000}));
  EXPECT_FALSE(alle.sql.contains(QStringLiteral("LIKE")));
  const InterneKartenAbfrage ab = interneKartenAbfrage(10, sicht);
  // Here the margin is 0.5 %: 900000 x 0.995 = 895500 and 5000000 x 1.005 = 5025000.
  EXPECT_EQ(ab.grenzen, (QVariantList{895500, 1306500, 4676500, 5025000}));
  EXPECT_TRUE(ab.sql.endsWith(QStringLiteral("and (ROADNUMBER LIKE 'A*' or ROADNUMBER LIKE 'B*')")));
  const InterneKartenAbfrage a = interneKartenAbfrage(3, sicht);
  // The margin changes only at 15, so scales 3 and 10 share their bounds and differ in the road
  // filter alone.
  EXPECT_EQ(a.grenzen, ab.grenzen);
  EXPECT_TRUE(a.sql.endsWith(QStringLiteral("X_KOORD<?) and (Y_KOORD>? and Y_KOORD<?) and (ROADNUMBER LIKE 'A*')")));
  const InterneKartenAbfrage netz = interneKartenAbfrage(1, sicht);
  EXPECT_TRUE(netz.grenzen.isEmpty());
  EXPECT_FALSE(netz.sql.contains(QLatin1Char('?')));
  EXPECT_TRUE(netz.sql.endsWith(QStringLiteral("and (ROADNUMBER LIKE 'A*')")));

  // West of Greenwich and south of the equator the box widens all the same.
  sicht.linksOben = {-1300000, -4700000};
  sicht.rechtsUnten = {-900000, -5000000};
  // For a negative bound the larger factor gives the lower value: -1300000 x 1.02 = -1326000 in
  // the west, while the east moves to -900000 x 0.98 = -882000.
  EXPECT_EQ(interneKartenAbfrage(31, sicht).grenzen, (QVariantList{-1326000, -882000, -5100000, -4606000}));
}

TEST(InterneKartenAbfrage, RoadStyles) {
  struct Fall {
    const char* text;
    float s;
    StrassenKlasse klasse;
    int breite;
    bool gezeichnet;
    bool beschriften;
  };
  // The scales sit at or around the limits. "B27" at 6 gives 6 / 12 = 0.5, rounded to 0, so width
  // 1, and is drawn but not labelled; at 7 it gives 0.58, rounded to 1, so width 2. A leading
  // blank puts " A7" among the other roads, because only the first character counts.
  for (const Fall& f : {Fall{"A7", 3, StrassenKlasse::A, 1, true, false}, Fall{"A7", 5, StrassenKlasse::A, 2, true, true},
                        Fall{"A7", 17.5F, StrassenKlasse::A, 3, true, true},  // 2.5 rounds to 2
                        Fall{"A7", 31, StrassenKlasse::A, 5, true, true}, Fall{"B27", 5, StrassenKlasse::B, 1, false, false},
                        Fall{"B27", 6, StrassenKlasse::B, 1, true, false}, Fall{"B27", 7, StrassenKlasse::B, 2, true, true},
                        Fall{"L1100", 20, StrassenKlasse::Andere, 2, false, false},
                        Fall{"L1100", 31, StrassenKlasse::Andere, 3, true, false}, Fall{"", 31, StrassenKlasse::Andere, 3, true, false},
                        Fall{" A7", 31, StrassenKlasse::Andere, 3, true, false}}) {
    const StrassenStil stil = strassenStil(QString::fromUtf8(f.text), f.s);
    EXPECT_EQ(stil.klasse, f.klasse) << f.text << " " << f.s;
    EXPECT_EQ(stil.breite, f.breite) << f.text << " " << f.s;
    EXPECT_EQ(stil.gezeichnet, f.gezeichnet) << f.text << " " << f.s;
    EXPECT_EQ(stil.beschriften, f.beschriften) << f.text << " " << f.s;
  }
}

// The map keeps references to `lage` and `log` and a pointer to `quellen`, so these are declared
// before it and outlive it. Through the reference a test can change `lage` between passes and the
// next pass sees it.
class InterneKarteTest : public ::testing::Test {
 protected:
  InterneKarteTest() {
    testing::widgetApplication();
    intern.setzeQuellen(&quellen);
  }

  void schreibe(const std::vector<Ort>& orte) { testing::schreibeOrte(quellen.ordner.path(), QStringLiteral("Test"), zeilen(orte)); }
  testing::LineareKarte& zeichne(float s) {
    karte.zeichne(intern, s);
    return karte;
  }

  testing::VerkehrsQuellenFake quellen;
  VerkehrsZeichenLage lage{0, 0, QStringLiteral("Arial")};
  DebugLog log;
  InterneKarte intern{lage, log};
  testing::LineareKarte karte{9, 50, 100};
};

// Of the seven motorway locations three give no segment: 10005 has no next location, 10010 names
// 10099, which the table lacks, and 10011 names 0. Number labels for roads "A" start above scale
// 4, so none appears at 3.
TEST_F(InterneKarteTest, SmallScaleDrawsMotorwaysOnly) {
  schreibe(fixtur());
  const testing::LineareKarte& k = zeichne(3);
  EXPECT_EQ(intern.gelesen(), 7);  // the motorway locations
  EXPECT_EQ(intern.segmente(), 4);  // those with a next location that has a position
  EXPECT_TRUE(k.nahe(9.8, 48.5, kStrasseA));
  EXPECT_TRUE(k.nahe(12.2, 48.5, kStrasseA));
  EXPECT_FALSE(k.nahe(10, 49.5, testing::nichtWeiss));
  EXPECT_FALSE(k.nahe(10, 47.5, testing::nichtWeiss));
  EXPECT_FALSE(k.nahe(9.4, 47.2, testing::nichtWeiss, 20));  // no next location, no segment
  EXPECT_EQ(k.zaehle(kNummerA), 0);
}

TEST_F(InterneKarteTest, MiddleScaleDrawsAndLabelsMainRoads) {
  schreibe(fixtur());
  const testing::LineareKarte& k = zeichne(10);
  EXPECT_TRUE(k.nahe(9.3, 49.5, kStrasseB));
  EXPECT_TRUE(k.nahe(12.05, 49.5, kStrasseB));
  EXPECT_FALSE(k.nahe(10, 47.5, testing::nichtWeiss));  // other roads are not read
  // A segment of 1.4 degrees is labelled, one of 0.1 degree not (10 x 0.1 is not above 1.2).
  EXPECT_TRUE(k.nahe(9.8, 49.5, kNummerB, 3));
  EXPECT_FALSE(k.nahe(12.05, 49.5, kNummerB, 8));
  // One number label for the whole motorway.
  EXPECT_TRUE(k.nahe(9.8, 48.5, kNummerA));
  // Up to scale 15 the label step returns "A7" itself as the last text, so the next rows of the
  // motorway find their number already used.
  EXPECT_FALSE(k.nahe(10.6, 48.5, kNummerA, 8));
  EXPECT_FALSE(k.nahe(11.4, 48.5, kNummerA, 8));
}

// Neither scale sets the label flag for a road of this class; the labels come from the rule that
// above 20 any new text is labelled. Above 30 the name replaces the number.
TEST_F(InterneKarteTest, OtherRoadsAppearCloseUpWithTheirNameAtTheLargestScale) {
  schreibe(fixtur());
  const auto schwarz = farbe(0, 0, 0, 110);
  // In pixels: the rectangle runs from 40 to 210 across and from 232 to 268 down, with its centre
  // at (125, 250).
  const QRect beschriftung(40, 232, 170, 36);  // around the first segment's middle (10.25, 47.5)
  zeichne(25);
  EXPECT_TRUE(karte.nahe(9.8, 47.5, kAndere));
  const int nummerBreite = karte.umriss(schwarz, beschriftung).width();
  testing::LineareKarte nah{9, 50, 100};
  nah.zeichne(intern, 31);
  const int nameBreite = nah.umriss(schwarz, beschriftung).width();
  EXPECT_GT(nummerBreite, 10);
  // The requested font size grows only from 25 / 20 + 4 = 5.25 to 31 / 20 + 4 = 5.55, so a factor
  // of 1.4 points to the longer text.
  EXPECT_GT(nameBreite, 1.4 * nummerBreite);  // "Seestraße" in place of "L1100"
}

TEST_F(InterneKarteTest, SegmentsStartingInsideTheVectorDataAreLeftOut) {
  schreibe(fixtur());
  karte.datenBox = {{900000, 5000000}, {1050000, 4700000}};  // vector data west of 10.5 degrees
  zeichne(3);
  // The segments starting at 9.4 and 10.2 degrees fall inside the box; those starting at 11.0 and
  // 11.8 remain.
  EXPECT_EQ(intern.segmente(), 2);
  EXPECT_FALSE(karte.nahe(9.8, 48.5, testing::nichtWeiss));
  EXPECT_TRUE(karte.nahe(11.4, 48.5, kStrasseA));
}

// Location 22002 at 14.5 degrees is not among the rows read for the view, so its position has to
// come from the seek in the table. The probe at 12.9 lies between the two ends.
TEST_F(InterneKarteTest, ASegmentReachesItsNextLocationOutsideTheView) {
  std::vector<Ort> orte = fixtur();
  orte.push_back({22001, "P1", 3, "B8", "", "Grenzort", 22002, 1, 0, 12.5, 48.0});
  orte.push_back({22002, "P1", 3, "B8", "", "Draussen", QVariant(), 1, 0, 14.5, 48.0});
  schreibe(orte);
  zeichne(10);
  EXPECT_TRUE(karte.nahe(12.9, 48.0, kStrasseB));
}

TEST_F(InterneKarteTest, AboveFifteenEveryPlaceStartsANewNumberLabel) {
  schreibe(fixtur());
  zeichne(20);
  // These are the middles of the four segments. At 20 the last text after each row is its place
  // name, such as "Kreuz Mitte", so the next "A7" counts as new.
  for (double lon : {9.8, 10.6, 11.4, 12.2}) EXPECT_TRUE(karte.nahe(lon, 48.5, kNummerA)) << lon;
}

TEST_F(InterneKarteTest, PlaceSymbolsByKindAndSide) {
  schreibe(fixtur());
  // The probe lies 5 pixels right of and above the junction at (10.2, 48.5), on a diagonal of the
  // cross, whose arms reach 31 / 8 + 4 = 7.875 pixels each way.
  zeichne(31);
  // Junction of subtype 1: a translucent grey cross; the town: a grey dot and no cross.
  EXPECT_TRUE(karte.nahe(10.25, 48.55, farbe(119, 119, 119, 45), 1));
  EXPECT_TRUE(karte.nahe(11.0, 48.53, farbe(70, 70, 70, 30), 1));
  // The same offset from the town's centre, where a cross would leave colour.
  EXPECT_FALSE(karte.nahe(11.05, 48.55, testing::nichtWeiss, 1));
  // Rest areas: a green dot, the name above (IN_POSITIVE 0) or below (1).
  EXPECT_TRUE(karte.nahe(9.4, 48.5, kGruen, 1));
  // The rest areas lie at pixels (40, 150) and (280, 150). The rectangles cover the space above or
  // below them without touching row 150, so the dots' centres stay out and the green found belongs
  // to the name box or its line.
  EXPECT_GT(karte.zaehle(kGruen, QRect(0, 100, 75, 40)), 0);
  EXPECT_EQ(karte.zaehle(kGruen, QRect(0, 160, 75, 40)), 0);
  EXPECT_GT(karte.zaehle(kGruen, QRect(250, 162, 100, 40)), 0);
  EXPECT_EQ(karte.zaehle(kGruen, QRect(250, 100, 100, 40)), 0);
}

TEST_F(InterneKarteTest, PlainDrawing) {
  lage.GrafikModus = kSchlichtesZeichnen;
  schreibe(fixtur());
  zeichne(10);
  EXPECT_TRUE(karte.nahe(9.3, 49.5, kStrasseB));
  EXPECT_TRUE(karte.nahe(9.8, 48.4, farbe(0, 0, 225, 5)));  // the plain number box, below the middle
  // Pure blue is the box colour of the other drawing mode, so its absence shows that the number
  // went through the plain branch.
  EXPECT_EQ(karte.zaehle(farbe(0, 0, 255, 5)), 0);
}

TEST_F(InterneKarteTest, WestOfGreenwichTheSameRoadsAreDrawn) {
  schreibe(fixtur());
  zeichne(31);
  const int osten = intern.segmente();
  // Four segments of the A7, two of the B27, one of the B3 and two of the L1100; the last location
  // of each road and both of the A99 give none.
  EXPECT_EQ(osten, 9);
  EXPECT_TRUE(karte.nahe(9.3, 49.5, kStrasseB));

  testing::VerkehrsQuellenFake westQuellen;
  testing::schreibeOrte(westQuellen.ordner.path(), QStringLiteral("Test"), zeilen(fixtur(-22)));
  intern.setzeQuellen(&westQuellen);
  testing::LineareKarte west{-13, 50, 100};
  west.zeichne(intern, 31);
  EXPECT_EQ(intern.segmente(), osten);
  EXPECT_TRUE(west.nahe(-12.7, 49.5, kStrasseB));
}

// The table holds 500 roads of 100 locations each, more rows than a pass may read. The last
// location of each road has no next one, but its row still counts as read.
TEST_F(InterneKarteTest, APassStopsAfter45001RowsAndPausesEveryHundred) {
  std::vector<Ort> orte;
  constexpr int kZeilen = 50000;
  for (int i = 0; i < kZeilen; ++i) {
    const bool letzter = i % 100 == 99;
    orte.push_back({10000 + i, "P1", 3, QStringLiteral("A%1").arg(i / 100), "", "", letzter ? QVariant() : QVariant(10001 + i),
                    1, 0, 9.5 + 0.001 * (i % 100), 47.5 + 0.005 * (i / 100)});
  }
  schreibe(orte);
  int pausen = 0;
  // Replaces the real sleep, so the pauses are counted without waiting.
  intern.pause = [&pausen](int ms) {
    EXPECT_EQ(ms, 5);
    ++pausen;
  };
  lage.SystemMode = 5;
  zeichne(31);
  EXPECT_EQ(intern.gelesen(), InterneKarte::kHoechstZeilen);
  // The pause comes before the row is counted, at counts 0, 100, ..., 45000: 451 times.
  EXPECT_EQ(pausen, 451);  // before rows 1, 101, ..., 45001
  lage.SystemMode = 0;
  pausen = 0;
  zeichne(2);
  EXPECT_EQ(pausen, 0);
}

TEST_F(InterneKarteTest, UnavailableDatabaseDrawsAndReportsNothing) {
  // The table is written under another name than in the other tests, so opening the database
  // fails.
  testing::schreibeOrte(quellen.ordner.path(), QStringLiteral("Anderes"), zeilen(fixtur()));
  EXPECT_FALSE(karte.zeichne(intern, 10));
  EXPECT_EQ(quellen.tmc.TMCDatenbankStatus(), TmcDatenbank::kFehlgeschlagen);
  // The second pass finds the status failed rather than closed and so does not try to open the
  // database again.
  EXPECT_FALSE(karte.zeichne(intern, 31));
  EXPECT_EQ(karte.zaehle(testing::nichtWeiss), 0);
  EXPECT_TRUE(quellen.umgebung.hinweise.isEmpty());
}

}  // namespace
}  // namespace korvian
