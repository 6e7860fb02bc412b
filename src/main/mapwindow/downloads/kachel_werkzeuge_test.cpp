/*
 * Checks, in temporary folders and without starting a tool, what is written for the two outside
 * tile tools and how their results are read. The generated texts are compared byte for byte, so a
 * changed space or line end fails a test. Views are built from left longitude, top latitude, width
 * and height in degrees: 9.5, 47.2, 0.05, 0.04 has its centre at 9.525, 47.18. The settings tests
 * depend on call order: preparation moves settings.xml to settings.org, reading uses settings.org,
 * and the clean-up moves it back.
 */
#include "main/mapwindow/downloads/kachel_werkzeuge.h"
#include "common/testing/test_files.h"
#include "main/mapwindow/picture_maps/kalibrier_dateien.h"
#include "main/mapwindow/picture_maps/karten_import.h"
#include "main/mapwindow/testing/sicht_box.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace korvian {
namespace {

using testing::box;

// Whether the file is well-formed XML: read to its end without an error.
::testing::AssertionResult wohlgeformt(const QString& pfad) {
  QFile datei(pfad);
  // Inside korvian the name testing finds the project's own helper namespace, so the GoogleTest
  // names need the leading colons.
  if (!datei.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << pfad.toStdString() << " cannot be read";
  QXmlStreamReader leser(&datei);
  while (!leser.atEnd()) leser.readNext();
  // A parse error also makes atEnd() true, so the loop ends on broken input too and hasError()
  // tells the cases apart. A file that stops before its root element is closed counts as an error.
  if (!leser.hasError()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << pfad.toStdString() << ":" << leser.lineNumber() << ": "
                                       << leser.errorString().toStdString();
}

// One sample for each zoom value from 15 down to 9. A width of 0.05 degrees has a half span of
// 2500 units and gives 13; 1.2 degrees has 60000 and gives 9.
TEST(KachelWerkzeuge, MobacZoomFromHalfTheLongitudeSpan) {
  struct Fall {
    double breite;
    int zoom;
  };
  for (const Fall& f : {Fall{0.005, 15}, Fall{0.03, 14}, Fall{0.05, 13}, Fall{0.1, 12}, Fall{0.3, 11},
                        Fall{0.9, 10}, Fall{1.2, 9}}) {
    // The height stays at 0.01 so that the width alone decides; it is printed on failure to tell
    // which case broke.
    EXPECT_EQ(mobacZoom(box(9.5, 47.2, f.breite, 0.01)), f.zoom) << f.breite;
  }
}

TEST(KachelWerkzeuge, MobacFilesGoldenAndWellFormedWithEscapedTexts) {
  QTemporaryDir werkzeug;
  const QString ordner = werkzeug.path();
  // The folder holds an escaped ampersand: reading must turn it into a plain one, and writing must
  // escape it again.
  ASSERT_TRUE(testing::writeFile(
      QDir(ordner).filePath(QStringLiteral("settings.xml")),
      "<?xml version=\"1.0\"?><settings><directories><atlasOutputDirectory>/home/u/Karten &amp; Atlas"
      "</atlasOutputDirectory></directories><mapviewMapSource>OpenStreetMap 4UMaps.eu</mapviewMapSource>"
      "</settings>"));
  const MobacEinstellungen e0 = mobacEinstellungen(ordner, box(9.5, 47.2, 0.05, 0.04), QSize(1024, 600));
  // The user's own settings are read from settings.org, which is made by the preparation.
  EXPECT_EQ(e0.ausgabeOrdner, QDir(ordner).filePath(QStringLiteral("atlases")));
  // Needed for its rename: the settings.xml written above becomes settings.org, so the next read
  // finds the user's folder and map source. The atlas name x is replaced by the second
  // preparation.
  ASSERT_TRUE(mobacVorbereiten(ordner, e0, QStringLiteral("x")));
  const MobacEinstellungen e = mobacEinstellungen(ordner, box(9.5, 47.2, 0.05, 0.04), QSize(1024, 600));
  EXPECT_EQ(e.ausgabeOrdner, QStringLiteral("/home/u/Karten & Atlas"));
  // Latitude comes first and both values are rounded: 47.18 degrees is 471.8 tenths and gives 472,
  // where cutting off would give 471; 9.525 is 95.25 tenths and gives 95.
  EXPECT_EQ(e.elementName, QStringLiteral("OpenStreetMap 4UMaps.eu_472_95"));
  // At 09:41:07 the name ends in 0907, hours and then seconds; the 41 minutes do not appear in it.
  const QString atlas = mobacAtlasName(QDateTime(QDate(2026, 12, 13), QTime(9, 41, 7)), QStringLiteral("Korvian"));
  EXPECT_EQ(atlas, QStringLiteral("202612130907_Korvian"));
  // settings.org exists by now, so this call leaves it alone and replaces the two prepared files.
  ASSERT_TRUE(mobacVorbereiten(ordner, e, atlas));
  // On the 1024 x 600 screen the window starts at x 200 and is 824 wide, which reaches the right
  // edge, and its height of 560 leaves 40 pixels. The zoom 13 follows from the half span of 2500
  // and must appear both as the view's zoom and as the selected level.
  EXPECT_EQ(testing::readAll(QDir(ordner).filePath(QStringLiteral("settings.xml"))),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       " <settings>\n"
                       "   <directories>\n"
                       "       <atlasOutputDirectory>/home/u/Karten &amp; Atlas</atlasOutputDirectory>\n"
                       "   </directories>\n"
                       "   <elementName>OpenStreetMap 4UMaps.eu_472_95</elementName>\n"
                       "   <mainWindow>\n"
                       "        <rightPanelVisible>false</rightPanelVisible>\n"
                       "        <position>200/0</position>\n"
                       "        <size>824/560</size>\n"
                       "        <maximized>false</maximized>\n"
                       "     <collapsedPanels>\n"
                       "           <collapsedPanel>Coordinates</collapsedPanel>\n"
                       "           <collapsedPanel>TileImageParameters</collapsedPanel>\n"
                       "           <collapsedPanel>Saved profiles</collapsedPanel>\n"
                       " <collapsedPanel>Zoom Levels</collapsedPanel>\n"
                       "     </collapsedPanels>\n"
                       "   </mainWindow>\n"
                       "   <mapviewCenterCoordinate lon=\"9.525\" lat=\"47.18\"/>\n"
                       "   <mapviewMapSource>OpenStreetMap 4UMaps.eu</mapviewMapSource>\n"
                       "   <mapviewZoom>13</mapviewZoom>\n"
                       "   <selectedZoomLevels>\n"
                       "       <zoomLevel>13</zoomLevel>\n"
                       "   </selectedZoomLevels>\n"
                       "   <tileImageFormat>PNG</tileImageFormat>\n"
                       "</settings>\n"));
  // The name here must equal the one later given to mobacKarten, which looks for a folder
  // beginning with it.
  EXPECT_EQ(testing::readAll(QDir(ordner).filePath(QStringLiteral("mobac-profile.xml"))),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<atlas outputFormat=\"OziPng\" name=\"202612130907_Korvian\" version=\"1\"/>\n"));
  // The byte comparison would accept a malformed text if the expected one had the same mistake, so
  // both files are also parsed.
  EXPECT_TRUE(wohlgeformt(QDir(ordner).filePath(QStringLiteral("settings.xml"))));
  EXPECT_TRUE(wohlgeformt(QDir(ordner).filePath(QStringLiteral("mobac-profile.xml"))));
  // A tall screen keeps the zoom levels open.
  EXPECT_FALSE(mobacSettingsXml(mobacEinstellungen(ordner, box(9.5, 47.2, 0.05, 0.04), QSize(1280, 1024)))
                   .contains("Zoom Levels"));
}

// The second round starts from what the first one restored, which shows that a finished round
// leaves nothing behind that blocks the next rename.
TEST(KachelWerkzeuge, TheUsersSettingsAreKeptOverTwoRunsAndRestored) {
  QTemporaryDir werkzeug;
  const QString ordner = werkzeug.path();
  const QByteArray eigene = "<settings><mapviewMapSource>Eigene</mapviewMapSource></settings>";
  ASSERT_TRUE(testing::writeFile(QDir(ordner).filePath(QStringLiteral("settings.xml")), eigene));
  for (int lauf = 0; lauf < 2; ++lauf) {
    const MobacEinstellungen e = mobacEinstellungen(ordner, box(9.5, 47.2, 0.05, 0.04), QSize(1280, 1024));
    ASSERT_TRUE(mobacVorbereiten(ordner, e, QStringLiteral("atlas")));
    EXPECT_EQ(testing::readAll(QDir(ordner).filePath(QStringLiteral("settings.org"))), eigene);
    // The tool writes its own settings back while it runs; the kept ones stay.
    ASSERT_TRUE(
        testing::writeFile(QDir(ordner).filePath(QStringLiteral("settings.xml")), "<settings>vom Werkzeug</settings>"));
    // settings.xml now holds the tool's text. Renaming it again would overwrite the user's
    // settings with it, so an existing settings.org must win.
    ASSERT_TRUE(mobacVorbereiten(ordner, e, QStringLiteral("atlas")));
    EXPECT_EQ(testing::readAll(QDir(ordner).filePath(QStringLiteral("settings.org"))), eigene);
    // The clean-up has to replace the prepared settings.xml that is in the way, and settings.org
    // must be gone afterwards, or the next preparation would take it for the kept copy.
    mobacAufraeumen(ordner);
    EXPECT_EQ(testing::readAll(QDir(ordner).filePath(QStringLiteral("settings.xml"))), eigene);
    EXPECT_FALSE(QFile::exists(QDir(ordner).filePath(QStringLiteral("settings.org"))));
  }
}

// Builds by hand the folder tree the tool would leave, then follows it through the search and the
// import.
TEST(KachelWerkzeuge, TheToolsMapsAreFoundAndImported) {
  QTemporaryDir programm;
  const QDir p(programm.path());
  p.mkpath(QStringLiteral("Maps"));
  MobacEinstellungen e;
  e.ausgabeOrdner = p.filePath(QStringLiteral("atlases"));
  e.elementName = QStringLiteral("OSM_472_95");
  // What the tool leaves: an atlas folder named after the atlas with a time appended.
  const QString element = p.filePath(QStringLiteral("atlases/202612130907_Korvian_2026-12-13_094107/OSM_472_95"));
  // Created in reverse order, so that the sorted result below does not merely repeat the order of
  // creation.
  for (const char* name : {"b", "a"}) {
    QDir().mkpath(element);
    QImage bild(20, 20, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    ASSERT_TRUE(bild.save(QDir(element).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    // Points 1 and 3 are opposite corners: top left at 9.5, 47.2 and bottom right at 9.55, 47.16.
    // The picture name in the header and the size of 20 x 20 match the PNG saved just before.
    ASSERT_TRUE(testing::writeFile(
        QDir(element).filePath(QString::fromLatin1(name) + QStringLiteral(".map")),
        QByteArray("OziExplorer Map Data File Version 2.2\r\n") + name +
            ".png\r\nx\r\nMMPLL, 1, 9.5, 47.2\r\nMMPLL, 3, 9.55, 47.16\r\nIWH,Map Image Width/Height,20,20\r\n"));
  }
  QString atlasOrdner;
  // The atlas name lacks the appended time, so the folder is found by its beginning; the maps come
  // from its subfolder named by elementName.
  const QStringList karten = mobacKarten(e, QStringLiteral("202612130907_Korvian"), &atlasOrdner);
  ASSERT_EQ(karten, (QStringList{QDir(element).filePath(QStringLiteral("a.map")),
                                 QDir(element).filePath(QStringLiteral("b.map"))}));
  // The atlas folder is the parent of the element folder, not the folder that holds the maps.
  EXPECT_EQ(atlasOrdner, QFileInfo(element).path());
  // An atlas name without a matching folder gives an empty list, and the output pointer may be
  // null.
  EXPECT_TRUE(mobacKarten(e, QStringLiteral("anderer"), nullptr).isEmpty());
  // The place lookup returns an empty table, so the import runs here without real place data.
  const KartenImport import(p.filePath(QStringLiteral("Maps")), [](double, double, int) { return OrteTabelle{}; });
  KartenRecordListe liste;
  for (const QString& karte : karten) EXPECT_GT(import.CalMapImport(liste, karte), 0);
  EXPECT_EQ(liste.anzahl(), 3);
  // After the import the picture is also found in Maps, outside the atlas folder it was made in.
  EXPECT_TRUE(QFile::exists(p.filePath(QStringLiteral("Maps/a.png"))));
}

// The view reaches from 9.47, 47.28 at the top left to 9.64, 47.04 at the bottom right, since the
// width is added to the longitude and the height taken from the latitude.
TEST(KachelWerkzeuge, MapCalibratorFilesForTheView) {
  const SichtBoxRec b = box(9.47, 47.28, 0.17, 0.24);
  // 9.47 degrees is 947000 units and gives 94700, 47.28 is 4728000 and gives 47280. The zoom 14.8
  // is cut to 14, not rounded to 15.
  const QString basis = mcBasisname(b, 14.8);
  EXPECT_EQ(basis, QStringLiteral("MC9470047280_14"));
  const QByteArray gmi = mcGmi(basis, b);
  // The point lines hold x, y, longitude, latitude, while the border line runs top, left, bottom,
  // right. Swapping the two orders would exchange latitude and longitude.
  EXPECT_EQ(gmi, QByteArray("Map Calibration data file v3.0\r\nMC9470047280_14.jpg\r\n2000\r\n2000\r\n"
                            "0;0;9.47;47.28\r\n2000;2000;9.64;47.04\r\nBorder and Scale\r\n"
                            "47.28;9.47;47.04;9.64\r\n7000;13000\r\n"));
  // Read back, point 1 is the top-left corner and point 2 the bottom-right one.
  const KalibrierDatei d = leseGmi(gmi);
  EXPECT_EQ(d.bild, QStringLiteral("MC9470047280_14.jpg"));
  // The calibration values are compared in float precision, with GoogleTest's tolerance of four
  // units in the last place.
  EXPECT_FLOAT_EQ(d.kalibrierung.LeftTopLon, 9.47f);
  EXPECT_FLOAT_EQ(d.kalibrierung.RightTopLat, 47.28f);
  EXPECT_FLOAT_EQ(d.kalibrierung.RightTopLon, 9.64f);
  EXPECT_FLOAT_EQ(d.kalibrierung.MiddleBotLat, 47.04f);
  EXPECT_FLOAT_EQ(d.kalibrierung.RightTopX, 2000);
}

TEST(KachelWerkzeuge, Line44OfTheToolsConfigurationNamesThePicture) {
  QTemporaryDir werkzeug;
  const QDir w(werkzeug.path());
  // The folder is still empty: without an existing configuration the call fails.
  EXPECT_FALSE(mcConfigSchreiben(w.path(), QStringLiteral("Z:\\x.jpg"))) << "the tool never ran";
  QByteArray config;
  // Fifty numbered lines with CR LF ends, so a replacement that is off by one shows up in a
  // neighbour.
  for (int i = 1; i <= 50; ++i) config += "zeile" + QByteArray::number(i) + "\r\n";
  ASSERT_TRUE(testing::writeFile(w.filePath(QStringLiteral("Config.ini")), config));
  ASSERT_TRUE(mcConfigSchreiben(w.path(), QStringLiteral("Z:\\home\\u\\Korvian\\Maps\\MC1_2.jpg")));
  // The name is matched in any letter case but must keep its own spelling, and the new file used
  // for the replacement must not remain beside it.
  EXPECT_EQ(w.entryList(QDir::Files), QStringList{QStringLiteral("Config.ini")});
  const QList<QByteArray> zeilen = testing::readAll(w.filePath(QStringLiteral("Config.ini"))).split('\n');
  ASSERT_EQ(zeilen.size(), 51);
  EXPECT_EQ(zeilen[42], "zeile43\r");
  EXPECT_EQ(zeilen[43], "Z:\\home\\u\\Korvian\\Maps\\MC1_2.jpg\r");
  EXPECT_EQ(zeilen[44], "zeile45\r");
}

}  // namespace
}  // namespace korvian
