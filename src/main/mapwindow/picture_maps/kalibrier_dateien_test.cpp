/*
 * Tests the two calibration file readers on small texts held in memory, so no file is opened. The
 * OziExplorer tests share one complete map text and change or drop one part of it, so each shows
 * what that part contributes. The MapCalibrator test runs a table of file endings behind one
 * common head, because the second point is found by its place and not by a label. The last two
 * tests feed both readers too few lines and the OziExplorer reader numbers too large for a float.
 */
#include "main/mapwindow/picture_maps/kalibrier_dateien.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A .map file as the tile tool leaves it (Windows line breaks, a Windows path in line 2).
constexpr char kOziMap[] =
    "OziExplorer Map Data File Version 2.2\r\n"
    "C:\\Atlas\\Vaduz\\vaduz.png\r\n"
    "vaduz.png\r\n"
    "1 ,Map Code,\r\n"
    "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n"
    "Map Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n"
    "MMPNUM,4\r\n"
    "MMPXY, 1, 0, 0\r\n"
    "MMPXY, 2, 800, 0\r\n"
    "MMPXY, 3, 800, 600\r\n"
    "MMPXY, 4, 0, 600\r\n"
    "MMPLL, 1,   9.480000,  47.160000\r\n"
    "MMPLL, 2,   9.560000,  47.160000\r\n"
    "MMPLL, 3,   9.560000,  47.120000\r\n"
    "MMPLL, 4,   9.480000,  47.120000\r\n"
    "IWH,Map Image Width/Height,801,600\r\n";

// Points 1 and 3 carry the four edges between them; points 2 and 4 repeat the same values, so this
// text alone would not show which corners were read.
TEST(KalibrierDateien, OziMapGivesCornersAndPictureSize) {
  const KalibrierDatei d = leseOziMap(kOziMap);
  EXPECT_EQ(d.bild, QStringLiteral("C:\\Atlas\\Vaduz\\vaduz.png"));
  const KartenRecord& k = d.kalibrierung;
  EXPECT_FLOAT_EQ(k.LeftTopLon, 9.48f);
  EXPECT_FLOAT_EQ(k.RightTopLat, 47.16f);
  EXPECT_FLOAT_EQ(k.RightTopLon, 9.56f);
  EXPECT_FLOAT_EQ(k.MiddleBotLat, 47.12f);
  // The width comes from the IWH line: the MMPXY line of point 2 says 800, so 801 tells the two
  // sources apart.
  EXPECT_EQ(k.RightTopX, 801);
  EXPECT_EQ(k.LeftBotY, 600);
  EXPECT_EQ(k.MiddleBotX, 400);  // the half width without its fraction
  EXPECT_EQ(k.MiddleBotY, 600);
  EXPECT_EQ(k.LeftTopX, 0);
  EXPECT_EQ(k.LeftTopY, 0);
  EXPECT_EQ(k.RightTopY, 0);
  EXPECT_EQ(k.LeftBotX, 0);
}

// Without the blank, field 1 is "1" instead of " 1" and no corner matches. The IWH line is
// untouched, so the size is still read.
TEST(KalibrierDateien, OziMapPointNumbersNeedTheirBlank) {
  QByteArray ohneBlank(kOziMap);
  ohneBlank.replace("MMPLL, ", "MMPLL,");
  const KartenRecord k = leseOziMap(ohneBlank).kalibrierung;
  EXPECT_EQ(k.LeftTopLon, 0);
  EXPECT_EQ(k.RightTopLon, 0);
  EXPECT_EQ(k.RightTopX, 801);
}

TEST(KalibrierDateien, OziMapWithoutSizeLineLeavesThePointsAtZero) {
  QByteArray ohneGroesse(kOziMap);
  ohneGroesse.replace("IWH,Map Image Width/Height,801,600\r\n", "");
  const KartenRecord k = leseOziMap(ohneGroesse).kalibrierung;
  EXPECT_FLOAT_EQ(k.LeftTopLon, 9.48f);
  EXPECT_EQ(k.RightTopX, 0);
  EXPECT_EQ(k.MiddleBotY, 0);
}

TEST(KalibrierDateien, GmiPointsByTheirPlaceBeforeTheEndMark) {
  struct Fall {
    const char* name;
    QByteArray inhalt;
    float rechtsX, untenY, rechtsLon, untenLat;
  };
  const QByteArray kopf = "Map Calibration data file v3.0\nMC00947_047_14.jpg\n2000\n2000\n0;0;9.47;47.28\n";
  // The second point is the line before the last one read. In "three points" the reading stops at
  // the end mark, so 1990;1980 wins over 10;10. Without an end mark 7000;13000 is the last line,
  // which leaves 1000;1500; the closing line break must not count as one more line.
  const std::vector<Fall> faelle = {
      {"two points", kopf + "2000;2000;9.64;47.04\nBorder and Scale\n9.47;47.28;9.64;47.04\n7000;13000\n", 2000,
       2000, 9.64f, 47.04f},
      {"three points: the last one counts", kopf + "10;10;9.5;47.2\n1990;1980;9.63;47.05\nBorder and Scale\n", 1990,
       1980, 9.63f, 47.05f},
      {"one point", kopf + "Border and Scale\n9.47;47.28;9.64;47.04\n", 0, 0, 0, 0},
      {"no end mark: the line before the last", kopf + "1000;1500;9.6;47.1\n7000;13000\n", 1000, 1500, 9.6f, 47.1f},
      {"nothing after the first point", kopf, 0, 0, 0, 0},
      {"decimal commas", kopf + "2000;2000;9,64;47,04\nBorder and Scale\n", 2000, 2000, 9.64f, 47.04f},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const KalibrierDatei d = leseGmi(f.inhalt);
    EXPECT_EQ(d.bild, QStringLiteral("MC00947_047_14.jpg"));
    const KartenRecord& k = d.kalibrierung;
    EXPECT_EQ(k.LeftTopX, 0);
    EXPECT_FLOAT_EQ(k.LeftTopLon, 9.47f);
    EXPECT_FLOAT_EQ(k.RightTopLat, 47.28f);
    EXPECT_FLOAT_EQ(k.RightTopX, f.rechtsX);
    EXPECT_FLOAT_EQ(k.LeftBotY, f.untenY);
    EXPECT_FLOAT_EQ(k.RightTopLon, f.rechtsLon);
    EXPECT_FLOAT_EQ(k.MiddleBotLat, f.untenLat);
    // Point 3 is derived from point 2: a right edge at 1990 gives a bottom middle at 995.
    EXPECT_FLOAT_EQ(k.MiddleBotX, f.rechtsX / 2);
    EXPECT_FLOAT_EQ(k.MiddleBotY, f.untenY);
    EXPECT_EQ(k.RightTopY, 0);
    EXPECT_EQ(k.LeftBotX, 0);
  }
}

TEST(KalibrierDateien, ShortOrEmptyFilesGiveNothing) {
  for (const QByteArray& inhalt : {QByteArray(), QByteArray("x"), QByteArray("\n\n\n"), QByteArray("a\r\nb")}) {
    EXPECT_EQ(leseOziMap(inhalt).kalibrierung.LeftTopLon, 0);
    EXPECT_EQ(leseGmi(inhalt).kalibrierung.LeftTopLon, 0);
  }
}

// A float ends near 3.4e38, so 1e39 and 1e300 become 0 while their neighbours on the same line
// keep their values.
TEST(KalibrierDateien, NumbersBeyondSinglePrecisionReadAsZero) {
  const KartenRecord k =
      leseOziMap("x\nv.png\nMMPLL, 1, 1e39, -47.5\nIWH,Map Image Width/Height,1e300,600\n").kalibrierung;
  EXPECT_EQ(k.LeftTopLon, 0);
  EXPECT_FLOAT_EQ(k.RightTopLat, -47.5f);
  EXPECT_EQ(k.RightTopX, 0);
  EXPECT_EQ(k.LeftBotY, 600);
}

}  // namespace
}  // namespace korvian
