/*
 * Checks which keys a picture list holds after it is built from a program folder, and what becomes
 * of the mask colour when a picture is prepared for drawing. The tests on a made-up installation
 * put in just the pictures their case needs and then call PicListAufbauen or GruppenBildLaden on
 * it. Pictures get different widths where a test must tell which file a key came from. The last
 * test reads the shipped data folder instead, so it fails when a picture there is missing, too
 * small or has another background.
 */
#include "main/traffic/window/pic_list.h"

#include "common/testing/widget_application.h"
#include "main/traffic/window/tmc_bilder.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"

#include <gtest/gtest.h>

#include <QDirIterator>

namespace korvian {
namespace {

// A mark that is mask colour everywhere except one red pixel at (12, 12), so a test can tell a
// drawn pixel from one that was left out.
QImage notBild() {
  QImage bild(24, 24, QImage::Format_RGB32);
  bild.fill(PicList::kMaskColour);
  bild.setPixel(12, 12, qRgb(255, 0, 0));
  return bild;
}

// DANGER.bmp matches neither "*Bl*" nor "POI_Pfeil*" and so gets no key. The expected order is
// that of the map's string keys: digits, then capitals, then small letters, with "50Bl" before the
// longer "50BlAmpel".
TEST(PicListTest, LoadsTheNumberedSpeedCameraSignsAndTheArrows) {
  testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  for (const char* name : {"POI/50Bl.bmp", "POI/50BlAmpel.bmp", "POI/BlAmpel.bmp", "POI/POI_Pfeil3.bmp", "POI/DANGER.bmp"}) {
    inst.bild(QString::fromLatin1(name));
  }
  PicList liste;
  PicListAufbauen(liste, inst.path(), notBild());
  EXPECT_EQ(liste.keys(), (QStringList{"50Bl", "50BlAmpel", "BlAmpel", "POI_Pfeil3", "not"}));
  EXPECT_FALSE(liste.contains(QStringLiteral("TMC_Stau"))) << "no traffic icons without Traffic.bmp";
}

TEST(PicListTest, TrafficIconsOnlyWithTheTrafficSwitchAndFrostSharesRoadWorks) {
  testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  // The width of 30 identifies this file later, when it is looked up under the key "TMC_Frost".
  inst.bild(QStringLiteral("Data/TMC/TMC_Baustelle.bmp"), 30);
  inst.bild(QStringLiteral("Data/TMC/TMC_Stau.bmp"));
  PicList ohne;
  PicListAufbauen(ohne, inst.path(), notBild());
  EXPECT_FALSE(ohne.contains(QStringLiteral("TMC_Baustelle")));
  // Added after the first list was built, so the same folder gives both results and this one file
  // makes the difference.
  inst.bild(QStringLiteral("Data/TMC/Traffic.bmp"));
  PicList mit;
  PicListAufbauen(mit, inst.path(), notBild());
  EXPECT_TRUE(mit.contains(QStringLiteral("TMC_Stau")));
  EXPECT_EQ(mit.image(QStringLiteral("TMC_Frost")).width(), 30);
  EXPECT_FALSE(mit.contains(QStringLiteral("TMC_Wind"))) << "a missing file leaves its key out";
  EXPECT_TRUE(mit.icon(QStringLiteral("TMC_Wind")).isNull());
}

TEST(PicListTest, GroupPicturesGetACrossedOutTwinAndTheMaskColourIsLeftOut) {
  testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  inst.bild(QStringLiteral("POI/Fuel.bmp"));
  PicList liste;
  // GruppenBildLaden has no parameter for the mark, so the list must hold it under "not" before a
  // group is loaded.
  liste.add(QStringLiteral("not"), notBild());
  ASSERT_TRUE(GruppenBildLaden(liste, QStringLiteral("Fuel"), inst.file(QStringLiteral("POI/Fuel.bmp"))));
  EXPECT_FALSE(GruppenBildLaden(liste, QStringLiteral("Gone"), inst.file(QStringLiteral("POI/Gone.bmp"))));
  EXPECT_EQ(liste.image(QStringLiteral("notFuel")).pixel(12, 12), qRgb(255, 0, 0));
  // The stored picture keeps the mask colour as ordinary pixels; transparency comes from
  // MaskiertesBild, which gives alpha 0 at (1, 1) and leaves the red pixel at 255.
  EXPECT_EQ(liste.image(QStringLiteral("notFuel")).pixel(1, 1), PicList::kMaskColour.rgb());
  const QImage maskiert = MaskiertesBild(liste.image(QStringLiteral("notFuel")));
  EXPECT_EQ(qAlpha(maskiert.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(maskiert.pixel(12, 12)), 255);
}

// Way points have their picture before any POI group table names it; a "WayPoints" group row
// brings its own.
TEST(PicListTest, WayPointsHaveTheirPictureUntilTheirGroupBringsItsOwn) {
  testing::widgetApplication();
  testing::TmcFensterInstallation inst;
  inst.bild(QStringLiteral("POI/WayPoint.bmp"), 22);
  inst.bild(QStringLiteral("POI/Eigene.bmp"), 30);
  PicList liste;
  PicListAufbauen(liste, inst.path(), notBild());
  EXPECT_EQ(liste.image(QStringLiteral("WayPoints")).width(), 22);
  // Loading under a key that is already there replaces its picture: the width goes from 22 to 30.
  ASSERT_TRUE(GruppenBildLaden(liste, QStringLiteral("WayPoints"), inst.file(QStringLiteral("POI/Eigene.bmp"))));
  EXPECT_EQ(liste.image(QStringLiteral("WayPoints")).width(), 30);
}

// The pictures the program ships for the traffic window.
TEST(ShippedTrafficPicturesTest, EveryPictureExistsIsLargeEnoughAndUsesTheMaskColour) {
  testing::widgetApplication();
  const QDir data(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR));
  QStringList namen{"Data/TMC/Traffic.bmp"};
  for (const char* icon : {"Baustelle", "Gefahr", "Glaette", "Sperrung", "Spur", "Stau", "Unfall", "Wetter", "Wind", "Info"}) {
    namen << QStringLiteral("Data/TMC/TMC_%1.bmp").arg(QLatin1String(icon));
  }
  for (int i = 0; i <= 8; ++i) namen << QStringLiteral("POI/POI_Pfeil%1.bmp").arg(i);
  for (const char* bild : {"Speaker", "SpeakerNot", "PicNot", "TMC_Rot", "TMC_Gelb", "TMC_Gruen"}) {
    namen << QStringLiteral("Data/TMCInfo/%1.bmp").arg(QLatin1String(bild));
  }
  for (int i = 1; i <= 13; ++i) namen << QStringLiteral("Data/TMCInfo/Tray%1.bmp").arg(i);
  namen << QStringLiteral("Data/RadioPics/nologo.jpg") << QStringLiteral("Data/RadioPics/Search.jpg");
  for (const QString& name : namen) {
    const QImage bild(data.filePath(name));
    // ASSERT ends the test at the first unreadable picture, because the pixel checks below need a
    // loaded image.
    ASSERT_FALSE(bild.isNull()) << name.toStdString();
    EXPECT_GE(bild.width(), 22) << name.toStdString();
    EXPECT_GE(bild.height(), 22) << name.toStdString();
    const QColor ecke = bild.pixelColor(0, 0);
    const QColor maske = PicList::kMaskColour;
    // The distance is the sum of the three channel differences, taken at the top left corner,
    // which has to be background.
    const int abstand = std::abs(ecke.red() - maske.red()) + std::abs(ecke.green() - maske.green()) +
                        std::abs(ecke.blue() - maske.blue());
    // JPEG is lossy, so its corner may be off by 12 in total: 4 in each channel passes, 5 + 4 + 4
    // = 13 fails. A bitmap must match exactly.
    EXPECT_LE(abstand, name.endsWith(QLatin1String(".jpg")) ? 12 : 0) << name.toStdString();
  }
  TrayBilder tray;
  tray.laden(data.path());
  for (int i = 1; i <= TrayBilder::kAnzahl; ++i) EXPECT_FALSE(tray.bild(i).isNull()) << i;
  // One past Tray13, the last tray file checked above: an index beyond the pictures gives a null
  // image.
  EXPECT_TRUE(tray.bild(14).isNull());
  // The speed-camera signs that POI records name as their icon are found by the list.
  PicList liste;
  // A null mark is enough here, since the keys checked below come from files.
  PicListAufbauen(liste, data.path(), QImage());
  EXPECT_TRUE(liste.contains(QStringLiteral("50Bl")));
  EXPECT_TRUE(liste.contains(QStringLiteral("50BlAmpel")));
  EXPECT_TRUE(liste.contains(QStringLiteral("TMC_Frost")));
  EXPECT_TRUE(liste.contains(QStringLiteral("POI_Pfeil8")));
}

}  // namespace
}  // namespace korvian
