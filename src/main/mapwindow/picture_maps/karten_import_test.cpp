/*
 * Runs KartenImport on real files in a temporary folder: calibration files and pictures are
 * written to atlas/Vaduz, imported into Maps, and then checked in the list, in Maps.ini and on the
 * disk. The place search is replaced by orteIn or keineOrte, so the alias depends on a chosen
 * distance and not on the map's position. The copier is replaced where a test must see a copy fail
 * or prove that none happens. Two tests go further: one cuts the power after an import, the other
 * compares the corners with gdalinfo, when that is installed.
 */
#include "common/files/ini_file.h"
#include "common/files/testing/power_cut_disk.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/mapwindow/picture_maps/karten_import.h"
#include "main/mapwindow/view/maps_ini.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace korvian {
namespace {

// Two places beside Vaduz, nearest first, `km` away.
KartenImport::OrteSuche orteIn(double km) {
  // Has the shape alias() reads: a first row without a place, then rows starting with name and
  // distance. The second place lies 2 km farther, so km = 3 gives 3 and 5.
  return [km](double, double, int) {
    return OrteTabelle{{QStringLiteral("2")},
                       {QStringLiteral("Vaduz"), QString::number(km), QString(), QString(), QString()},
                       {QStringLiteral("Schaan"), QString::number(km + 2), QString(), QString(), QString()}};
  };
}

KartenImport::OrteSuche keineOrte() {
  // One row and no place, so alias() finds too few rows and answers an empty text.
  return [](double, double, int) { return OrteTabelle{{QString()}}; };
}

class KartenImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(ordner_.path()).mkpath(QStringLiteral("Maps")));
    ASSERT_TRUE(QDir(ordner_.path()).mkpath(QStringLiteral("atlas/Vaduz")));
  }
  QString maps() const { return QDir(ordner_.path()).filePath(QStringLiteral("Maps")); }
  QString atlas(const QString& name) const { return QDir(ordner_.path()).filePath(QStringLiteral("atlas/Vaduz/") + name); }
  // Returns void because ASSERT_TRUE leaves the function with a plain return. The file is closed
  // when f goes out of scope, before an import reads it.
  static void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
  }
  static void bild(const QString& pfad, QColor farbe, int breite = 80, int hoehe = 60) {
    QImage b(breite, hoehe, QImage::Format_RGB32);
    b.fill(farbe);
    ASSERT_TRUE(b.save(pfad));
  }
  // Passes "?" as the default, so that a key missing from Maps.ini differs from one written with
  // an empty value.
  QString ini(const QString& section, const char* key) const {
    return SystemAPI::INILesen(QDir(maps()).filePath(QStringLiteral("Maps.ini")), section, QString::fromLatin1(key),
                               QStringLiteral("?"));
  }
  QByteArray oziMap(const QString& zeile2) const {
    return "OziExplorer Map Data File Version 2.2\r\n" + zeile2.toUtf8() +
           "\r\nvaduz.png\r\n1 ,Map Code,\r\nWGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n"
           "MMPLL, 1,   9.480000,  47.160000\r\nMMPLL, 3,   9.560000,  47.120000\r\n"
           "IWH,Map Image Width/Height,80,60\r\n";
  }

  QTemporaryDir ordner_;
};

TEST_F(KartenImportTest, OziMapCopiesThePictureAndWritesTheRecordWithLayersOff) {
  bild(atlas(QStringLiteral("vaduz.png")), Qt::green);
  // Line 2 holds the tool's Windows path, which does not exist here: the name beside the file counts.
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("C:\\Users\\x\\atlas\\vaduz.png")));
  KartenRecordListe karten;
  const int index = KartenImport(maps(), orteIn(3)).CalMapImport(karten, atlas(QStringLiteral("vaduz.map")));
  // A new list already counts one entry, so the first appended record gets index 2. The answer 0
  // thus stays free for a failed import.
  ASSERT_EQ(index, 2);
  EXPECT_TRUE(QFile::exists(QDir(maps()).filePath(QStringLiteral("vaduz.png"))));
  EXPECT_EQ(karten[2].Name, QStringLiteral("vaduz"));
  EXPECT_EQ(karten[2].MapAlias, QStringLiteral("Vaduz/Schaan [vaduz]"));
  for (const char* key : {"ShowStreet", "ShowCities", "ShowAreas", "ShowOther"}) EXPECT_EQ(ini("vaduz", key), "0") << key;
  EXPECT_EQ(ini(QStringLiteral("vaduz"), "ShowMap"), QStringLiteral("1"));
  EXPECT_EQ(ini(QStringLiteral("vaduz"), "MapAlias"), QStringLiteral("Vaduz/Schaan [vaduz]"));
  // Read back through the folder, the picture is a calibrated map.
  const KartenOrdner gelesen = leseKartenOrdner(maps());
  ASSERT_EQ(gelesen.karten.anzahl(), 2);
  EXPECT_FLOAT_EQ(gelesen.karten[2].LeftTopLon, 9.48f);
  EXPECT_FLOAT_EQ(gelesen.karten[2].MiddleBotLat, 47.12f);
  // No corner pixel stands in the file; the right edge is the picture's width of 80.
  EXPECT_FLOAT_EQ(gelesen.karten[2].RightTopX, 80);
}

TEST_F(KartenImportTest, AliasOnlyFromNearPlacesAndMadeUnique) {
  bild(atlas(QStringLiteral("vaduz.png")), Qt::green);
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("vaduz.png")));
  KartenRecordListe karten;
  KartenRecord vorhanden;
  vorhanden.MapAlias = QStringLiteral("Vaduz/Schaan [vaduz]");
  karten.anhaengen(vorhanden);
  // The nearest place at 24 km is within the 25 km limit. The second, at 26 km, is beyond it, but
  // its distance is not checked.
  int index = KartenImport(maps(), orteIn(24)).CalMapImport(karten, atlas(QStringLiteral("vaduz.map")));
  ASSERT_GT(index, 0);
  // The plain alias is taken by the record appended above, so the new one gets a leading "*".
  EXPECT_EQ(karten[index].MapAlias, QStringLiteral("*Vaduz/Schaan [vaduz]"));
  index = KartenImport(maps(), orteIn(26)).CalMapImport(karten, atlas(QStringLiteral("vaduz.map")));
  EXPECT_EQ(karten[index].MapAlias, QString());
  index = KartenImport(maps(), keineOrte()).CalMapImport(karten, atlas(QStringLiteral("vaduz.map")));
  EXPECT_EQ(karten[index].MapAlias, QString());
  // The three imports write the same section "vaduz", so the last one counts: its empty alias has
  // replaced the earlier one.
  EXPECT_EQ(ini(QStringLiteral("vaduz"), "MapAlias"), QString());
}

TEST_F(KartenImportTest, GmiPictureBesideTheFileAndItsOwnSeparator) {
  bild(atlas(QStringLiteral("MC00947_047_14.jpg")), Qt::blue);
  schreibe(atlas(QStringLiteral("MC00947_047_14.gmi")),
           "Map Calibration data file v3.0\n../../MC00947_047_14.jpg\n2000\n2000\n0;0;9.47;47.28\n"
           "2000;2000;9.64;47.04\nBorder and Scale\n47.28;9.47;47.04;9.64\n7000;13000\n");
  KartenRecordListe karten;
  const int index = KartenImport(maps(), orteIn(3)).CalGMIImport(karten, atlas(QStringLiteral("MC00947_047_14.gmi")));
  ASSERT_EQ(index, 2);
  EXPECT_EQ(karten[2].MapAlias, QStringLiteral("Vaduz / Schaan [MC00947_047_14]"));
  EXPECT_FLOAT_EQ(karten[2].RightTopX, 2000);
  // Halfway along the bottom edge: 2000 / 2 = 1000.
  EXPECT_FLOAT_EQ(karten[2].MiddleBotX, 1000);
  EXPECT_TRUE(QFile::exists(QDir(maps()).filePath(QStringLiteral("MC00947_047_14.jpg"))));
}

TEST_F(KartenImportTest, ToolPicturesGetNoPlaceNames) {
  bild(atlas(QStringLiteral("VaziRoz1.jpg")), Qt::blue);
  // The calibration file is called v, so what suppresses the alias is the name of the picture. The
  // places at 3 km would otherwise give one.
  schreibe(atlas(QStringLiteral("v.gmi")), "v3\nVaziRoz1.jpg\n\n\n0;0;9.47;47.28\n2000;2000;9.64;47.04\nBorder and Scale\n");
  KartenRecordListe karten;
  const int index = KartenImport(maps(), orteIn(3)).CalGMIImport(karten, atlas(QStringLiteral("v.gmi")));
  ASSERT_GT(index, 0);
  EXPECT_EQ(karten[index].MapAlias, QString());
}

TEST_F(KartenImportTest, MissingFileOrPictureAppendsNothing) {
  KartenRecordListe karten;
  const KartenImport import(maps(), orteIn(3));
  EXPECT_EQ(import.CalMapImport(karten, atlas(QStringLiteral("fehlt.map"))), 0);
  // Neither the path, nor the path below the folder, nor nirgends.png beside the file exists.
  // oziBildPfad still answers that last candidate, and insKartenOrdner turns it down because it is
  // no file.
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("C:\\fehlt\\nirgends.png")));
  EXPECT_EQ(import.CalMapImport(karten, atlas(QStringLiteral("vaduz.map"))), 0);
  // A file that is no picture is never copied.
  schreibe(atlas(QStringLiteral("geheim.txt")), "x");
  // This path is absolute and the file exists, so it is found; the check of the picture type is
  // what stops the import.
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(atlas(QStringLiteral("geheim.txt"))));
  EXPECT_EQ(import.CalMapImport(karten, atlas(QStringLiteral("vaduz.map"))), 0);
  EXPECT_EQ(karten.anzahl(), 1);
  // Hidden files are listed too, since the temporary copies start with a dot. An empty folder also
  // means that no Maps.ini was written.
  EXPECT_TRUE(QDir(maps()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(KartenImportTest, AFailedCopyKeepsTheOldPicture) {
  const QString alt = QDir(maps()).filePath(QStringLiteral("vaduz.png"));
  bild(alt, Qt::red);
  bild(atlas(QStringLiteral("vaduz.png")), Qt::green);
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("vaduz.png")));
  KartenImport import(maps(), orteIn(3));
  // The copy breaks off half-way.
  import.setzeKopierer([](const QString&, const QString& nach) {
    // Leaves four bytes under the temporary name before it reports failure, so there is a remnant
    // to clear away.
    QFile f(nach);
    if (f.open(QIODevice::WriteOnly)) f.write("\x89PNG");
    return false;
  });
  KartenRecordListe karten;
  EXPECT_EQ(import.CalMapImport(karten, atlas(QStringLiteral("vaduz.map"))), 0);
  EXPECT_EQ(QImage(alt).pixelColor(1, 1), QColor(Qt::red));
  // The old picture alone remains: the broken temporary copy is removed, and the import returned
  // before MapSave could create Maps.ini.
  EXPECT_EQ(QDir(maps()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vaduz.png")});
  // A working copy replaces it.
  import.setzeKopierer([](const QString& von, const QString& nach) { return QFile::copy(von, nach); });
  // Index 2 again, because the failed import appended nothing.
  EXPECT_EQ(import.CalMapImport(karten, atlas(QStringLiteral("vaduz.map"))), 2);
  EXPECT_EQ(QImage(alt).pixelColor(1, 1), QColor(Qt::green));
}

// A power cut right after an import returned, whatever the disk lost or tore of what was not
// synced, finds the picture whole in Maps and its record in Maps.ini: the user may delete the
// picture where it came from next.
TEST_F(KartenImportTest, APowerCutAfterTheImportFindsThePictureWholeWithItsRecord) {
  // Many colours, so that the picture spans several sectors and a torn one shows.
  QImage muster(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < muster.height(); ++y) {
    for (int x = 0; x < muster.width(); ++x) muster.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, x * y % 256));
  }
  ASSERT_TRUE(muster.save(atlas(QStringLiteral("vaduz.png"))));
  const QByteArray neu = testing::readAll(atlas(QStringLiteral("vaduz.png")));
  schreibe(atlas(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("vaduz.png")));
  const QString imOrdner = QDir(maps()).filePath(QStringLiteral("vaduz.png"));
  const struct {
    const char* was;
    bool altesBild;
  } faelle[] = {{"an old picture replaced", true}, {"a new picture", false}};
  for (const auto& fall : faelle) {
    for (const testing::PowerCutDisk::Outcome outcome : testing::kEveryPowerCutOutcome) {
      SCOPED_TRACE(std::string(fall.was) + ", " + testing::nameOf(outcome));
      // Clears the picture and Maps.ini of the round before, which would otherwise satisfy the
      // checks even if this import had lost its files.
      for (const QString& name : QDir(maps()).entryList(QDir::Files | QDir::Hidden)) QDir(maps()).remove(name);
      if (fall.altesBild) bild(imOrdner, Qt::red);
      ASSERT_TRUE(testing::cutOffByPowerLoss(maps(), outcome, [&](testing::PowerCutDisk&, const std::function<void()>& cut) {
        KartenRecordListe karten;
        // The cut comes only after CalMapImport has returned an index, since what is tested is the
        // state from its return on.
        if (KartenImport(maps(), orteIn(3)).CalMapImport(karten, atlas(QStringLiteral("vaduz.map"))) > 0) cut();
      }));
      const QByteArray gefunden = testing::readAll(imOrdner);
      // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the bytes of
      // both pictures.
      EXPECT_TRUE(gefunden == neu) << "not the imported picture: " << gefunden.size() << " of " << neu.size()
                                   << " bytes";
      EXPECT_EQ(ini(QStringLiteral("vaduz"), "ShowMap"), QStringLiteral("1"));
    }
  }
}

TEST_F(KartenImportTest, APictureInMapsAlreadyStaysWhereItIs) {
  const QString imOrdner = QDir(maps()).filePath(QStringLiteral("vaduz.png"));
  bild(imOrdner, Qt::red);
  // The .map file lies in Maps as well, so its picture resolves to the one already there. The
  // copier set below always fails; an index of 2 proves that it was not needed.
  schreibe(QDir(maps()).filePath(QStringLiteral("vaduz.map")), oziMap(QStringLiteral("vaduz.png")));
  KartenImport import(maps(), keineOrte());
  import.setzeKopierer([](const QString&, const QString&) { return false; });
  KartenRecordListe karten;
  EXPECT_EQ(import.CalMapImport(karten, QDir(maps()).filePath(QStringLiteral("vaduz.map"))), 2);
  EXPECT_EQ(karten[2].Datei, imOrdner);
}

// The corners read from a hand-written .map file agree with those the GDAL OziExplorer reader
// finds in it.
TEST_F(KartenImportTest, OziCornersAgreeWithGdal) {
  const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
  if (gdalinfo.isEmpty()) GTEST_SKIP() << "gdalinfo (gdal-bin) not installed";
  // The size matches the 800 x 600 the .map file states.
  bild(atlas(QStringLiteral("vaduz.png")), Qt::green, 800, 600);
  // The two points and the four corners give the same places in two notations: 47 degrees 9.6
  // minutes is 47 + 9.6 / 60 = 47.16, and 9 degrees 28.8 minutes is 9.48. Both readers must
  // therefore reach the same corners, whichever lines they use.
  const QByteArray map =
      "OziExplorer Map Data File Version 2.2\r\nvaduz.png\r\nvaduz.png\r\n1 ,Map Code,\r\n"
      "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\nReserved 1\r\nReserved 2\r\n"
      "Magnetic Variation,,,E\r\nMap Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n"
      "Point01,xy,    0,    0,in, deg,  47,  9.6000,N,   9, 28.8000,E, grid,   ,           ,           ,N\r\n"
      "Point02,xy,  800,  600,in, deg,  47,  7.2000,N,   9, 33.6000,E, grid,   ,           ,           ,N\r\n"
      "Projection Setup,,,,,,,,,,\r\nMap Feature = MF ; Map Comment = MC     These follow if they exist\r\n"
      "MM0,Yes\r\nMMPNUM,4\r\nMMPXY, 1, 0, 0\r\nMMPXY, 2, 800, 0\r\nMMPXY, 3, 800, 600\r\nMMPXY, 4, 0, 600\r\n"
      "MMPLL, 1,   9.480000,  47.160000\r\nMMPLL, 2,   9.560000,  47.160000\r\n"
      "MMPLL, 3,   9.560000,  47.120000\r\nMMPLL, 4,   9.480000,  47.120000\r\n"
      "MOP,Map Open Position,0,0\r\nIWH,Map Image Width/Height,800,600\r\n";
  schreibe(atlas(QStringLiteral("vaduz.map")), map);
  QProcess gdal;
  gdal.start(gdalinfo, {QStringLiteral("-json"), atlas(QStringLiteral("vaduz.map"))});
  ASSERT_TRUE(gdal.waitForFinished(testing::eventWaitMs()));
  const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
  const QJsonObject ecken = info.value(QStringLiteral("cornerCoordinates")).toObject();
  // An empty object means gdalinfo gave no usable answer; its error text is shown, and the test
  // ends before the corners are read.
  ASSERT_FALSE(ecken.isEmpty()) << gdal.readAllStandardError().toStdString();
  KartenRecordListe karten;
  const int index = KartenImport(maps(), keineOrte()).CalMapImport(karten, atlas(QStringLiteral("vaduz.map")));
  ASSERT_GT(index, 0);
  const KartenRecord& k = karten[index];
  const QJsonArray obenLinks = ecken.value(QStringLiteral("upperLeft")).toArray();
  const QJsonArray untenRechts = ecken.value(QStringLiteral("lowerRight")).toArray();
  // GDAL lists longitude first, then latitude. The tolerance of 0.00001 degree is about one metre
  // of latitude.
  EXPECT_NEAR(k.LeftTopLon, obenLinks[0].toDouble(), 1e-5);
  EXPECT_NEAR(k.RightTopLat, obenLinks[1].toDouble(), 1e-5);
  EXPECT_NEAR(k.RightTopLon, untenRechts[0].toDouble(), 1e-5);
  EXPECT_NEAR(k.MiddleBotLat, untenRechts[1].toDouble(), 1e-5);
  // The view transform puts the picture's edges there too.
  EXPECT_NEAR(k.KanteLinks / 100000, obenLinks[0].toDouble(), 1e-4);
  EXPECT_NEAR(k.KanteOben / 100000, obenLinks[1].toDouble(), 1e-4);
}

}  // namespace
}  // namespace korvian
