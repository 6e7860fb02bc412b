#include "main/poi/import/poi_import.h"

#include "common/testing/test_files.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_test_setup.h"
#include "platform/jet/jet_converter_fake.h"

#include <gtest/gtest.h>

#include <QFile>

namespace korvian {
namespace {

// Writes what the converter makes of a provider file: table poi and a detail table.
void writeGuideDatabase(const QString& target) {
  QFile::remove(target);
  dao::Database db = dao::DBEngine::instance().CreateDatabase(target, QString::fromLatin1(dao::dbLangGeneral) + ";PWD=");
  dao::TableDef poi = db.CreateTableDef("poi");
  poi.AppendField("ID", dao::dbLong);
  for (const char* column : {"kategorie", "bezeichnung", "strasse", "hausnummer", "ort", "plz"})
    poi.AppendField(QString::fromLatin1(column), dao::dbText).setAllowZeroLength(true);
  poi.AppendField("longitude", dao::dbDouble);
  poi.AppendField("latitude", dao::dbDouble);
  db.TableDefs().Append(poi);
  dao::TableDef detail = db.CreateTableDef("oeffnungszeiten");
  detail.AppendField("poiid", dao::dbLong);
  detail.AppendField("zeit", dao::dbText);
  db.TableDefs().Append(detail);
  db.Execute("INSERT INTO poi (ID, kategorie, bezeichnung, strasse, hausnummer, ort, plz, longitude, latitude) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {7, "Essen/Trinken: Cafe", "Cafe Rund", "Marktplatz", "3", "Ulm", "89073", 9.99, 48.4});
  db.Execute("INSERT INTO poi (ID, kategorie, bezeichnung, strasse, hausnummer, ort, plz, longitude, latitude) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {8, "Essen/Trinken: Cafe", "Ohne Nummer", "Gasse", QVariant(), "Ulm", "89073", 9.98, 48.41});
  db.Close();
}

class PoiGuideImportTest : public ::testing::Test {
 protected:
  PoiGuideImportTest() {
    testing::writeFile(source, "Standard Jet DB");
    testing::writeFile(setup.file("in/7-1.JPG"), "photo one");
    testing::writeFile(setup.file("in/7-2.jpg"), "photo two");
    converter.result.ok = true;
    converter.writeTarget = writeGuideDatabase;
  }

  PoiImportDienste dienste() {
    PoiImportDienste d = setup.importDienste(prompts);
    d.converter = &converter;
    return d;
  }

  testing::PoiTestInstallation setup;
  QString source = setup.file("in/guide.mdb");
  testing::FakePoiPrompts prompts;
  jet::JetConverterFake converter;
};

TEST_F(PoiGuideImportTest, GroupPhotosAndTheKeptDatabase) {
  PoiImport import(dienste());
  ASSERT_TRUE(import.Datei_Auswerten(source)) << import.info.toStdString();
  EXPECT_EQ(import.POIGruppe, "Essen-Trinken_ Cafe");
  EXPECT_EQ(import.poiCount, 2);
  import.werte.delAfter = true;
  import.ImportPOI();
  EXPECT_TRUE(import.info.startsWith("Import...1 Essen-Trinken_ Cafe - OK")) << import.info.toStdString();
  const QString folder = setup.file("POI/VEZEZ/Essen-Trinken_ Cafe");
  EXPECT_EQ(testing::readAll(folder + "/7-1.jpg"), "photo one");
  EXPECT_EQ(testing::readAll(folder + "/7-2.jpg"), "photo two");
  EXPECT_FALSE(QFile::exists(setup.file("in/7-1.JPG")));
  EXPECT_FALSE(QFile::exists(source));
  {
    PoiStoreHandle store(import.pfade());
    dao::TableDef table = store.database().TableDefs("Essen-Trinken_ Cafe");
    EXPECT_EQ(table.Fields().Count(), 7);
    dao::Recordset rs = store.database().OpenRecordset("Essen-Trinken_ Cafe");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("Text").toString(), "Cafe Rund - Marktplatz 3, Ulm");
    EXPECT_EQ(rs.Fields("POIID").toInt(), 7);
    EXPECT_EQ(table.RecordCount(), 1);
  }
  dao::Database kept = dao::DBEngine::instance().OpenDatabase(folder + "/VEZEZ.res", false, true, ";PWD=");
  EXPECT_EQ(kept.TableDefs().Count(), 2);
  EXPECT_EQ(kept.TableDefs("poi").Indexes().Count(), 1);
  EXPECT_EQ(kept.TableDefs("oeffnungszeiten").Indexes().Count(), 1);
  kept.Close();
}

TEST_F(PoiGuideImportTest, AFailedConversionEndsTheEvaluation) {
  converter.result = jet::JetConversionResult::failure("not a Jet file");
  PoiImport import(dienste());
  EXPECT_FALSE(import.Datei_Auswerten(source));
  EXPECT_EQ(import.info, "Access/File Error - " + source);
  EXPECT_FALSE(import.importEnabled);
}

}  // namespace
}  // namespace korvian
