// The export to MapFactor Navigator through the POI window's Export handler: the Jet database
// read back by the mdb tools, both configuration forms against golden files, the icon, the
// scout files, the questions and the info lines.

#include "main/poi/mapfactor/export_mapfactor.h"

#include "main/poi/testing/export_fixture.h"
#include "main/poi/window/export_suche.h"
#include "platform/jet/testing/mdb_tools.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_registry.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace korvian {
namespace {

using testing::readAll;

using testing::kToolWin;
// Used with f.c() for the real files, while kToolWin goes into the registry. Both must name the
// same folder, or the export would not find what the fixture sets up.
const QString kTool = QStringLiteral("Programme/DiggerQT/");
const QString kTestdata = QStringLiteral(MAPFACTOR_TESTDATA_DIR "/");
using jet::testing::kNullMark;

// Text and Ort are variants so that a row can hold Null, written QVariant(), as well as an empty
// string.
struct PoiZeile {
  double longitude;
  double latitude;
  QVariant text;
  QVariant ort;
};

// Each test fills a group in the POI store, runs exportieren() and examines the files in the
// export folder, the info text and the recorded questions, notices and program starts. A fake
// starter takes the place of the import tool.
class MapfactorExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("MapFactorPOI"), kToolWin);
    f.anlegen(kTool + QStringLiteral("diggerQT.exe"));
    // The tool writes the scout group file of its import into the export folder.
    f.starter.programme[QStringLiteral("diggerqt.exe")] = [this](const QString& ordner) {
      // The export name is read when the tool is started, not when this is set up, so the file
      // lands in the folder of the export that is running.
      testing::writeFile(ordner + QStringLiteral("/Import/") + fenster.exportName + QStringLiteral("/Import.mef"), "MEF");
    };
    // A new QImage of a given size has undefined pixels, so it is filled before the red square is
    // drawn. The two colours also let the later comparison notice a shifted or blank picture.
    bild.fill(QColor(10, 20, 30));
    // The temporary painter ends with this statement, so painting is finished before the picture
    // is copied into the window data.
    QPainter(&bild).fillRect(0, 0, 16, 16, QColor(200, 0, 0));
    fenster.bild = bild;
  }

  // A group of the ordinary kind with Text and Ort.
  void gruppe(const QString& key, const std::vector<PoiZeile>& zeilen) {
    const PoiPfade pfade(f.inst.path());
    ensurePoiStore(pfade);
    // Local to this function, so the handle is gone before the export opens the store itself.
    PoiStoreHandle store(pfade);
    createPoiGroupTable(store.database(), key, PoiTabellenArt::Einfach);
    dao::Recordset table = store.database().OpenRecordset(key);
    for (const PoiZeile& zeile : zeilen) {
      // Follows the DAO pattern: the values belong to a new row that is only stored by Update().
      table.AddNew();
      table.Fields(QStringLiteral("Longitude")) = zeile.longitude;
      table.Fields(QStringLiteral("Latitude")) = zeile.latitude;
      table.Fields(QStringLiteral("Text")) = zeile.text;
      table.Fields(QStringLiteral("Ort")) = zeile.ort;
      table.Update();
    }
    table.Close();
  }

  // A group of the speed-camera kind (four columns) under any key.
  void blitzerGruppe(const QString& key, double longitude, double latitude, int speed) {
    // The store must exist before a handle is opened on it, as for the ordinary groups.
    const PoiPfade pfade(f.inst.path());
    ensurePoiStore(pfade);
    PoiStoreHandle store(pfade);
    createPoiGroupTable(store.database(), key, PoiTabellenArt::Blitzer);
    dao::Recordset table = store.database().OpenRecordset(key);
    table.AddNew();
    table.Fields(QStringLiteral("Longitude")) = longitude;
    table.Fields(QStringLiteral("Latitude")) = latitude;
    table.Fields(QStringLiteral("Speed")) = speed;
    table.Update();
    table.Close();
  }

  // Group key and export name are separate, because the key selects the table and the name
  // determines folder, files and row form.
  void exportieren(const QString& gruppe, const QString& name) {
    fenster.gruppen = {gruppe};
    fenster.gewaehlt = gruppe;
    fenster.exportName = name;
    PoiExportDienste d = f.dienste();
    // Passed by address, and naviTyp through a lambda, so both members have to be set before this
    // call in order to take effect.
    d.mapfactorOrdner = &mapfactorOrdner;
    d.naviTyp = [this] { return naviTyp; };
    // A new object for each call: a second export meets only the files, the store and the settings
    // of the first, besides the shared info and recorders.
    PoiExport export_(d, f.info);
    export_.werteLaden();
    export_.Export(fenster, 0);
  }

  // Ends in a slash, so file names can be appended directly.
  QString ordner(const QString& name) const { return f.c(kTool + QStringLiteral("Import/") + name + u'/'); }

  // mdb-export's rows of the exported table, Null as kNullMark; the header first.
  std::vector<QStringList> datenbank(const QString& name) const {
    const QString mdb = ordner(name) + name + QStringLiteral(".mdb");
    // The file must hold exactly one table, named after the export.
    EXPECT_EQ(jet::testing::mdbTables(mdb), QStringList{name});
    std::vector<QStringList> zeilen;
    // The tool is told to print kNullMark for Null; otherwise a Null and an empty text could not
    // be told apart in the CSV.
    for (const auto& felder : jet::testing::parseCsv(QString::fromUtf8(jet::testing::mdbToolOutput(
             QStringLiteral("mdb-export"), {QStringLiteral("-0"), kNullMark, mdb, name})))) {
      QStringList zeile;
      for (const auto& feld : felder) zeile << feld.text;
      zeilen.push_back(zeile);
    }
    return zeilen;
  }

  testing::ExportFixture f;
  PoiExportFenster fenster;
  // A located navigator is the default, which means the binary configuration and no scout
  // question. A test sets "X" for the other path.
  QString mapfactorOrdner = QStringLiteral("C:\\Programme\\Navigator\\");
  int naviTyp = 0;
  QImage bild{32, 32, QImage::Format_RGB32};
};

// Also the order of values in each row read back: Speed is at index 2, Ort at 3 and Text at 4.
const QStringList kKopf{QStringLiteral("Longitude"), QStringLiteral("Latitude"), QStringLiteral("Speed"),
                        QStringLiteral("Ort"), QStringLiteral("Text")};

TEST_F(MapfactorExportTest, OrdinaryGroupWritesDatabaseBinaryConfigurationAndIconAndStartsTheTool) {
  // The rows cover quotes, a comma and umlauts in the first, Null in both texts in the second, and
  // an empty Text with Cyrillic letters in the third.
  gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("Caf\u00e9 \"Zur Post\", Stra\u00dfe"), QStringLiteral("M\u00fcnchen")},
                                   {-0.125, -33.75, QVariant(), QVariant()},
                                   {9.0, 49.0, QString(""), QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430")}});

  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));

  // The final line replaces the waiting text together with its dots, so no dot is left in front of
  // it.
  EXPECT_EQ(f.info.text, QStringLiteral("Make file successful! 3 POI for MapFactor"));
  EXPECT_EQ(f.hinweise, QStringList{QStringLiteral("File with 3 POI to MapFactor - OK")});
  EXPECT_EQ(f.fragen.meldungen,
            QStringList{QStringLiteral("Please click 'Edit' -> Shops and then 'NEXT' for import to Navigator.\nOn last "
                                       "screen click to 'save configuration and run import'.\nClick now OK to start "
                                       "Import-Tool.")});
  EXPECT_TRUE(f.fragen.fragen.isEmpty());  // the navigator is located: no scout question
  EXPECT_EQ(f.starter.gestartet, QStringList{kToolWin + QStringLiteral("diggerQT.exe")});
  EXPECT_EQ(readAll(ordner(QStringLiteral("Shops")) + QStringLiteral("digger_config.dcb")),
            readAll(kTestdata + QStringLiteral("digger_config_Shops.dcb")));
  EXPECT_FALSE(QFileInfo::exists(ordner(QStringLiteral("Shops")) + QStringLiteral("digger_config.xml")));
  // Equality of QImage takes the format into account, and a loaded PNG may come in another one,
  // hence the conversion.
  EXPECT_EQ(QImage(ordner(QStringLiteral("Shops")) + QStringLiteral("Shops.png")).convertToFormat(QImage::Format_RGB32), bild);
  // The entry is stored under the group key; here key and export name are the same.
  EXPECT_EQ(SystemAPI::INILesen(PoiPfade(f.inst.path()).settings(), "Shops", "NavSync"), QStringLiteral("1"));

  const std::vector<QStringList> zeilen = datenbank(QStringLiteral("Shops"));
  // The header and three rows.
  ASSERT_EQ(zeilen.size(), 4u);
  EXPECT_EQ(zeilen[0], kKopf);
  // Nothing in Speed; a blank for an empty Text or Ort.
  EXPECT_EQ(zeilen[1], (QStringList{QStringLiteral("8.5"), QStringLiteral("48.25"), kNullMark, QStringLiteral("M\u00fcnchen"),
                                    QStringLiteral("Caf\u00e9 \"Zur Post\", Stra\u00dfe")}));
  EXPECT_EQ(zeilen[2], (QStringList{QStringLiteral("-0.125"), QStringLiteral("-33.75"), kNullMark, QStringLiteral(" "),
                                    QStringLiteral(" ")}));
  EXPECT_EQ(zeilen[3], (QStringList{QStringLiteral("9"), QStringLiteral("49"), kNullMark,
                                    QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"), QStringLiteral(" ")}));
  // The CSV shows values only, so column types and widths are checked through the schema.
  const QString schema = QString::fromUtf8(jet::testing::mdbToolOutput(
      QStringLiteral("mdb-schema"), {ordner(QStringLiteral("Shops")) + QStringLiteral("Shops.mdb"), QStringLiteral("access")}));
  EXPECT_TRUE(schema.contains(QStringLiteral("[Longitude]\t\t\tDouble, \n\t[Latitude]\t\t\tDouble, \n\t[Speed]\t\t\tInteger, "
                                             "\n\t[Ort]\t\t\tText (255), \n\t[Text]\t\t\tText (255)\n")))
      << schema.toStdString();
}

TEST_F(MapfactorExportTest, SpeedCamerasUnlocatedNavigatorWriteXmlAndBecomeTheScoutGroup) {
  // Not located: this leads to the XML form and to the scout question.
  mapfactorOrdner = QStringLiteral("X");
  wine::WineRegistry(f.prefix).StringSchreiben(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\MapFactor\\set\\pcnavigator_7"),
                                               QStringLiteral("Atlas"), QStringLiteral("C:\\Navigator\\maps\\"));
  // The middle camera has no speed, which must arrive as Null and not as 0.
  f.gruppe(QStringLiteral("DANGER"), {{7.25, 50.5, 50}, {7.5, 50.75, QVariant()}, {7.75, 51.0, 130}});
  // An old scout file in another spelling, which the export has to delete rather than leave beside
  // the new one.
  testing::writeFile(ordner(QStringLiteral("DANGER")) + QStringLiteral("CAT999.MEF"), "old");
  f.fragen.ja = true;

  exportieren(QStringLiteral("DANGER"), QStringLiteral("DANGER"));

  EXPECT_EQ(f.info.text, QStringLiteral("Make file successful! 3 POI for MapFactor\nSet as Scout-Warning group in Navigator."));
  EXPECT_EQ(f.fragen.fragen, QStringList{QStringLiteral("When finished POI-Import Tool, please choose:\nWill you set this "
                                                        "POI-group as Scout-group in Navigator?")});
  EXPECT_EQ(readAll(ordner(QStringLiteral("DANGER")) + QStringLiteral("digger_config.xml")),
            readAll(kTestdata + QStringLiteral("digger_config_DANGER.xml")));
  EXPECT_FALSE(QFileInfo::exists(ordner(QStringLiteral("DANGER")) + QStringLiteral("digger_config.dcb")));
  // QDir matches name filters without regard to case by default, so a leftover CAT999.MEF would be
  // listed too. The single entry proves that the old file is gone and that Import.mef was moved,
  // not copied.
  EXPECT_EQ(QDir(ordner(QStringLiteral("DANGER"))).entryList({QStringLiteral("*.mef")}, QDir::Files, QDir::Name),
            QStringList{QStringLiteral("Cat999.mef")});
  // The content the fake tool wrote, not the "old" of the earlier file.
  EXPECT_EQ(readAll(ordner(QStringLiteral("DANGER")) + QStringLiteral("Cat999.mef")), "MEF");

  const std::vector<QStringList> zeilen = datenbank(QStringLiteral("DANGER"));
  ASSERT_EQ(zeilen.size(), 4u);
  // Ort and Text are Null and not blank, because camera rows never pass through the step that
  // turns nothing into a blank.
  EXPECT_EQ(zeilen[1], (QStringList{QStringLiteral("7.25"), QStringLiteral("50.5"), QStringLiteral("50"), kNullMark, kNullMark}));
  EXPECT_EQ(zeilen[2], (QStringList{QStringLiteral("7.5"), QStringLiteral("50.75"), kNullMark, kNullMark, kNullMark}));
  EXPECT_EQ(zeilen[3], (QStringList{QStringLiteral("7.75"), QStringLiteral("51"), QStringLiteral("130"), kNullMark, kNullMark}));
}

// Calls the two builders directly and so covers all four pairs of form and kind; the export tests
// above reach only the binary ordinary one and the XML camera one.
TEST_F(MapfactorExportTest, ConfigurationFormsMatchTheGoldenFiles) {
  struct Fall {
    const char* name;
    MapfactorArt art;
  };
  for (const Fall& fall : {Fall{"Shops", MapfactorArt::Gewoehnlich}, Fall{"DANGER", MapfactorArt::Blitzer}}) {
    const QString name = QString::fromLatin1(fall.name);
    EXPECT_EQ(mapfactorDcb(kToolWin, name, fall.art), readAll(kTestdata + QStringLiteral("digger_config_%1.dcb").arg(name)))
        << fall.name;
    EXPECT_EQ(mapfactorXml(kToolWin, name, fall.art), readAll(kTestdata + QStringLiteral("digger_config_%1.xml").arg(name)))
        << fall.name;
  }
  // Any export name gives well-formed XML.
  EXPECT_TRUE(mapfactorXml(kToolWin, QStringLiteral("A&B <1>"), MapfactorArt::Gewoehnlich)
                  .contains("<name>A&amp;B &lt;1&gt;</name>"));
}

TEST_F(MapfactorExportTest, ASecondExportRecreatesTheDatabaseKeepsTheXmlAndRewritesTheBinaryForm) {
  gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a"), QStringLiteral("b")}});
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  const QString dcb = ordner(QStringLiteral("Shops")) + QStringLiteral("digger_config.dcb");
  // Marks the file, so that the next check can tell a rewritten configuration from one left alone.
  testing::writeFile(dcb, "edited");
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  EXPECT_EQ(readAll(dcb), readAll(kTestdata + QStringLiteral("digger_config_Shops.dcb")));
  // The header and one row: had the second export added to the old database, there would be two
  // rows.
  EXPECT_EQ(datenbank(QStringLiteral("Shops")).size(), 2u);

  const QString xml = ordner(QStringLiteral("Shops")) + QStringLiteral("digger_config.xml");
  // From here on an XML form exists, so the third export may write neither form.
  testing::writeFile(xml, "<kept/>");
  testing::writeFile(dcb, "edited");
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  EXPECT_EQ(readAll(xml), "<kept/>");
  EXPECT_EQ(readAll(dcb), "edited");  // only the XML form is looked for
  // Only the configuration is skipped; the rest of the export runs through to its result.
  EXPECT_EQ(f.info.text, QStringLiteral("Make file successful! 1 POI for MapFactor"));
}

// "Blitzer" is not the camera name, so the rows take the ordinary path and Speed 50 is not copied.
// With four columns the test for more than 4 fails and Ort stays Null, while the missing Text
// column counts as empty and becomes a blank.
TEST_F(MapfactorExportTest, AFourColumnTableUnderAnOrdinaryNameGetsNothingInOrt) {
  blitzerGruppe(QStringLiteral("Cams"), 7.25, 50.5, 50);
  exportieren(QStringLiteral("Cams"), QStringLiteral("Blitzer"));
  const std::vector<QStringList> zeilen = datenbank(QStringLiteral("Blitzer"));
  ASSERT_EQ(zeilen.size(), 2u);
  EXPECT_EQ(zeilen[1], (QStringList{QStringLiteral("7.25"), QStringLiteral("50.5"), kNullMark, kNullMark, QStringLiteral(" ")}));
  // The explicit length of 7 keeps the zero byte after "import" in the comparison; a plain literal
  // would end before it.
  EXPECT_EQ(readAll(ordner(QStringLiteral("Blitzer")) + QStringLiteral("digger_config.dcb")).left(7), QByteArray("import\0", 7));
}

// Key and export name differ to show which is used where: the info line names the group, the file
// is named after the export.
TEST_F(MapfactorExportTest, AnEmptyGroupLeavesTheEmptyDatabaseOnly) {
  gruppe(QStringLiteral("Empty"), {});
  exportieren(QStringLiteral("Empty"), QStringLiteral("Nothing"));
  EXPECT_EQ(f.info.text, QStringLiteral("Export - no datas - Empty"));
  EXPECT_EQ(datenbank(QStringLiteral("Nothing")), std::vector<QStringList>{kKopf});
  // Neither configuration nor picture follows, since the run ends before those steps.
  EXPECT_EQ(QDir(ordner(QStringLiteral("Nothing"))).entryList(QDir::Files), QStringList{QStringLiteral("Nothing.mdb")});
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
  EXPECT_TRUE(f.hinweise.isEmpty());
}

TEST_F(MapfactorExportTest, ANavigatorLinkedOverTcpIsAskedToCloseFirst) {
  gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a"), QStringLiteral("b")}});
  // The one navigator type for which the export asks before it starts.
  naviTyp = 9;
  f.fragen.ok = false;
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  EXPECT_EQ(f.fragen.fragen, QStringList{QStringLiteral("Please close Navigator for import new POIs.")});
  // Cancelling returns before any folder or file is made.
  EXPECT_FALSE(QFileInfo::exists(ordner(QStringLiteral("Shops"))));
  EXPECT_TRUE(f.starter.gestartet.isEmpty());

  // The same question answered with OK lets the export run to its end.
  f.fragen.ok = true;
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  EXPECT_EQ(f.info.text, QStringLiteral("Make file successful! 1 POI for MapFactor"));
}

TEST_F(MapfactorExportTest, ThousandRowsGiveTwoProgressDots) {
  std::vector<PoiZeile> zeilen;
  // The longitudes run from 8.0 to 8.999, so the rows differ.
  for (int i = 0; i < 1000; ++i) zeilen.push_back({8.0 + i / 1000.0, 48.0, QStringLiteral("p%1").arg(i), QVariant()});
  gruppe(QStringLiteral("Many"), zeilen);
  QStringList infos;
  // Keeps every state of the info text, because the final line overwrites the dots and they could
  // not be seen afterwards.
  f.info.geaendert = [&] { infos << f.info.text; };
  exportieren(QStringLiteral("Many"), QStringLiteral("Many"));
  const QString warten = QStringLiteral("Please wait...while make file of Many for Mapfactor Navigator");
  // A dot each 500 rows, one more before the result.
  for (const char* punkte : {".", "..", "..."})
    EXPECT_TRUE(infos.contains(warten + QLatin1String(punkte))) << punkte << ": " << infos.join(u'|').toStdString();
  // Two dots from the rows and one before the result make three; a fourth would mean an extra step
  // in the count.
  EXPECT_FALSE(infos.contains(warten + QStringLiteral("....")));
  EXPECT_EQ(f.info.text, QStringLiteral("Make file successful! 1000 POI for MapFactor"));
  EXPECT_EQ(datenbank(QStringLiteral("Many")).size(), 1001u);
}

TEST_F(MapfactorExportTest, AFailureNamesTheErrorAndEndsTheExport) {
  // An export folder that cannot be made: a file where the Import folder should be.
  gruppe(QStringLiteral("Shops"), {{8.5, 48.25, QStringLiteral("a"), QStringLiteral("b")}});
  // A plain file named Import makes it impossible to create the folder below it. That first error
  // is ignored by the export, so the one reported comes from creating the database.
  testing::writeFile(f.c(kTool + QStringLiteral("Import")), "in the way");
  exportieren(QStringLiteral("Shops"), QStringLiteral("Shops"));
  EXPECT_TRUE(f.info.text.startsWith(QStringLiteral("Error while make file. Error: "))) << f.info.text.toStdString();
  // Only the number is fixed, as the description in front of it may vary.
  EXPECT_TRUE(f.info.text.endsWith(QStringLiteral("/3043"))) << f.info.text.toStdString();
  // After the error neither the tool is started nor the closing notice given.
  EXPECT_TRUE(f.starter.gestartet.isEmpty());
  EXPECT_TRUE(f.hinweise.isEmpty());
}

}  // namespace
}  // namespace korvian
