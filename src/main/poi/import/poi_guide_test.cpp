/*
 * Runs the import of a guide database from end to end on a test installation, with a fake in place
 * of the real database converter. The fixture lays out a source file with two photos beside it.
 * Each test begins with the evaluation and checks the info line; those that go on to import also
 * check the group table and the files left on disk. The last test uses a real child process for
 * the import's conversion and sets the process-wide end flag from a timer while that process runs.
 */
#include "main/poi/import/poi_import.h"

#include "common/run/user_input_pause.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_guide_database.h"
#include "main/poi/testing/poi_test_setup.h"
#include "platform/jet/jet_converter.h"
#include "platform/jet/jet_converter_fake.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <chrono>

namespace korvian {
namespace {

class PoiGuideImportTest : public ::testing::Test {
 protected:
  PoiGuideImportTest() {
    testing::writeFile(source, "Standard Jet DB");
    // The upper-case suffix checks that photos are found regardless of case; the copy is expected
    // under the lower-case name 7-1.jpg.
    testing::writeFile(setup.file("in/7-1.JPG"), "photo one");
    testing::writeFile(setup.file("in/7-2.jpg"), "photo two");
    converter.result.ok = true;
    converter.writeTarget = testing::writeGuideDatabase;
  }

  PoiImportDienste dienste() {
    PoiImportDienste d = setup.importDienste(prompts);
    d.converter = &converter;
    return d;
  }

  testing::PoiTestInstallation setup;
  // Initialised from setup, so it must stay declared after it.
  QString source = setup.file("in/guide.mdb");
  testing::FakePoiPrompts prompts;
  jet::JetConverterFake converter;
};

TEST_F(PoiGuideImportTest, GroupPhotosAndTheKeptDatabase) {
  PoiImport import(dienste());
  ASSERT_TRUE(import.Datei_Auswerten(source)) << import.info.toStdString();
  // The key is built from the guide's first category, not from the file name guide.mdb.
  EXPECT_EQ(import.POIGruppe, "Essen-Trinken_ Cafe");
  EXPECT_EQ(import.poiCount, 2);
  import.werte.delAfter = true;
  import.ImportPOI();
  // Only the start is compared, because compacting the store appends its own text to the line. The
  // 1 is the number of rows written, while poiCount above is what the evaluation counted.
  EXPECT_TRUE(import.info.startsWith("Import...1 Essen-Trinken_ Cafe - OK")) << import.info.toStdString();
  const QString folder = setup.file("POI/VEZEZ/Essen-Trinken_ Cafe");
  EXPECT_EQ(testing::readAll(folder + "/7-1.jpg"), "photo one");
  EXPECT_EQ(testing::readAll(folder + "/7-2.jpg"), "photo two");
  // delAfter removes the source and those photos that were copied, once the group is in place.
  EXPECT_FALSE(QFile::exists(setup.file("in/7-1.JPG")));
  EXPECT_FALSE(QFile::exists(source));
  {
    PoiStoreHandle store(import.pfade());
    dao::TableDef table = store.database().TableDefs("Essen-Trinken_ Cafe");
    EXPECT_EQ(table.Fields().Count(), 7);
    dao::Recordset rs = store.database().OpenRecordset("Essen-Trinken_ Cafe");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("Text").toString(), "Cafe Rund - Marktplatz 3, Ulm");
    // The id is the number in front of the photo names: 7 for 7-1.jpg and 7-2.jpg.
    EXPECT_EQ(rs.Fields("POIID").toInt(), 7);
    EXPECT_EQ(table.RecordCount(), 1);
  }
  // The converted guide is kept as VEZEZ.res in the group's folder; the index on each table is
  // expected after indexPoiGuide has run on it.
  dao::Database kept = dao::DBEngine::instance().OpenDatabase(folder + "/VEZEZ.res", false, true, ";PWD=");
  EXPECT_EQ(kept.TableDefs().Count(), 2);
  EXPECT_EQ(kept.TableDefs("poi").Indexes().Count(), 1);
  EXPECT_EQ(kept.TableDefs("oeffnungszeiten").Indexes().Count(), 1);
  kept.Close();
}

TEST_F(PoiGuideImportTest, AFailedConversionEndsTheEvaluation) {
  // The failure reaches the info line as the general access error with the path; the converter's
  // own text does not appear there.
  converter.result = jet::JetConversionResult::failure("not a Jet file");
  PoiImport import(dienste());
  EXPECT_FALSE(import.Datei_Auswerten(source));
  EXPECT_EQ(import.info, "Access/File Error - " + source);
  EXPECT_FALSE(import.importEnabled);
}

// The file's evaluation converts with one converter, its import with another.
class EvaluatedThenImported final : public jet::JetConverter {
 public:
  EvaluatedThenImported(jet::JetConverter& evaluation, jet::JetConverter& import)
      : evaluation_(evaluation), import_(import) {}
  jet::JetConversionResult Convert(const QString& source, const QString& target, const QString& connect = {},
                                   bool replace = false) override {
    // The counter is raised after the comparison, so the first call goes to the evaluation's
    // converter and each later one to the import's.
    if (evaluated_++ == 0) return evaluation_.Convert(source, target, connect, replace);
    imported = import_.Convert(source, target, connect, replace);
    return imported;
  }

  jet::JetConversionResult imported;  // the import's conversion

 private:
  jet::JetConverter& evaluation_;
  jet::JetConverter& import_;
  int evaluated_ = 0;
};

// The program's end (the car PC shutting down) asked while the import converts the guide with a
// converter that takes long: the converter is stopped at once, neither its work nor the target it
// placed nor the import's work file stays, no group is made and nothing is reported.
TEST_F(PoiGuideImportTest, TheProgramsEndStopsTheConversionAndTheGroupStaysAsItWas) {
  testing::widgetApplication();
  // Arguments: --work-folder <folder> [--replace] -- <source> <target> -
  const QString slow = setup.file("in/slow-converter.sh");
  // The shift leaves the last two arguments whatever options precede them: with six arguments it
  // shifts by four, so $1 is the target and $2 the dash. exec puts sleep into the shell's own
  // process, so stopping that process leaves no child running.
  testing::writeFile(slow, "#!/bin/sh\nwork=$2\nshift $(($# - 2))\necho part > \"$work/part\"\n"
                           "echo placed > \"$1\"\nexec sleep 600\n");
  QFile::setPermissions(slow, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  jet::JetConverterProcess takesLong(slow, std::chrono::milliseconds(testing::ceilingMs(30000)));
  EvaluatedThenImported converters(converter, takesLong);
  PoiImportDienste d = dienste();
  d.converter = &converters;
  PoiImport import(std::move(d));
  ASSERT_TRUE(import.Datei_Auswerten(source)) << import.info.toStdString();
  const QString work = setup.file("POI/VEZEZ/VEZEZ_Import.tmp");
  QFile::remove(work);  // what the evaluation's conversion left; the import makes it anew
  // Once the converter has placed its file, the system ends the program.
  QTimer asksTheEnd;
  // Fires only while ImportPOI lets events run. The evaluation's work file is gone by now, so an
  // existing one means that the script has placed its target.
  QObject::connect(&asksTheEnd, &QTimer::timeout, [&] {
    if (QFile::exists(work)) UserInputPause::setEndPending(true);
  });
  asksTheEnd.start(5);
  import.ImportPOI();
  const bool endAsked = UserInputPause::endPending();
  // The flag is shared by the whole process, so it is read and then cleared before the checks;
  // left set, it would cut off later imports.
  UserInputPause::setEndPending(false);
  EXPECT_TRUE(endAsked) << "the converter never placed its file";
  // The exact text tells this stop from a conversion that failed for another reason.
  EXPECT_EQ(converters.imported.error.toStdString(), "the conversion was stopped by the program's end");
  EXPECT_FALSE(import.info.contains("Error")) << import.info.toStdString();
  // Hidden entries count too. The group's folder must be absent as well, since readSource makes it
  // only after a successful conversion.
  EXPECT_TRUE(QDir(setup.file("POI/VEZEZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
      << QDir(setup.file("POI/VEZEZ")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
             .join(' ')
             .toStdString();
  PoiStoreHandle store(import.pfade());
  EXPECT_FALSE(store.database().TableDefs().Contains("Essen-Trinken_ Cafe"));
}

}  // namespace
}  // namespace korvian
