/*
 * Runs the Garmin export against a prepared Windows prefix and checks the files, the registry, the
 * messages and the started program. SetUp lays out the Garmin installation; a test then creates
 * groups through the fixture f, puts their keys into fenster.gruppen and calls exportieren, so
 * settings must be made before that call. Where gpsbabel is installed, the first test also has it
 * read written files, as a check by an independent reader.
 */
#include "common/testing/suite_time.h"
#include "main/poi/import/quoted_fields.h"
#include "main/poi/testing/export_fixture.h"
#include "main/poi/window/export_suche.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace korvian {
namespace {

using testing::readAll;

const QString kLoader = QStringLiteral("C:\\Garmin\\POI Loader\\POILoader.exe");
const QString kExport = QStringLiteral("Garmin/POI Loader/POI_Export/");

class GarminExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wine::WineRegistry registry(f.prefix);
    registry.StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Que"), QStringLiteral("QuePath"),
                             QStringLiteral("C:\\Garmin\\Que"));
    QDir().mkpath(f.c(QStringLiteral("Garmin/Que")));
    // InstallDir holds the path of the program file, not of a folder; the same path is expected in
    // f.starter.gestartet.
    registry.StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Garmin\\Applications\\POI Loader"),
                             QStringLiteral("InstallDir"), kLoader);
    f.anlegen(QStringLiteral("Garmin/POI Loader/POILoader.exe"));
  }

  // Builds a new PoiExport per call, so a second run takes over nothing but the fixture, the
  // window values and the files on disk. f.exportieren is a different method, which takes a
  // group's key and display name.
  void exportieren() {
    PoiExport export_(f.dienste(), f.info);
    export_.werteLaden();
    export_.Export(fenster, 0);
  }

  // gpsbabel's reading of a POI Loader file: longitude, latitude, name per point.
  static QList<QStringList> gpsbabelLiest(const QString& csv) {
    QProcess gpsbabel;
    gpsbabel.start(QStringLiteral("gpsbabel"), {QStringLiteral("-i"), QStringLiteral("garmin_poi"), QStringLiteral("-f"), csv,
                                                QStringLiteral("-o"), QStringLiteral("unicsv"),
                                                QStringLiteral("-F"), QStringLiteral("-")});
    EXPECT_TRUE(gpsbabel.waitForFinished(testing::eventWaitMs()));
    QList<QStringList> punkte;
    const QList<QByteArray> zeilen = gpsbabel.readAllStandardOutput().split('\n');
    // Row 0 holds the column names.
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
      if (zeilen[i].trimmed().isEmpty()) continue;
      // No, Latitude, Longitude, Name
      const QStringList felder = splitQuotedFields(QString::fromLatin1(zeilen[i].trimmed()));
      // Latitude and longitude change places here, giving the column order of the written file.
      if (felder.size() == 4) punkte.append({felder[2], felder[1], felder[3]});
    }
    return punkte;
  }

  testing::ExportFixture f;
  PoiExportFenster fenster;
};

TEST_F(GarminExportTest, WritesOneFilePerGroupWithPicturesAndPointsPoiLoaderAtThem) {
  const QString ov2 = f.ov2Importieren();
  f.exportieren(ov2, QStringLiteral("Free, outdoors"));
  f.einstellen(ov2, QStringLiteral("SayPOIText"), QStringLiteral("1"));
  testing::writeFile(f.inst.file(QStringLiteral("POI/free.bmp")), "BM");
  f.einstellen(ov2, QStringLiteral("Picture"), f.inst.file(QStringLiteral("POI/free.bmp")));
  // Plain has no SayPOIText, so its first point takes the display name and "ignored" does not
  // appear; the second falls out because its longitude is 0.
  f.gruppe(QStringLiteral("Plain"), {{8.5, 48.25, QStringLiteral("ignored")}, {0.0, 48.0, QStringLiteral("zero")}});
  f.exportieren(QStringLiteral("Plain"), QStringLiteral("Plain, named"));
  // The camera without a speed gets no name and is left out.
  f.gruppe(QStringLiteral("DANGER"), {{7.25, 50.5, 50}, {7.5, 50.75, QVariant()}});
  f.exportieren(QStringLiteral("DANGER"), QStringLiteral("Cameras"));
  fenster.gruppen = {ov2, QStringLiteral("Plain"), QStringLiteral("DANGER")};
  f.inst.settings.EinstCheck[204] = true;

  exportieren();

  // 78 points of the imported file, one of Plain and one of DANGER make 80.
  EXPECT_EQ(f.info.text, QStringLiteral("Export successful! Export 80 POI to Garmin")) << f.info.text.toStdString();
  EXPECT_EQ(f.hinweise, QStringList{QStringLiteral("Export 80 POI to Garmin - OK")});
  EXPECT_EQ(readAll(f.c(kExport + QStringLiteral("Plain.csv"))), "8.5,48.25,Plain; named\r\n");
  EXPECT_EQ(readAll(f.c(kExport + QStringLiteral("DANGER.csv"))), "7.25,50.5,31 mph\r\n");
  EXPECT_EQ(readAll(f.c(kExport + QStringLiteral("free.bmp"))), "BM");
  const QList<QByteArray> zeilen = readAll(f.c(kExport + ov2 + QStringLiteral(".csv"))).split('\n');
  // The CR LF after the last of the 78 rows leaves an empty part at the end, hence 79.
  ASSERT_EQ(zeilen.size(), 79);
  EXPECT_EQ(zeilen[0], "9.06878,48.41306,Line Up: Derby Dolls; InPlug..\r");
  for (const QByteArray& zeile : zeilen.mid(0, 78)) {
    // Cuts off both coordinates and the CR. Windows-1252 has one byte per character, so the byte
    // count is the name's length.
    const QByteArray name = zeile.split(',').mid(2).join(',').chopped(1);
    EXPECT_LE(name.size(), 30) << zeile.toStdString();
    if (name.size() == 30) {
      EXPECT_TRUE(name.endsWith("..")) << zeile.toStdString();
    }
  }
  EXPECT_EQ(wine::WineRegistry(f.prefix).StringLesen(Registry::HKEY_CURRENT_USER,
                                                     QStringLiteral("Software\\Garmin\\POILoader\\Settings"),
                                                     QStringLiteral("Directory")),
            QStringLiteral("C:\\Garmin\\POI Loader\\POI_Export"));
  // HKEY_CURRENT_USER lies in the prefix's user.reg, where the backslashes of a key are doubled.
  EXPECT_TRUE(readAll(f.prefixOrdner.pfad(QStringLiteral("user.reg"))).contains("[Software\\\\Garmin\\\\POILoader\\\\Settings]"));
  EXPECT_EQ(f.starter.gestartet, QStringList{kLoader});

  // gpsbabel reads every file back with our count, coordinates and ASCII names.
  if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty()) GTEST_SKIP() << "no gpsbabel";
  const QList<QStringList> punkte = gpsbabelLiest(f.c(kExport + ov2 + QStringLiteral(".csv")));
  ASSERT_EQ(punkte.size(), 78);
  for (qsizetype i = 0; i < punkte.size(); ++i) {
    const QList<QByteArray> eigene = zeilen[i].chopped(1).split(',');
    EXPECT_DOUBLE_EQ(punkte[i][0].toDouble(), eigene[0].toDouble()) << i;
    EXPECT_DOUBLE_EQ(punkte[i][1].toDouble(), eigene[1].toDouble()) << i;
    const QByteArray name = eigene.mid(2).join(',');
    // Names with other characters are not compared, as they depend on the character set in which
    // gpsbabel reads and prints.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      EXPECT_EQ(punkte[i].mid(2).join(u','), QString::fromLatin1(name)) << i;
    }
  }
  // Compared as text, so the coordinates carry the six decimals gpsbabel prints.
  EXPECT_EQ(gpsbabelLiest(f.c(kExport + QStringLiteral("DANGER.csv"))),
            (QList<QStringList>{{QStringLiteral("7.250000"), QStringLiteral("50.500000"), QStringLiteral("31 mph")}}));
}

// Exports twice with a changed picture between the runs: the copy keeps the first content, while
// the CSV is written anew and holds one row, not two.
TEST_F(GarminExportTest, PicturesAreCopiedOnceAndSpeedsKeepKilometres) {
  f.gruppe(QStringLiteral("DANGER"), {{7.25, 50.5, 50}});
  f.exportieren(QStringLiteral("DANGER"), QStringLiteral("Cameras"));
  testing::writeFile(f.inst.file(QStringLiteral("POI/cam.bmp")), "first");
  f.einstellen(QStringLiteral("DANGER"), QStringLiteral("Picture"), f.inst.file(QStringLiteral("POI/cam.bmp")));
  fenster.gruppen = {QStringLiteral("DANGER")};

  exportieren();
  testing::writeFile(f.inst.file(QStringLiteral("POI/cam.bmp")), "second");
  exportieren();

  EXPECT_EQ(readAll(f.c(kExport + QStringLiteral("cam.bmp"))), "first");
  EXPECT_EQ(readAll(f.c(kExport + QStringLiteral("DANGER.csv"))), "7.25,50.5,50 km/h\r\n");
}

// The picture is copied before the group's file is created, so the failing copy leaves no
// Plain.csv. The step text is still READY, since WRITE-POI is set after that copy.
TEST_F(GarminExportTest, AMissingPictureEndsTheRunBeforeTheGroupsFile) {
  f.gruppe(QStringLiteral("Plain"), {{8.5, 48.25, QStringLiteral("a")}});
  f.exportieren(QStringLiteral("Plain"), QStringLiteral("Plain"));
  f.einstellen(QStringLiteral("Plain"), QStringLiteral("Picture"), f.inst.file(QStringLiteral("POI/missing.bmp")));
  fenster.gruppen = {QStringLiteral("Plain")};

  exportieren();

  EXPECT_EQ(f.info.text, QStringLiteral("Error while Export. Error: File not found/53 - READY"));
  EXPECT_FALSE(QFileInfo::exists(f.c(kExport + QStringLiteral("Plain.csv"))));
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
}

}  // namespace
}  // namespace korvian
