/*
 * Drives a Kalibrierung through its public calls and compares step, marks, returned view and
 * KartenRecord afterwards. The step and the marks live in the Kalibrierung, the coordinates in the
 * record handed to its calls. Clicking needs Starten first, because klick answers nothing while no
 * point is due. The first test goes on through Uebernehmen and MapSave to the keys in Maps.ini;
 * the last paints a view built by hand. The expected offsets fit a 1000 x 800 picture in a 400 x
 * 300 box: 400 - 1000 = -600 shows the right edge, 300 - 800 = -500 the bottom edge.
 */
#include "common/files/ini_file.h"
#include "main/mapwindow/picture_maps/kalibrierung.h"
#include "main/mapwindow/testing/kalibrier_masse.h"
#include "main/mapwindow/view/maps_ini.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace korvian {
namespace {

using testing::kMasse;

// Asks for points 1 to 4, since marke() takes the point's number and not an index from 0.
std::array<PunktMarke, 4> marken(const Kalibrierung& k) {
  return {k.marke(1), k.marke(2), k.marke(3), k.marke(4)};
}

TEST(Kalibrierung, FourClicksWithTheirOffsetsGiveTheMapsIniRecord) {
  Kalibrierung kalib;
  KartenRecord karte;
  karte.Name = QStringLiteral("bild");
  const Kalibrierung::Start start = kalib.Starten(karte, kMasse);
  ASSERT_TRUE(start.punkteKlicken);
  EXPECT_EQ(start.ansicht->bildVersatz, QPointF(0, 0));
  EXPECT_EQ(kalib.KalibSchritt(), 1);
  using enum PunktMarke;
  EXPECT_EQ(marken(kalib), (std::array{Blau, Rot, Rot, Rot}));

  struct Klick {
    QPointF punkt;
    QPointF naechsterVersatz;
    // Guide lines are in box pixels. For point 3 one runs down the box's middle at 400 / 2 = 200;
    // for point 4 they pass through x 50 of point 1 and y 790 - 500 = 290 of point 3.
    QList<QLineF> linien;
    std::array<PunktMarke, 4> marken;
  };
  // A row holds a click in box pixels and the view expected for the next point. What gets stored
  // is the click minus the offset shown when it is made: x 380 under -600 gives 980, and (210,
  // 290) under (-300, -500) gives (510, 790).
  const std::vector<Klick> klicks = {
      {{50, 40}, {-600, 0}, {}, {Gruen, Blau, Rot, Rot}},
      {{380, 30}, {-300, -500}, {QLineF(200, 0, 200, 300)}, {Gruen, Gruen, Blau, Rot}},
      {{210, 290}, {0, -500}, {QLineF(50, 0, 50, 290), QLineF(50, 290, 400, 290)}, {Gruen, Gruen, Gruen, Blau}},
  };
  for (std::size_t i = 0; i < klicks.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const auto ansicht = kalib.klick(karte, klicks[i].punkt, kMasse);
    ASSERT_TRUE(ansicht);
    EXPECT_EQ(ansicht->bildVersatz, klicks[i].naechsterVersatz);
    EXPECT_EQ(ansicht->hilfslinien, klicks[i].linien);
    EXPECT_FALSE(ansicht->karteZeigen);
    EXPECT_EQ(marken(kalib), klicks[i].marken);
    EXPECT_EQ(kalib.KalibSchritt(), static_cast<int>(i) + 2);
  }
  // Clicked under the offset (0, -500), so LeftBotX becomes 45 and LeftBotY 280 + 500 = 780.
  const auto letzte = kalib.klick(karte, {45, 280}, kMasse);
  ASSERT_TRUE(letzte);
  EXPECT_TRUE(letzte->karteZeigen);
  EXPECT_EQ(kalib.KalibSchritt(), Kalibrierung::kReview);
  EXPECT_EQ(marken(kalib), (std::array{Gruen, Gruen, Gruen, Gruen}));
  EXPECT_FALSE(kalib.klick(karte, {1, 1}, kMasse)) << "no point is due in review";

  EXPECT_EQ(kalibrierPixel(karte), (std::array<QString, 5>{QStringLiteral("40"), QStringLiteral("50"),
                                                           QStringLiteral("980"), QStringLiteral("790"),
                                                           QStringLiteral("510")}));
  // The texts mix decimal comma and decimal point on purpose: both have to give the same kind of
  // number.
  ASSERT_TRUE(kalib.Uebernehmen(karte, {QStringLiteral("9,48"), QStringLiteral("9.56"), QStringLiteral("47.16"),
                                        QStringLiteral("47,12")},
                                1000, 800));
  EXPECT_EQ(kalib.KalibSchritt(), 0);

  QTemporaryDir maps;
  // The file name matches the record's Name. The 10 x 10 size plays no part in the keys: PicWidth
  // and PicHeight are the 1000 and 800 handed to Uebernehmen.
  QImage(10, 10, QImage::Format_RGB32).save(QDir(maps.path()).filePath(QStringLiteral("bild.png")));
  MapSave(maps.path(), karte, QLocale::c());
  const QString ini = QDir(maps.path()).filePath(QStringLiteral("Maps.ini"));
  const std::vector<std::pair<const char*, const char*>> erwartet = {
      {"PicWidth", "1000"},    {"PicHeight", "800"},  {"RightTopLat", "47.16"}, {"LeftTopLon", "9.48"},
      {"LeftTopX", "50"},      {"LeftTopY", "40"},    {"LeftBotX", "45"},       {"LeftBotY", "780"},
      {"RightTopLon", "9.56"}, {"RightTopX", "980"},  {"RightTopY", "30"},      {"MiddleBotLat", "47.12"},
      {"MiddleBotX", "510"},   {"MiddleBotY", "790"}, {"ShowMap", "1"}};
  for (const auto& [key, wert] : erwartet) {
    EXPECT_EQ(SystemAPI::INILesen(ini, QStringLiteral("bild"), QString::fromLatin1(key)), QString::fromLatin1(wert))
        << key;
  }
  EXPECT_EQ(leseKartenOrdner(maps.path()).karten.anzahl(), 2);
}

TEST(Kalibrierung, RegionsOfTheBoxesWithTheirMarks) {
  KartenRecord karte;
  karte.LeftTopX = 50;
  karte.LeftTopY = 40;
  karte.RightTopX = 980;
  karte.RightTopY = 30;
  karte.MiddleBotX = 510;
  karte.MiddleBotY = 790;
  struct Fall {
    int kText;
    QPointF versatz, marke;
    int schritt;
  };
  // Boxes 1 and 2 are longitude and latitude of point 2, so both lead to step 2. The mark is the
  // stored point plus the offset: 980 - 600 = 380, 790 - 500 = 290.
  for (const Fall& f : {Fall{0, {0, 0}, {50, 40}, 1}, Fall{1, {-600, 0}, {380, 30}, 2},
                        Fall{2, {-600, 0}, {380, 30}, 2}, Fall{3, {-300, -500}, {210, 290}, 3}}) {
    SCOPED_TRACE(f.kText);
    Kalibrierung kalib;
    const KalibAnsicht a = kalib.KText_GotFocus(f.kText, karte, kMasse);
    EXPECT_EQ(a.bildVersatz, f.versatz);
    EXPECT_EQ(a.marke, f.marke);
    EXPECT_EQ(kalib.KalibSchritt(), f.schritt);
  }
  // The pixel boxes show the region of their point; a typed value is stored.
  Kalibrierung kalib;
  EXPECT_EQ(kalib.KWert_GotFocus(4, karte, kMasse).bildVersatz, QPointF(-300, -500));
  const KalibAnsicht a = kalib.KWert_KeyUp(1, QStringLiteral("77"), karte, kMasse);
  EXPECT_EQ(karte.LeftTopX, 77);
  EXPECT_EQ(a.bildVersatz, QPointF(0, 0));
  EXPECT_EQ(kalib.KWert_KeyUp(2, QStringLiteral("970,5"), karte, kMasse).bildVersatz, QPointF(-600, 0));
  EXPECT_FLOAT_EQ(karte.RightTopX, 970.5f);
}

TEST(Kalibrierung, StartDuringPointThreeRestartsAtPointOne) {
  Kalibrierung kalib;
  KartenRecord karte;
  kalib.Starten(karte, kMasse);
  kalib.klick(karte, {1, 1}, kMasse);
  kalib.klick(karte, {2, 2}, kMasse);
  ASSERT_EQ(kalib.KalibSchritt(), 3);
  EXPECT_TRUE(kalib.Starten(karte, kMasse).punkteKlicken);
  EXPECT_EQ(kalib.KalibSchritt(), 1);
  using enum PunktMarke;
  EXPECT_EQ(marken(kalib), (std::array{Blau, Rot, Rot, Rot}));
  // In review, focusing a box keeps the review.
  for (const QPointF p : {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3), QPointF(4, 4)}) kalib.klick(karte, p, kMasse);
  kalib.KText_GotFocus(3, karte, kMasse);
  EXPECT_EQ(kalib.KalibSchritt(), Kalibrierung::kReview);
  // "Start" in review begins anew.
  EXPECT_TRUE(kalib.Starten(karte, kMasse).punkteKlicken);
  EXPECT_EQ(kalib.KalibSchritt(), 1);
}

TEST(Kalibrierung, TakingItWithAnEmptyBoxStoresNothing) {
  Kalibrierung kalib;
  KartenRecord karte;
  // Differs from the 9.4 typed below, so that storing the filled boxes before finding the empty
  // one would show here.
  karte.LeftTopLon = 1;
  kalib.Starten(karte, kMasse);
  std::array<bool, 4> leer{};
  // A text of blanks counts as empty, and its flag alone is set.
  EXPECT_FALSE(kalib.Uebernehmen(karte, {QStringLiteral("9.4"), QStringLiteral("9.5"), QStringLiteral(" "),
                                         QStringLiteral("47.1")},
                                 1000, 800, &leer));
  EXPECT_EQ(leer, (std::array{false, false, true, false}));
  EXPECT_EQ(karte.LeftTopLon, 1);
  EXPECT_EQ(karte.PicWidth, 0);
  EXPECT_EQ(kalib.KalibSchritt(), 0);
}

TEST(Kalibrierung, PaintsThePictureGuideLinesAndMark) {
  QImage bild(1000, 800, QImage::Format_RGB32);
  bild.fill(Qt::green);
  QImage feld(400, 300, QImage::Format_RGB32);
  feld.fill(Qt::white);
  KalibAnsicht ansicht;
  ansicht.bildVersatz = {-300, -500};
  ansicht.hilfslinien = {QLineF(200, 0, 200, 300)};
  ansicht.marke = QPointF(100, 100);
  {
    QPainter maler(&feld);
    zeichneKalibrierAnsicht(maler, bild, ansicht, true);
  }
  // At (-300, -500) the picture covers the whole 400 x 300 box, so the field is green wherever
  // nothing is drawn over it.
  EXPECT_EQ(feld.pixelColor(10, 10), QColor(Qt::green));
  EXPECT_EQ(feld.pixelColor(200, 150), QColor(Qt::red));
  // Red 5 pixels beside the centre but green in the centre: the mark is an outline, not a filled
  // disc.
  EXPECT_EQ(feld.pixelColor(105, 100), QColor(Qt::red));
  EXPECT_EQ(feld.pixelColor(100, 100), QColor(Qt::green));
}

}  // namespace
}  // namespace korvian
