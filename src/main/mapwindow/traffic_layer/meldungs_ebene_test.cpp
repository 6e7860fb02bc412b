/*
 * Checks the message layer in two ways: the sizing, kind, extent and text functions directly, and
 * the layer itself by drawing on a linear test map and measuring coloured pixels. The fixture
 * joins a fake set of sources, the layer's settings and the map; a test enters messages, draws at
 * a chosen scale and then queries the same picture by colour. The map starts at longitude 9 and
 * latitude 50 with 100 pixels per degree, so the place (10, 49) lies at pixel (100, 100).
 */
#include "main/mapwindow/traffic_layer/meldungs_ebene.h"

#include "common/run/debug_log.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/lineare_karte.h"
#include "main/mapwindow/testing/verkehrs_quellen_fake.h"
#include "main/mapwindow/traffic_layer/meldungs_symbol.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::farbe;

const auto kVerkehrsIcon = farbe(255, 0, 255, 20);  // magenta
const auto kPoiIcon = farbe(0, 255, 255, 20);       // cyan
const auto kLinie = farbe(0, 0, 255, 60);           // extent lines, blue
const auto kText = farbe(255, 0, 0, 90);            // traffic texts, red
const auto kOrange = farbe(255, 128, 0, 20);
const auto kMaske = farbe(252, 202, 156, 0);

// A solid icon of 31 x 31 pixels with a frame of the mask colour.
QImage icon(const QColor& fuellung) {
  // The fill covers pixels 2 to 28, 27 of 31, which is where the factors 27 / 31 and 2 / 31 in the
  // expected sizes come from.
  QImage bild(31, 31, QImage::Format_RGB32);
  bild.fill(PicList::kMaskColour);
  for (int y = 2; y < 29; ++y) {
    for (int x = 2; x < 29; ++x) bild.setPixelColor(x, y, fuellung);
  }
  return bild;
}

Meldung verkehr(double lon, double lat) {
  // Has no coordinate list and no second point, so a test that wants an extent must add both.
  Meldung m;
  m.EventCode = 101;
  m.Icon = QStringLiteral("TMC_Stau");
  m.Lon1 = lon;
  m.Lat1 = lat;
  m.Text = QStringLiteral("Stau zwischen Nordstadt und Südstadt");
  return m;
}

Meldung poi(double lon, double lat) {
  Meldung m;
  // A negative event code with a road other than "WayPoint" makes the entry a POI.
  m.EventCode = -1;
  m.Icon = QStringLiteral("Blitzer");
  m.Road = QStringLiteral("Camera");
  m.Lon1 = lon;
  m.Lat1 = lat;
  return m;
}

TEST(MeldungsSymbol, SizeByScaleAndKind) {
  struct Fall {
    float s;
    float verkehr;
    float poi;
  };
  // The limits belong to the band below them: 7 still gives 4 x 7 = 28 for traffic, and 30 still
  // gives 30. The traffic size is not monotonic, falling from 40 at scale 20 to 25 at scale 25.
  for (const Fall& f : {Fall{3, 0, 0}, Fall{5, 20, 0}, Fall{7, 28, 0}, Fall{8, 24, 8}, Fall{10, 30, 10},
                        Fall{15, 30, 7.5F}, Fall{20, 40, 10}, Fall{25, 25, 12.5F}, Fall{30, 30, 15},
                        Fall{31, 25.1F, 25.1F}}) {
    EXPECT_FLOAT_EQ(meldungsSymbolGroesse(f.s, MeldungsArt::Verkehr), f.verkehr) << f.s;
    EXPECT_FLOAT_EQ(meldungsSymbolGroesse(f.s, MeldungsArt::Poi), f.poi) << f.s;
    EXPECT_FLOAT_EQ(meldungsSymbolGroesse(f.s, MeldungsArt::Wegpunkt), f.poi) << f.s;
  }
}

TEST(MeldungsSymbol, KindsByEventCodeAndRoad) {
  Meldung m;
  EXPECT_EQ(meldungsArt(m), MeldungsArt::Verkehr);
  m.EventCode = -2;
  m.Road = QStringLiteral("WayPoint");
  EXPECT_EQ(meldungsArt(m), MeldungsArt::Wegpunkt);
  m.Road = QStringLiteral("Camera");
  EXPECT_EQ(meldungsArt(m), MeldungsArt::Poi);
  m.EventCode = -1;
  EXPECT_EQ(meldungsArt(m), MeldungsArt::Poi);
}

TEST(MeldungsSymbol, ExtentCourse) {
  Meldung m = verkehr(10, 49);
  m.Lon2 = 11;
  m.Lat2 = 48.5;
  struct Fall {
    const char* liste;
    std::vector<QPointF> verlauf;
  };
  // The lists hold latitude before longitude, while the expected points have longitude first:
  // 4880000, 1060000 becomes (10.6, 48.8). One unreadable number discards the whole list.
  const std::vector<Fall> faelle{
      {"", {}},
      {"4900000,1050000,", {{10, 49}, {11, 48.5}}},  // one pair: from the place to the second point
      {"4900000,1020000,4880000,1060000,", {{10.2, 49}, {10.6, 48.8}, {11, 48.5}}},
      {"4900000,1020000,4880000,", {{10, 49}, {11, 48.5}}},  // three numbers count as fewer than four
      {"4900000,x,4880000,1060000,", {}},
  };
  for (const Fall& f : faelle) {
    m.CoordList = QString::fromLatin1(f.liste);
    const std::vector<QPointF> verlauf = ausdehnungsVerlauf(m);
    ASSERT_EQ(verlauf.size(), f.verlauf.size()) << f.liste;
    for (std::size_t i = 0; i < verlauf.size(); ++i) {
      EXPECT_NEAR(verlauf[i].x(), f.verlauf[i].x(), 1e-9) << f.liste << " " << i;
      EXPECT_NEAR(verlauf[i].y(), f.verlauf[i].y(), 1e-9) << f.liste << " " << i;
    }
  }
  m.CoordList = QStringLiteral("4900000,1050000,");
  m.Lon2 = 0;  // no second point
  EXPECT_TRUE(ausdehnungsVerlauf(m).empty());
  m.Lon2 = 11;
  // Code 0 still counts as a traffic message by kind, but it has no extent.
  m.EventCode = 0;
  EXPECT_TRUE(ausdehnungsVerlauf(m).empty());
}

TEST(MeldungsSymbol, Texts) {
  // The title has 27 characters, 16 of them from "Parkplatz" on.
  const QString titel = QStringLiteral("12.01.2026 Parkplatz am See");  // the rest starts at "Parkplatz"
  EXPECT_EQ(wegpunktText(titel, 31), QStringLiteral("Parkplatz am See"));
  EXPECT_EQ(wegpunktText(titel, 15), QStringLiteral("Parkplatz am See"));  // 15 is not below 27 - 12
  // 13.4 rounds to 13 characters, the last of them the space after "am".
  EXPECT_EQ(wegpunktText(titel, 13.4F), QStringLiteral("Parkplatz am .."));
  // A title shorter than 12 characters leaves nothing, and no dots are added.
  EXPECT_EQ(wegpunktText(QStringLiteral("kurz"), 20), QString());
  EXPECT_EQ(verkehrsText(QStringLiteral("Stau zwischen Nordstadt und Südstadt")), QStringLiteral("Stau zwischen Nordst.."));
}

class MeldungsEbeneTest : public ::testing::Test {
 protected:
  MeldungsEbeneTest() {
    // The application object comes first, before pictures are made or anything is drawn.
    testing::widgetApplication();
    quellen.bilder.add(QStringLiteral("TMC_Stau"), icon(QColor(255, 0, 255)));
    quellen.bilder.add(QStringLiteral("Blitzer"), icon(QColor(0, 255, 255)));
    ebene.setzeQuellen(&quellen);
  }
  int eintragen(const Meldung& m) {
    // The returned index is the one the table uses, so a test can store it as the warned entry.
    const int i = quellen.liste.eintragAnhaengen();
    quellen.liste[i] = m;
    return i;
  }
  // The extent of the pixels that pass the test.
  QRect zeichne(float s, const std::function<bool(const QColor&)>& test) {
    karte.zeichne(ebene, s);
    return karte.umriss(test);
  }

  testing::VerkehrsQuellenFake quellen;
  VerkehrsZeichenLage lage{0, 0, QStringLiteral("Arial")};
  DebugLog log;
  // The layer keeps references to the settings and the log, so both are declared before it and
  // outlive it.
  MeldungsEbene ebene{lage, log};
  testing::LineareKarte karte{9, 50, 100};
};

TEST_F(MeldungsEbeneTest, SmallScaleShowsTrafficIconsOnly) {
  // The message has a full extent, so the missing lines below are due to the scale alone.
  Meldung m = verkehr(10, 49);
  m.CoordList = QStringLiteral("4900000,1050000,");
  m.Lon2 = 11;
  m.Lat2 = 48.5;
  eintragen(m);
  eintragen(poi(11, 49));
  // At scale 5 a traffic icon measures 4 x 5 = 20 pixels and a POI 0; lines need a scale above 7
  // and texts one above 12.
  const QRect icon = zeichne(5, kVerkehrsIcon);
  // 20 pixels at the place, the mask colour left out.
  EXPECT_NEAR(icon.left(), 100 + 2 * 20.0 / 31, 2);
  EXPECT_NEAR(icon.right(), 120 - 2 * 20.0 / 31, 2);
  EXPECT_NEAR(icon.top(), 100 + 2 * 20.0 / 31, 2);
  EXPECT_EQ(karte.zaehle(kPoiIcon), 0);
  EXPECT_EQ(karte.zaehle(kLinie), 0);
  EXPECT_EQ(karte.zaehle(kText), 0);
  EXPECT_EQ(karte.zaehle(kMaske), 0);
}

TEST_F(MeldungsEbeneTest, MiddleScaleShowsLinesAndTexts) {
  Meldung m = verkehr(10, 49);
  m.CoordList = QStringLiteral("4900000,1050000,");
  m.Lon2 = 11;
  m.Lat2 = 48.5;
  eintragen(m);
  eintragen(poi(12, 49));
  // Scale 15 doubles to 30 pixels for traffic and halves to 7.5 for a POI.
  const QRect verkehrsIcon = zeichne(15, kVerkehrsIcon);
  EXPECT_NEAR(verkehrsIcon.width(), 30 * 27.0 / 31, 1.5);
  const QRect poiIcon = karte.umriss(kPoiIcon);
  EXPECT_NEAR(poiIcon.width(), 8 * 27.0 / 31, 1.5);  // 7.5 pixels, drawn as 8
  EXPECT_NEAR(poiIcon.left(), 300, 1.5);
  // One segment from the place to the second point, 10 pixels wide, and the text below.
  EXPECT_TRUE(karte.nahe(10.75, 48.625, kLinie));
  // This point lies on the same straight line but past the second point, where the segment must
  // have ended.
  EXPECT_FALSE(karte.nahe(11.25, 48.375, kLinie));
  EXPECT_GT(karte.zaehle(kText, QRect(95, 115, 250, 40)), 0);
  // Red above y = 110 would mean the text had run into the icon instead of standing below it.
  EXPECT_EQ(karte.zaehle(kText, QRect(0, 0, 400, 110)), 0);
}

TEST_F(MeldungsEbeneTest, LargeScaleDrawsEveryIconAlike) {
  eintragen(verkehr(10, 49));
  eintragen(poi(12, 49));
  // Above 30 the kind no longer matters: 31 / 10 + 22 = 25.1 for both.
  const QRect verkehrsIcon = zeichne(31, kVerkehrsIcon);
  const QRect poiIcon = karte.umriss(kPoiIcon);
  EXPECT_NEAR(verkehrsIcon.width(), 25.1 * 27 / 31, 1.5);
  EXPECT_EQ(verkehrsIcon.size(), poiIcon.size());
}

TEST_F(MeldungsEbeneTest, ExtentWithoutSecondPointHasNoLine) {
  // The list alone is not enough; the second point stays unset here.
  Meldung m = verkehr(10, 49);
  m.CoordList = QStringLiteral("4900000,1050000,");
  eintragen(m);
  zeichne(15, kVerkehrsIcon);
  EXPECT_EQ(karte.zaehle(kLinie), 0);
}

TEST_F(MeldungsEbeneTest, ExtentFollowsItsPairsInTheMessageColour) {
  Meldung m = verkehr(10, 49);
  // Three pairs and the second point give the course (10, 49), (10, 48), (11, 48), (11, 47.5),
  // which is three segments.
  m.CoordList = QStringLiteral("4900000,1000000,4800000,1000000,4800000,1100000,");
  m.Lon2 = 11;
  m.Lat2 = 47.5;
  m.Colour = 0x00FF00;  // the message list's colour class: green
  eintragen(m);
  zeichne(15, kVerkehrsIcon);
  const auto gruen = farbe(0, 255, 0, 60);
  EXPECT_TRUE(karte.nahe(10, 48.5, gruen));   // first pair to second pair
  EXPECT_TRUE(karte.nahe(10.5, 48, gruen));   // second to third
  EXPECT_TRUE(karte.nahe(11, 47.75, gruen));  // third pair to the second point
  // The middle of the direct line from the first to the third pair, 50 pixels away from the
  // nearest real segment; colour here would mean that a pair was skipped.
  EXPECT_FALSE(karte.nahe(10.5, 48.5, gruen, 4));
}

TEST_F(MeldungsEbeneTest, WarnedPoiGrowsOnAnOrangeSquare) {
  eintragen(poi(10, 49));
  quellen.warnMeldung = eintragen(poi(12, 49));
  zeichne(15, kPoiIcon);
  // The two POIs stand at x = 100 and x = 300, so splitting the picture at x = 200 measures each
  // one alone.
  const QRect klein = karte.umriss(kPoiIcon, QRect(0, 0, 200, 300));
  const QRect gross = karte.umriss(kPoiIcon, QRect(200, 0, 200, 300));
  EXPECT_NEAR(gross.width(), 11 * 27.0 / 31, 1.5);  // 7.5 x 1.5 = 11.25
  EXPECT_GT(gross.width(), klein.width());
  const QRect orange = karte.umriss(kOrange);
  // The square starts one pixel left of the place at 300, and its side is 11.25 + 2, drawn as 13.
  EXPECT_NEAR(orange.left(), 299, 1);
  EXPECT_NEAR(orange.width(), 13, 1.5);
  EXPECT_EQ(karte.zaehle(kOrange, QRect(0, 0, 200, 300)), 0);
}

TEST_F(MeldungsEbeneTest, MissingIconDrawsNothing) {
  Meldung m = verkehr(10, 49);
  // One entry names a picture the list lacks and the other names none; both end before the extent
  // is drawn, so the valid coordinates leave no line either.
  m.Icon = QStringLiteral("TMC_Unbekannt");
  m.CoordList = QStringLiteral("4900000,1050000,");
  m.Lon2 = 11;
  m.Lat2 = 48.5;
  eintragen(m);
  Meldung ohne = verkehr(11, 49);
  ohne.Icon.clear();
  eintragen(ohne);
  EXPECT_FALSE(karte.zeichne(ebene, 15));
  EXPECT_EQ(karte.zaehle(testing::nichtWeiss), 0);
}

TEST_F(MeldungsEbeneTest, PlainDrawingDrawsIconsWithTheirCircleOnly) {
  // Changing the settings after the layer was built works because the layer reads them by
  // reference at each redraw.
  lage.GrafikModus = kSchlichtesZeichnen;
  Meldung m = verkehr(10, 49);
  m.CoordList = QStringLiteral("4900000,1050000,");
  m.Lon2 = 11;
  m.Lat2 = 48.5;
  eintragen(m);
  quellen.warnMeldung = eintragen(poi(12, 49));
  const QRect icon = zeichne(15, kVerkehrsIcon);
  // The icon's top-left 22 x 22 pixels, stretched to 30.
  EXPECT_NEAR(icon.left(), 100 + 2 * 30.0 / 22, 1.5);
  // The cut at 22 pixels removes the right part of the frame, so the fill reaches the edge at 100
  // + 30.
  EXPECT_NEAR(icon.right(), 130, 1.5);
  EXPECT_GT(karte.zaehle(farbe(0, 0, 0, 40), QRect(97, 97, 3, 7)), 0);  // the circle left of the place
  EXPECT_EQ(karte.zaehle(kLinie), 0);
  EXPECT_EQ(karte.zaehle(kText), 0);
  EXPECT_EQ(karte.zaehle(kOrange), 0);
  EXPECT_EQ(karte.zaehle(kMaske), 0);
}

TEST_F(MeldungsEbeneTest, WithoutTrafficWindowNothingIsDrawn) {
  eintragen(verkehr(10, 49));
  // The table still holds an entry; the empty picture list alone stops the drawing.
  quellen.bilder.clear();
  EXPECT_FALSE(karte.zeichne(ebene, 15));
  EXPECT_EQ(karte.zaehle(testing::nichtWeiss), 0);
}

}  // namespace
}  // namespace korvian
