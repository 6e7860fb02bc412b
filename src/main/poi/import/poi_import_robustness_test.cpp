/*
 * Feeds damaged and deliberately awkward OV2 and KML input to the readers alone and to the whole
 * import. The readers must keep their results in proportion to the input, and a full run through
 * evaluation, conversion and storing must end with an info line that states success or an error.
 */
#include "main/poi/import/poi_import.h"

#include "common/testing/byte_mutations.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/xml_attacks.h"
#include "main/poi/import/kml_conversion.h"
#include "main/poi/import/ov2_reader.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_test_setup.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

class PoiImportRobustnessTest : public ::testing::Test {
 protected:
  // Evaluates and imports the bytes as `name`; the last info line.
  QString importBytes(const QString& name, const QByteArray& bytes) {
    const QString file = setup.file("in/" + name);
    testing::writeFile(file, bytes);
    PoiImport import(setup.importDienste(prompts));
    if (!import.Datei_Auswerten(file)) return import.info;
    // An ordinary KML file must be converted before ImportPOI can read it; a failed conversion
    // ends here with its own info line.
    if (import.quelle == PoiQuelle::Kml && !import.ImportKML()) return import.info;
    import.ImportPOI();
    return import.info;
  }

  testing::PoiTestInstallation setup;
  testing::FakePoiPrompts prompts;
};

bool endsClearly(const QString& info) {
  // Searches inside the line, because after a successful import the compacting text follows " -
  // OK".
  return info.contains(" - OK") || info.contains("Error") || info == "Database compacting OK";
}

TEST_F(PoiImportRobustnessTest, DamagedRealFilesEndWithAClearLine) {
  const QByteArray ov2 = testing::readAll(testing::sharedDataPath("gpx/umsonstdraussen.ov2"));
  const QByteArray kml = testing::readAll(testing::sharedDataPath("gpx/kml-points.kml"));
  ASSERT_FALSE(ov2.isEmpty());
  testing::ByteMutator mutator(4049);
  for (int variant = 0; variant < 200; ++variant) {
    const QByteArray damagedOv2 = mutator.mutate(ov2);
    const Ov2Inhalt inhalt = readOv2(damagedOv2);
    // The bound allows one POI per 14 bytes: 140 bytes may give ten at most, whatever lengths the
    // damaged records claim.
    EXPECT_LE(inhalt.pois.size() * 14, static_cast<size_t>(damagedOv2.size()));
    // Even variants convert as speed cameras, odd ones as ordinary POIs.
    const KmlUmwandlung converted = convertKml(mutator.mutate(kml), variant % 2 == 0);
    EXPECT_TRUE(converted.loaded || converted.loadError.contains("\rLine: "));
  }
  for (int variant = 0; variant < 3; ++variant) {
    const QString ov2Line = importBytes(QString("damaged%1.ov2").arg(variant), mutator.mutate(ov2));
    EXPECT_TRUE(endsClearly(ov2Line)) << ov2Line.toStdString();
    // Shares its name before the suffix with the OV2 file, so this run may meet the group made
    // just before and replace it, as updateChecked is true after an evaluation.
    const QString kmlLine = importBytes(QString("damaged%1.kml").arg(variant), mutator.mutate(kml));
    EXPECT_TRUE(endsClearly(kmlLine)) << kmlLine.toStdString();
  }
}

TEST_F(PoiImportRobustnessTest, HostileKmlIsNeitherExpandedNorFetched) {
  const QByteArray prefix = "<kml><Placemark><name>";
  const QByteArray suffix = "</name><Point><coordinates>9.1,48.1</coordinates></Point></Placemark></kml>";
  const KmlUmwandlung laughs = convertKml(testing::billionLaughsDocument("kml", prefix, suffix), false);
  ASSERT_TRUE(laughs.loaded);
  ASSERT_EQ(laughs.lines.size(), 1);
  // The nested entities would grow into a huge text if expanded; a line under 100 characters shows
  // that they were not.
  EXPECT_LT(laughs.lines[0].size(), 100);
  const KmlUmwandlung external = convertKml(
      testing::externalEntityDocument("kml", prefix, suffix, "file:///etc/passwd", "http://127.0.0.1:9/evil.dtd"), false);
  ASSERT_EQ(external.lines.size(), 1);
  // This text would appear if the local file named by the entity had been read in.
  EXPECT_FALSE(external.lines[0].contains("root:"));
  // The nesting sits inside the name, yet the placemark must still give its one line.
  const QByteArray deep = prefix + testing::deeplyNested(testing::kDeepNesting) + suffix;
  const KmlUmwandlung nested = convertKml(deep, false);
  EXPECT_EQ(nested.lines.size(), 1);
  const QString line = importBytes("laughs.kml", testing::billionLaughsDocument("kml", prefix, suffix));
  EXPECT_TRUE(endsClearly(line)) << line.toStdString();
}

}  // namespace
}  // namespace korvian
