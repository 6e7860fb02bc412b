/*
 * Checks the drawn gauges by rendering them into images and reading pixels back, and checks the
 * values behind them (rating, bar height, satellite names and colours) directly. Positions are
 * worked out in twips from the same geometry the drawings use, then turned into pixels at 15 twips
 * each. Satellite tests fill a table from NMEA sentences or a replayed capture and hand it to the
 * sky view, so table and drawing are tested together. Where a place is hard to predict, two whole
 * images that differ in one setting are compared instead.
 */
#include "main/gps/ui/gauges.h"

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/gps/nmea/nmea_fields.h"
#include "main/gps/testing/crowded_sky.h"
#include "main/gps/testing/sky_caption_legibility.h"
#include "main/gps/ui/picture_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvian {
namespace {

// A Windows colour value keeps red in the lowest byte and blue in the third, the reverse of the
// usual RGB hex order: 0x0000FF is red and 0x00FFFF gives (255, 255, 0), yellow.
QColor windows(qint32 farbe) { return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF); }

// Gives each test its own box and the pixel search. GoogleTest builds a new fixture per test, so a
// changed kasten does not reach the next one.
class GaugesTest : public ::testing::Test {
 protected:
  // Qt needs an application object for its fonts, so the call for it stands before the font is
  // set. The point size also enters the expected radius of the sky view's centre disc.
  void SetUp() override {
    testing::widgetApplication();
    kasten.schrift = QFont(QStringLiteral("DejaVu Sans"));
    kasten.schrift.setPointSizeF(8.25);
  }

  // Whether some pixel within `umkreis` pixels of (x, y) twips has the colour.
  static bool farbeNahe(const QImage& bild, double x, double y, QColor farbe, int umkreis = 1) {
    // 15 twips make one pixel, so 1500 twips is pixel 100. The colour must match exactly; the
    // neighbourhood takes up rounding and blended edge pixels.
    const int px = static_cast<int>(std::lround(x / 15));
    const int py = static_cast<int>(std::lround(y / 15));
    for (int dy = -umkreis; dy <= umkreis; ++dy) {
      for (int dx = -umkreis; dx <= umkreis; ++dx) {
        // Places near the edge reach outside the image with their neighbourhood, and pixelColor
        // may only be asked for valid positions.
        if (bild.valid(px + dx, py + dy) && bild.pixelColor(px + dx, py + dy) == farbe) return true;
      }
    }
    return false;
  }

  // 3000 twips square gives a 200 by 200 pixel image with its centre at pixel (100, 100), drawn in
  // white on black without a picture.
  Instrumentkasten kasten{3000, 3000, {}, 0xFFFFFF, 0x000000, {}};
};

TEST_F(GaugesTest, HdopRatingAndBar) {
  struct Fall {
    double hdop;
    int text;
    qint32 farbe;
    double anteil;  // the bar's share of the box height
  };
  // Between the ends the bar loses a tenth of the height per unit of HDOP above 1: 3 gives 1 - 2 /
  // 10 = 0.8. Below 1 it stays full, 12 stops at 0.1 instead of going negative, and 0 keeps the
  // previous position, here 750 of 1500.
  const Fall faelle[] = {{0.9, 46, 0x00FF00, 1.0}, {1.7, 46, 0x00FF00, 0.93}, {3, 47, 0x00FFFF, 0.8},
                         {4, 47, 0x00FFFF, 0.7},   {12, 45, 0x0000FF, 0.1},   {0, 48, 0x0000FF, 0.5}};
  for (const Fall& fall : faelle) {
    const Empfangsbewertung bewertung = empfangsbewertung(fall.hdop);
    EXPECT_EQ(bewertung.text, fall.text) << fall.hdop;
    EXPECT_EQ(bewertung.farbe, fall.farbe) << fall.hdop;
    // The function returns the bar's top measured downwards, so the share is the rest: for 3 the
    // top is 300 and 1 - 300 / 1500 = 0.8.
    EXPECT_NEAR(1 - empfangsbalken(fall.hdop, 1500, 750) / 1500, fall.anteil, 1e-9) << fall.hdop;
  }
  Instrumentkasten balken{300, 1500, kasten.schrift, 0xFFFFFF, 0x000000, {}};
  // The top at 300 twips is pixel row 20, so row 21 must be filled and row 18 must still be
  // background.
  const QImage bild = empfangZeichnen(balken, empfangsbalken(3, 1500, 0), 0x00FFFF, 4, false, false);
  ASSERT_EQ(bild.size(), QSize(20, 100));
  EXPECT_EQ(bild.pixelColor(10, 95), QColor(255, 255, 0));
  EXPECT_EQ(bild.pixelColor(10, 21), QColor(255, 255, 0));
  EXPECT_EQ(bild.pixelColor(10, 18), QColor(0, 0, 0));
  // A top of 1400 twips is about row 93, which leaves the rows above it black, so that the strokes
  // can be told from the bar.
  const QImage striche = empfangZeichnen(balken, 1400, 0x00FFFF, 3, false, true);
  EXPECT_EQ(striche.pixelColor(10, 91), QColor(255, 255, 255)) << "the first satellite's stroke";
  EXPECT_EQ(striche.pixelColor(10, 88), QColor(0, 0, 0));
  // 25 satellites of four systems: the last stroke still inside the box, above the 24th.
  const QImage viele = empfangZeichnen(balken, 1400, 0x00FFFF, 25, false, true);
  // 25 strokes divide the 100 rows into 26 gaps of about 3.85. The last stroke is looked for at
  // row 3 and the gap below it at row 5.
  const double abstand = 100.0 / 26;
  EXPECT_EQ(viele.pixelColor(10, static_cast<int>(100 - 25 * abstand)), QColor(255, 255, 255));
  EXPECT_EQ(viele.pixelColor(10, static_cast<int>(100 - 24.5 * abstand)), QColor(0, 0, 0));
}

TEST_F(GaugesTest, TheSpeedometerNeedleAndMarksStandAtTheirAngles) {
  TachoEinstellungen e;
  // Magenta reads the same in either byte order and differs from the default centre disc and the
  // white marks, so a match can only come from the needle.
  e.nadelFarbe = 0xFF00FF;
  const QImage bild = tachoZeichnen(kasten, e, 100, 0, 0);
  ASSERT_FALSE(bild.isNull());
  const double mitte = 1500;
  // 100 on the default scale lies at (135 + 100) / 50 = 4.7 rad: straight up.
  EXPECT_TRUE(farbeNahe(bild, mitte + 900 * std::cos(4.7), mitte + 900 * std::sin(4.7), windows(e.nadelFarbe)));
  // 2.7 rad is 135 / 50, the place of the value 0, where a needle that ignored the speed would
  // stand.
  EXPECT_FALSE(farbeNahe(bild, mitte + 900 * std::cos(2.7), mitte + 900 * std::sin(2.7), windows(e.nadelFarbe)));
  // The mark of 0 ends LAbs inside the edge at 2.7 rad, in the fore colour.
  const double r = mitte - 130;
  // With LAbs 100 and LLen 110 the mark runs from 1400 to 1290 twips from the centre; 1370 lies
  // well within it.
  EXPECT_TRUE(farbeNahe(bild, mitte + r * std::cos(2.7), mitte + r * std::sin(2.7), QColor(255, 255, 255)));

  e.nurNadel = true;
  const QImage nadel = tachoZeichnen(kasten, e, 100, 0, 0);
  EXPECT_FALSE(farbeNahe(nadel, mitte + r * std::cos(2.7), mitte + r * std::sin(2.7), QColor(255, 255, 255)));
  EXPECT_EQ(tachoDarstellen(kasten, e).pixelColor(100, 100), bild.pixelColor(100, 100))
      << "the editing dial stands its needle at half the maximum, as here";
}

TEST_F(GaugesTest, TheCompassNeedlePointsAlongTheCourseOrStaysUp) {
  KompassEinstellungen e;
  e.nadelFarbe = 0xFF00FF;
  const QColor nadel = windows(e.nadelFarbe);
  const QImage ost = kompassZeichnen(kasten, e, 90);
  // Course 90 points right, to (2000, 1500), while up is the direction of the smaller y.
  EXPECT_TRUE(farbeNahe(ost, 1500 + 500, 1500, nadel));
  // The search radius is 0 here, so only the pixel at that very place counts.
  EXPECT_FALSE(farbeNahe(ost, 1500, 1500 - 500, nadel, 0));
  e.genordet = true;
  const QImage fest = kompassZeichnen(kasten, e, 90);
  EXPECT_TRUE(farbeNahe(fest, 1500, 1500 - 500, nadel));
  EXPECT_NE(fest, ost);
}

// A table filled from the GSV sentences of one talker.
SatTabelle tabelle(std::initializer_list<std::pair<SatTalker, const char*>> saetze) {
  // The sentences go in one after the other, so a later one can update a satellite that an earlier
  // one entered. The talker comes from the pair.
  SatTabelle sats;
  for (const auto& [talker, satz] : saetze) sats.gsv(talker, NmeaFields(satz));
  return sats;
}

TEST_F(GaugesTest, SatellitesByPositionAndSignal) {
  // North on the horizon: bottom; east: left; south: top; west: right.
  const SatTabelle sats = tabelle({{SatTalker::GP, "$GPGSV,1,1,04,03,00,000,40,07,00,090,30,12,00,180,10,20,00,270,00"}});
  const QImage bild = satellitenZeichnen(kasten, {}, sats);
  // The distance from the centre at which a satellite of elevation 0 is drawn: 1350 - 30 = 1320
  // twips, or 88 pixels. After the counts, each group of four GSV fields holds number, elevation,
  // azimuth and signal.
  const double rand = 0.9 * 1500 - 1500.0 / 50;
  const double schief = 100;  // beside the number in the disc's middle
  EXPECT_TRUE(farbeNahe(bild, 1500 + schief, 1500 + rand, windows(satellitenFarbe(40)), 2));
  EXPECT_TRUE(farbeNahe(bild, 1500 - rand, 1500 + schief, windows(satellitenFarbe(30)), 2));
  EXPECT_TRUE(farbeNahe(bild, 1500 + schief, 1500 - rand, windows(satellitenFarbe(10)), 2));
  // Number 20 reports a signal of 0 and is drawn in grey, not left out.
  EXPECT_TRUE(farbeNahe(bild, 1500 + rand, 1500 + schief, QColor(170, 170, 170), 2));
  EXPECT_EQ(windows(satellitenFarbe(40)), QColor(0, 180, 0));
  EXPECT_EQ(windows(satellitenFarbe(30)), QColor(216, 216, 0));
  EXPECT_EQ(windows(satellitenFarbe(10)), QColor(144, 0, 0));
  EXPECT_EQ(windows(satellitenFarbe(60)), QColor(0, 255, 0)) << "a channel above 255 counts as 255";

  SatellitenEinstellungen mitText;
  mitText.keinSignal = QStringLiteral("Kein GSV-Signal");
  EXPECT_NE(satellitenZeichnen(kasten, mitText, SatTabelle{}), satellitenZeichnen(kasten, {}, SatTabelle{}))
      << "the text without a satellite in view";
  // The text stands clear of the red centre: every pixel it changes lies outside the disc.
  const QImage mitHinweis = satellitenZeichnen(kasten, mitText, SatTabelle{});
  const QImage ohneHinweis = satellitenZeichnen(kasten, {}, SatTabelle{});
  // The disc's radius in pixels from the font size, plus one pixel of margin: 8.25 * 6 / 15 + 1 =
  // 4.3.
  const double scheibe = kasten.schrift.pointSizeF() * 6 / 15 + 1;
  int geaendert = 0;
  int aufDerScheibe = 0;
  for (int y = 0; y < mitHinweis.height(); ++y) {
    for (int x = 0; x < mitHinweis.width(); ++x) {
      if (mitHinweis.pixel(x, y) == ohneHinweis.pixel(x, y)) continue;
      ++geaendert;
      if (std::hypot(x - 100.0, y - 100.0) <= scheibe) ++aufDerScheibe;
    }
  }
  // Without this check the next one would also pass if the text were not drawn at all.
  EXPECT_GT(geaendert, 0);
  EXPECT_EQ(aufDerScheibe, 0) << "the text covers the red centre";
  // A satellite at the zenith with signal 0 is still in view, which is enough to suppress the
  // text.
  const SatTabelle einer = tabelle({{SatTalker::GP, "$GPGSV,1,1,01,01,90,000,00"}});
  EXPECT_EQ(satellitenZeichnen(kasten, mitText, einer), satellitenZeichnen(kasten, {}, einer))
      << "no text while one is in view";
}

TEST_F(GaugesTest, EverySystemShowsWithItsLetterAndUsedOnesWithARing) {
  // One satellite per system, each in its own direction on the horizon. Three of them share number
  // 5, so they stay apart only if the table keeps the system along with the number.
  SatTabelle sats = tabelle({{SatTalker::GP, "$GPGSV,1,1,01,05,00,000,40"},
                             {SatTalker::GL, "$GLGSV,1,1,01,67,00,090,40"},
                             {SatTalker::GA, "$GAGSV,1,1,01,05,00,180,40"},
                             {SatTalker::GB, "$GBGSV,1,1,01,05,00,270,40"}});
  std::vector<QString> namen;
  for (const Satellit& s : sats.eintraege()) namen.push_back(satellitenName(s));
  EXPECT_EQ(namen, (std::vector<QString>{"5", "R67", "E5", "C5"}));
  // GN stands for a combined solution and names no single system, so the letter has to come from
  // the number: 70 lies in the range of GLONASS.
  Satellit gnGlonass{.talker = SatTalker::GN, .nummer = 70};
  EXPECT_EQ(satellitenName(gnGlonass), "R70");

  const double rand = 0.9 * 1500 - 1500.0 / 50;
  const QImage ohneRing = satellitenZeichnen(kasten, {}, sats);
  EXPECT_TRUE(farbeNahe(ohneRing, 1500 - rand, 1500 + 100, windows(satellitenFarbe(40)), 2)) << "GLONASS east";
  EXPECT_TRUE(farbeNahe(ohneRing, 1500 + 100, 1500 - rand, windows(satellitenFarbe(40)), 2)) << "Galileo south";
  EXPECT_TRUE(farbeNahe(ohneRing, 1500 + rand, 1500 + 100, windows(satellitenFarbe(40)), 2)) << "BeiDou west";

  // The sentence lists satellite 67 as used, and its last field, 2, is the NMEA system number of
  // GLONASS. Nothing else changes between the two images.
  sats.gsa(SatTalker::GN, NmeaFields("$GNGSA,A,3,67,,,,,,,,,,,,1.0,1.0,1.0,2"));
  const QImage mitRing = satellitenZeichnen(kasten, {}, sats);
  // The ring in the fore colour around the used satellite's disc: more light pixels around it
  // than the number alone has.
  const auto weisseUm = [&](const QImage& bild) {
    const int px = static_cast<int>(std::lround((1500 - rand) / 15));
    const int py = static_cast<int>(std::lround(1500.0 / 15));
    int anzahl = 0;
    for (int dy = -20; dy <= 20; ++dy) {
      for (int dx = -20; dx <= 20; ++dx) {
        // The disc's centre is at pixel column 12, so the window reaches past the left edge. A
        // default QColor has channels of 0 and is not counted there.
        const QColor farbe = bild.valid(px + dx, py + dy) ? bild.pixelColor(px + dx, py + dy) : QColor();
        anzahl += farbe.red() > 200 && farbe.green() > 200 && farbe.blue() > 200 ? 1 : 0;
      }
    }
    return anzahl;
  };
  // The margin of 20 pixels keeps small differences in the drawing from passing as a ring.
  EXPECT_GT(weisseUm(mitRing), weisseUm(ohneRing) + 20);
}

TEST_F(GaugesTest, ReceiversNumbersShowAsTheSystemsOwn) {
  // These receivers add an offset to the number: 301 and 102 become E1 and E2, 214 becomes C14 and
  // 193 becomes J1.
  const SatTabelle sats = tabelle({{SatTalker::GA, "$GAGSV,1,1,02,301,00,180,40,102,10,180,40"},
                                   {SatTalker::GB, "$BDGSV,1,1,01,214,00,270,40"},
                                   {SatTalker::QZ, "$QZGSV,1,1,01,193,34,332,30"}});
  std::vector<QString> namen;
  for (const Satellit& s : sats.eintraege()) namen.push_back(satellitenName(s));
  EXPECT_EQ(namen, (std::vector<QString>{"E1", "E2", "C14", "J1"}));
  EXPECT_EQ(satellitenName(Satellit{.talker = SatTalker::GN, .nummer = 401}), "C1");
  EXPECT_EQ(satellitenName(Satellit{.talker = SatTalker::GP, .nummer = 33}), "33") << "SBAS stays GPS";
}

TEST_F(GaugesTest, ASatelliteWithoutAPlaceIsNotDrawnAndAHeldPlaceStays) {
  SatellitenEinstellungen mitText;
  mitText.keinSignal = QStringLiteral("Kein GSV-Signal");
  // Elevation and azimuth are empty. The satellite still counts as in view, so the expected image
  // is that of an empty table without the text.
  const SatTabelle ohnePlatz = tabelle({{SatTalker::GP, "$GPGSV,1,1,01,30,,,39,8"}});
  EXPECT_EQ(satellitenZeichnen(kasten, mitText, ohnePlatz), satellitenZeichnen(kasten, {}, SatTabelle{}))
      << "nothing drawn, and no text, for a satellite in view";
  // East on the horizon, then named by another signal's group without its place: it stays east.
  const SatTabelle gehalten =
      tabelle({{SatTalker::GP, "$GPGSV,1,1,01,07,00,090,40,1"}, {SatTalker::GP, "$GPGSV,1,1,01,07,,,30,8"}});
  const QImage bild = satellitenZeichnen(kasten, {}, gehalten);
  const double rand = 0.9 * 1500 - 1500.0 / 50;
  EXPECT_TRUE(farbeNahe(bild, 1500 - rand, 1500 + 100, windows(satellitenFarbe(40)), 2)) << "east";
  // Empty fields read as zeros would mean elevation 0 and azimuth 0, which is north at the bottom.
  EXPECT_FALSE(farbeNahe(bild, 1500 + 100, 1500 + rand, windows(satellitenFarbe(40)), 2)) << "not north";
}

// Forty-four satellites of five systems: the names of the used ones come first and read over the
// discs and rings around them; no name stands over another.
TEST_F(GaugesTest, InACrowdedSkyTheUsedSatellitesNamesRead) {
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(testing::kCrowdedSkyCapture));
  KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(testing::kQzssCapture));
  SatTabelle sats;
  // Each callback overwrites sats, so what remains is the table after the last sentence of the
  // replay.
  testing::replayCapture(testing::crowdedSky(),
                         [&](const AuswertungsErgebnis&, const NmeaAuswertung& a) { sats = a.satelliten; });
  // These counts are preconditions: with fewer satellites the caption checks below would prove
  // little, so the test stops here.
  ASSERT_EQ(sats.imBlick(), testing::kCrowdedSkyInView);
  ASSERT_EQ(std::count_if(sats.eintraege().begin(), sats.eintraege().end(),
                          [](const Satellit& s) { return s.sichtbar && s.platziert; }),
            testing::kCrowdedSkyInView);
  ASSERT_EQ(sats.genutzt(), testing::kCrowdedSkyUsed);

  // The sky views of the shipped design on 800 x 480 and 1024 x 600 screens, and a large one.
  for (const QSizeF groesse : {QSizeF(3630, 1965), QSizeF(3675, 1785), QSizeF(6000, 6000)}) {
    SCOPED_TRACE(groesse.width());
    Instrumentkasten himmel = kasten;
    himmel.breite = groesse.width();
    himmel.hoehe = groesse.height();
    // Each caption refers to its satellite by pointer, so sats must stay alive and unchanged while
    // namen is in use.
    const std::vector<SatellitenBeschriftung> namen = satellitenBeschriftungen(himmel, {}, sats);
    for (std::size_t i = 0; i < namen.size(); ++i) {
      for (std::size_t j = i + 1; j < namen.size(); ++j) {
        // QRectF does not count rectangles that merely touch as intersecting, so names may stand
        // edge to edge.
        EXPECT_FALSE(namen[i].nameFeld.intersects(namen[j].nameFeld)) << namen[i].name.toStdString() << " over "
                                                                      << namen[j].name.toStdString();
      }
    }
    // A used satellite's name is left out only for another used one's.
    const QStringList weggegeben = testing::usedNamesGivenAway(himmel, {}, sats);
    EXPECT_TRUE(weggegeben.isEmpty()) << weggegeben.join(u' ').toStdString();
    const auto genutzte = std::count_if(namen.begin(), namen.end(), [](const auto& b) { return b.satellit->genutzt; });
    // Keeps the contrast loop below from passing with hardly a name to look at.
    EXPECT_GE(genutzte, 8) << "too few used satellites' names to tell";

    const QImage bild = satellitenZeichnen(himmel, {}, sats);
    // The width names the picture, so the sizes in the list need different widths to keep their
    // screenshots apart.
    testing::saveScreenshot(bild, QString::number(groesse.width()));
    for (const SatellitenBeschriftung& b : namen) {
      if (!b.satellit->genutzt) continue;
      EXPECT_GE(testing::nameContrast(bild, himmel, b), testing::kLegibleContrast) << b.name.toStdString();
    }
  }
}

}  // namespace
}  // namespace korvian
