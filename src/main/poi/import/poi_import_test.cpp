/*
 * Runs the POI import end to end against a test installation: a file is put below its "in" folder,
 * Datei_Auswerten examines it, ImportPOI stores it, and the rows are read back from the database
 * by SQL. A KML file needs ImportKML between those two steps. The fixture owns the prompts,
 * notices, converter and counter that the imports point to, so they collect over all imports of
 * one test. The later tests take real files and compare the stored points with the way points of a
 * GPX file, partly by way of the gpsbabel tool.
 */
#include "main/poi/import/poi_import.h"

#include "common/files/ini_file.h"
#include "common/run/user_input_pause.h"
#include "common/text/text_encoding.h"
#include "common/vb/vb_error.h"
#include "main/poi/import/ov2_reader.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/import/quoted_fields.h"
#include "common/testing/outside_tool.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/shell/notices/notice_sink.h"
#include "platform/jet/jet_converter_fake.h"

#include <gtest/gtest.h>

#include <QFile>
#include <pugixml.hpp>
#include <QStandardPaths>

namespace korvian {
namespace {

// Keeps the text and category of each notice and drops the other two arguments, so that a test can
// count the notices of one category.
class CollectingNotices : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool, int) override { notices.emplace_back(text, category); }
  std::vector<std::pair<QString, int>> notices;
};

// One stored row in a shape shared by both kinds of group: for speed cameras, text holds the speed
// and ort stays empty.
struct StoredPoi {
  double longitude = 0;
  double latitude = 0;
  QString text;
  QString ort;
};

class PoiImportTest : public ::testing::Test {
 protected:
  // Each call builds a fresh set, so a test can replace one service without touching later
  // imports. The set points into the fixture and its callback captures this, so it must not be
  // used after the test has ended.
  PoiImportDienste dienste() {
    PoiImportDienste d = setup.importDienste(prompts);
    d.notices = &notices;
    d.converter = &converter;
    d.afterImport = [this] { ++afterImports; };
    return d;
  }

  // The import works on a copy, because with delAfter set it deletes its source file, and the
  // shared test data must stay.
  QString copyIn(const QString& shared, const QString& name) {
    const QString target = setup.file(QStringLiteral("in/") + name);
    testing::writeFile(target, testing::readAll(shared));
    return target;
  }

  // Writing the same name again replaces the content, which is how the tests bring new data to a
  // group that already exists.
  QString writeIn(const QString& name, const QByteArray& bytes) {
    const QString target = setup.file(QStringLiteral("in/") + name);
    testing::writeFile(target, bytes);
    return target;
  }

  // Evaluates and imports one file; the key it went into.
  QString importFile(const QString& path, bool update = true) {
    // The checks in this method are EXPECT, since a fatal ASSERT only compiles in functions
    // returning void. After a failed evaluation the import therefore still goes on.
    PoiImport import(dienste());
    EXPECT_TRUE(import.Datei_Auswerten(path)) << import.info.toStdString();
    import.updateChecked = update;
    // KML has to be converted before ImportPOI; other sources go straight to it.
    if (import.quelle == PoiQuelle::Kml || import.quelle == PoiQuelle::BlitzerKml) {
      EXPECT_TRUE(import.ImportKML());
    }
    import.ImportPOI();
    lastInfo = import.info;
    return import.POIGruppe;
  }

  // Opens a store of its own for each call and sorts by ID, so that the tests can address rows by
  // their place in the import. The key is the table name and stands in brackets because it may
  // hold blanks, as in "1 Tankstellen Aral".
  std::vector<StoredPoi> rows(const QString& key) {
    std::vector<StoredPoi> stored;
    PoiStoreHandle store(PoiPfade(setup.path()));
    dao::Recordset rs = store.database().OpenRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY ID").arg(key),
                                                        dao::dbOpenForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
      // A speed camera table is read by its Speed column, other tables by Text and Ort.
      const bool camera = isDangerKey(key);
      stored.push_back({rs.Fields(QStringLiteral("Longitude")).toDouble(), rs.Fields(QStringLiteral("Latitude")).toDouble(),
                        camera ? rs.Fields(QStringLiteral("Speed")).toString() : rs.Fields(QStringLiteral("Text")).toString(),
                        camera ? QString() : rs.Fields(QStringLiteral("Ort")).toString()});
    }
    return stored;
  }

  testing::PoiTestInstallation setup;
  testing::FakePoiPrompts prompts;
  CollectingNotices notices;
  jet::JetConverterFake converter;
  int afterImports = 0;
  QString lastInfo;
};

// The file name without its extension becomes the key, which then names the table and the section
// of the settings file alike.
TEST_F(PoiImportTest, FirstImportIntoAnEmptyInstallation) {
  const QString file = writeIn(QStringLiteral("1 Tankstellen Aral.asc"),
                               "; Tankstellen\n9.1,48.2,Kiosk\n\n9.2,48.3,\"[70173] Aral [Stuttgart] Mitte\"\n");
  PoiImport import(dienste());
  ASSERT_TRUE(import.Datei_Auswerten(file)) << import.info.toStdString();
  EXPECT_EQ(import.POIGruppe, "1 Tankstellen Aral");
  EXPECT_EQ(import.quelle, PoiQuelle::Asc);
  // Four lines give two points: neither the comment nor the blank line counts.
  EXPECT_EQ(import.poiCount, 2);
  EXPECT_EQ(import.werte.displayName, "Aral");
  EXPECT_EQ(import.werte.categoryText, "Tankstellen");
  EXPECT_EQ(import.werte.time, "35");
  EXPECT_TRUE(import.importEnabled);
  // Nothing is stored under this key yet, so importing is offered but updating is not.
  EXPECT_FALSE(import.updateEnabled);
  // The database file is already there after the evaluation, before ImportPOI has run.
  EXPECT_TRUE(QFile::exists(setup.file("POI/POI_DB.res")));
  EXPECT_TRUE(setup.settings.EinstCheck[240]);
  import.ImportPOI();
  EXPECT_TRUE(import.info.startsWith("Import...2 1 Tankstellen Aral - OK")) << import.info.toStdString();
  EXPECT_TRUE(import.info.contains("Database compacting OK"));
  EXPECT_EQ(afterImports, 1);
  const std::vector<StoredPoi> stored = rows("1 Tankstellen Aral");
  ASSERT_EQ(stored.size(), 2u);
  // Both bracketed parts are cut out of "[70173] Aral [Stuttgart] Mitte". The blanks on either
  // side of the town stay, hence two of them between the words.
  EXPECT_EQ(stored[1].text, "Aral  Mitte");
  const QString ini = setup.file("POI/POI_Settings.ini");
  EXPECT_EQ(SystemAPI::INILesen(ini, "1 Tankstellen Aral", "DisplayName"), "Aral");
  EXPECT_EQ(SystemAPI::INILesen(ini, "1 Tankstellen Aral", "Index"), "1");
  EXPECT_EQ(SystemAPI::INILesen(ini, "1 Tankstellen Aral", "Active"), "1");
}

// The group goes from A and B to C alone by the update, then to C, D and E by adding, so E is row
// 2.
TEST_F(PoiImportTest, UpdateReplacesAndAddAppends) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n9.2,48.2,B\n");
  importFile(file);
  writeIn("Kiosk.asc", "7.1,47.2,C\n");
  importFile(file, true);
  ASSERT_EQ(rows("Kiosk").size(), 1u);
  EXPECT_EQ(rows("Kiosk")[0].text, "C");
  writeIn("Kiosk.asc", "7.3,47.3,D\n7.4,47.4,E\n");
  importFile(file, false);
  ASSERT_EQ(rows("Kiosk").size(), 3u);
  EXPECT_EQ(rows("Kiosk")[2].text, "E");
}

// The second file has the right extension but no line that gives a point. An update must not empty
// the group in that case.
TEST_F(PoiImportTest, AnUpdateThatReadsNothingKeepsTheGroup) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  importFile(file);
  writeIn("Kiosk.asc", "Name,Lon\n");
  importFile(file);
  EXPECT_EQ(rows("Kiosk").size(), 1u);
}

// A stored camera with speed 50 meets a new list whose speeds are the word "schnell". The failed
// run must leave the row, the settings and the source file alone, although it was told to delete
// the file afterwards.
TEST_F(PoiImportTest, TenFailingRowsStopTheRunAndKeepEverything) {
  const QString list = "Type,Longitude,Latitude,Name,Speed\n" + QString("A,9.1,48.1,x,50\n");
  const QString file = writeIn("cams.csv", list.toUtf8());
  importFile(file);
  ASSERT_EQ(rows("DANGER").size(), 1u);
  const QString ini = setup.file("POI/POI_Settings.ini");
  // 17 differs from the 99 that the failing run carries, so finding it again shows that the run
  // wrote no settings.
  INISchreiben(ini, "DANGER", "Time", "17");
  QByteArray bad = "Type,Longitude,Latitude,Name,Speed\n";
  // Twelve bad rows are two more than the limit. Ten error notices therefore show that the run
  // stopped at the tenth and not at the end of the list.
  for (int i = 0; i < 12; ++i) bad += "A,9.1,48.1,x,schnell\n";
  writeIn("cams.csv", bad);
  PoiImport import(dienste());
  ASSERT_TRUE(import.Datei_Auswerten(file));
  import.werte.delAfter = true;
  import.werte.time = "99";
  import.ImportPOI();
  EXPECT_TRUE(import.info.startsWith("Import...1 DANGER - Error: Type mismatch")) << import.info.toStdString();
  ASSERT_EQ(rows("DANGER").size(), 1u);
  EXPECT_EQ(rows("DANGER")[0].text, "50");
  EXPECT_EQ(SystemAPI::INILesen(ini, "DANGER", "Time"), "17");
  EXPECT_TRUE(QFile::exists(file));
  int errorNotices = 0;
  for (const auto& [text, category] : notices.notices) errorNotices += category == 3 ? 1 : 0;
  EXPECT_EQ(errorNotices, 10);
  EXPECT_EQ(prompts.asked.size(), 2);
}

// A tick count that moves on at every look, so that the import shows its progress and lets events
// run after each row.
class HurriedClock final : public Clock {
 public:
  // The date stands still; only the tick count moves.
  QDateTime now() const override { return QDateTime(QDate(2026, 5, 4), QTime(10, 0)); }
  qint64 tickMs() const override { return tick_ += 250; }

 private:
  // Mutable, because tickMs is const in the interface and yet has to advance the count.
  mutable qint64 tick_ = 0;
};

// The program's end asked while the import lets events run: the import stops there, the group
// keeps what it held, nothing is compacted, and the next import goes through.
TEST_F(PoiImportTest, TheProgramsEndCutsTheImportOffAndTheGroupStaysAsItWas) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  importFile(file);
  ASSERT_EQ(rows("Kiosk").size(), 1u);
  // The first import has already raised the counter, so the cut-off one is measured against this
  // value and not against zero.
  const int compactions = afterImports;
  writeIn("Kiosk.asc", "7.1,47.1,B\n7.2,47.2,C\n7.3,47.3,D\n");
  HurriedClock clock;
  PoiImportDienste d = dienste();
  d.clock = &clock;
  int pumps = 0;
  d.pumpEvents = [&] {
    // The end is asked for at the second pump, while the new file has three rows. If the import
    // went on, it would pump again and the count would pass 2.
    if (++pumps == 2) UserInputPause::setEndPending(true);
  };
  {
    // The block destroys the import before the flag is cleared and the store is opened again for
    // reading.
    PoiImport import(std::move(d));
    ASSERT_TRUE(import.Datei_Auswerten(file)) << import.info.toStdString();
    import.updateChecked = true;
    import.ImportPOI();
  }
  // The flag is static and outlives this import; left set, it would also stop the import further
  // down.
  UserInputPause::setEndPending(false);
  EXPECT_EQ(pumps, 2) << "the import went on past the end";
  ASSERT_EQ(rows("Kiosk").size(), 1u);
  EXPECT_EQ(rows("Kiosk")[0].text, "A");
  EXPECT_EQ(afterImports, compactions);
  // Runs as an update, so the three rows replace A instead of joining it.
  importFile(file);
  EXPECT_EQ(rows("Kiosk").size(), 3u);
}

// With 2 passed to ImportPOI the file is still deleted on request, but there is no compaction and
// no afterImport call. The plain call without an argument does both.
TEST_F(PoiImportTest, DeleteAfterAndTheSecondFileOfAChoice) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  PoiImport import(dienste());
  ASSERT_TRUE(import.Datei_Auswerten(file));
  import.werte.delAfter = true;
  import.ImportPOI(2);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(import.info.contains("compacting"));
  EXPECT_EQ(afterImports, 0);
}

// The compaction throws after the rows are stored. The error has to end up in info without losing
// the row, and a later import must still be able to add a second one.
TEST_F(PoiImportTest, FailedCompactionLeavesTheStoreUsable) {
  const QString file = writeIn("Kiosk.asc", "9.1,48.2,A\n");
  PoiImportDienste failing = dienste();
  // Replaces the compaction in this copy of the services only; importFile below builds its own set
  // again.
  failing.compact = [](const QString&, const QString&) { throw VbError(3045, "Could not use file; already in use."); };
  PoiImport import(failing);
  ASSERT_TRUE(import.Datei_Auswerten(file));
  import.ImportPOI();
  // The comparison is exact: the error line is the whole text, without the "Import..." line that a
  // good run begins with.
  EXPECT_EQ(import.info, "Database compacting - Error: Could not use file; already in use.");
  EXPECT_EQ(rows("Kiosk").size(), 1u);
  writeIn("Kiosk.asc", "9.3,48.2,B\n");
  importFile(file, false);
  EXPECT_EQ(rows("Kiosk").size(), 2u);
}

// Three ways to be turned down: an unknown extension, a reserved key and a file that does not
// exist. The last has a text of its own, taken from the language table.
TEST_F(PoiImportTest, UnknownFilesAndReservedKeysEndWithTheInvalidFormatLine) {
  PoiImport import(dienste());
  EXPECT_FALSE(import.Datei_Auswerten(writeIn("notes.txt", "hello\n")));
  EXPECT_EQ(import.info, "Import... notes - Error: Invalid file format");
  // The line itself is a valid point, so only the name can be the reason for the refusal.
  EXPECT_FALSE(import.Datei_Auswerten(writeIn("_dao_meta.asc", "9.1,48.2,A\n")));
  EXPECT_TRUE(import.info.endsWith("Invalid file format"));
  EXPECT_FALSE(import.Datei_Auswerten(setup.file("in/missing.asc")));
  EXPECT_EQ(import.info, setup.templates.languageTexts.text(100, 2));
  EXPECT_FALSE(import.importEnabled);
}

// The folder name makes this KML a camera file. The speeds come from the style names: "50" gives
// 50 and "variabel" gives 1001, while the trailing "xyz" does not count.
TEST_F(PoiImportTest, KmlBelowAScdbFolderHoldsSpeedCameras) {
  // Set beforehand so that the check at the end can show the import clearing it.
  setup.settings.EinstCheck[250] = true;
  const QString file = writeIn("scdb/export.kml",
                               "<kml><Placemark><styleUrl>#SCDB_50xyz</styleUrl>"
                               "<Point><coordinates>9.1,48.1</coordinates></Point></Placemark>"
                               "<Placemark><styleUrl>#SCDB_variabelxyz</styleUrl>"
                               "<Point><coordinates>9.2,48.2</coordinates></Point></Placemark></kml>");
  EXPECT_EQ(importFile(file), "DANGER");
  const std::vector<StoredPoi> cameras = rows("DANGER");
  ASSERT_EQ(cameras.size(), 2u);
  EXPECT_EQ(cameras[0].text, "50");
  EXPECT_EQ(cameras[1].text, "1001");
  EXPECT_EQ(prompts.asked.size(), 1);
  EXPECT_FALSE(setup.settings.EinstCheck[250]);
  // The converted camera list stays behind as a CSV file.
  EXPECT_TRUE(QFile::exists(setup.file("POI/Import_Danger.csv")));
}

// ---- Real files --------------------------------------------------------------------------

QString gpsbabel() { return QStandardPaths::findExecutable(QStringLiteral("gpsbabel")); }

// gpsbabel's output; a run that fails is a failure of the test.
QByteArray runGpsbabel(const QStringList& arguments) {
  // A failed run is reported but its output is still returned, so the caller's own checks fail as
  // well.
  const testing::ToolRun run = testing::runTool(QStringLiteral("gpsbabel"), arguments);
  EXPECT_TRUE(run.ended) << run.problem.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  return run.output;
}

struct Wegpunkt {
  double lat = 0;
  double lon = 0;
  QString desc;
};

// Reads the wpt elements directly below gpx as the reference for the stored points. A missing
// attribute gives 0 and a missing desc an empty text, so bad reference data shows up as points
// without a match.
std::vector<Wegpunkt> wayPoints(const QString& gpx) {
  std::vector<Wegpunkt> points;
  pugi::xml_document document;
  const QByteArray bytes = testing::readAll(gpx);
  document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
  for (pugi::xml_node wpt : document.child("gpx").children("wpt")) {
    points.push_back({wpt.attribute("lat").as_double(), wpt.attribute("lon").as_double(),
                      QString::fromUtf8(wpt.child_value("desc"))});
  }
  return points;
}

// Checks the OV2 reader against two references: the GPX file with the same points and, if
// installed, gpsbabel reading the same bytes.
TEST_F(PoiImportTest, RealOv2FileMatchesItsWayPointsAndTheConverter) {
  const QString data = testing::sharedDataPath(QStringLiteral("gpx"));
  const QString file = copyIn(data + "/umsonstdraussen.ov2", "umsonstdraussen.ov2");
  const Ov2Inhalt inhalt = readOv2(testing::readAll(file));
  EXPECT_EQ(inhalt.skipperRecords, 11);
  EXPECT_EQ(importFile(file), "umsonstdraussen");
  const std::vector<StoredPoi> stored = rows("umsonstdraussen");
  ASSERT_EQ(stored.size(), 78u);
  const std::vector<Wegpunkt> points = wayPoints(data + "/umsonstdraussen.gpx");
  int luxus = 0;
  for (const StoredPoi& poi : stored) {
    luxus += poi.text.contains(QStringLiteral("Luxuslärm")) ? 1 : 0;
    // Looks for a match among all way points, so the two files need not have the same order.
    const bool matched = std::any_of(points.begin(), points.end(), [&](const Wegpunkt& p) {
      // A town in square brackets is cut out of the label into Ort.
      const bool textMatches = p.desc.startsWith(poi.text.trimmed()) ||
                               decodeText(encodeWindows1252(p.desc)).startsWith(poi.text.trimmed()) ||
                               (poi.ort != " " && p.desc.contains("[" + poi.ort + "]"));
      // OV2 holds whole hundred-thousandths of a degree, so 1e-5 allows for one step of rounding.
      return std::fabs(p.lat - poi.latitude) < 1e-5 && std::fabs(p.lon - poi.longitude) < 1e-5 && textMatches;
    });
    EXPECT_TRUE(matched) << poi.text.toStdString();
  }
  EXPECT_EQ(luxus, 2);
  // The skip leaves the test here, after the checks that need no tool.
  if (gpsbabel().isEmpty()) GTEST_SKIP() << "gpsbabel is not installed: the converter comparison is skipped";
  QStringList lines = QString::fromUtf8(runGpsbabel({"-i", "tomtom", "-f", file, "-o", "unicsv", "-F", "-"}))
                          .split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 79) << "a header and 78 points";
  // Without the header, line i belongs to inhalt.pois[i], as both keep the order of the file.
  lines.removeFirst();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QStringList fields = splitQuotedFields(lines[i].trimmed());
    // Guards the indexes below: latitude is field 1, longitude field 2 and the name field 3.
    ASSERT_GE(fields.size(), 4);
    EXPECT_NEAR(fields[1].toDouble(), inhalt.pois[static_cast<size_t>(i)].latitude, 1e-6);
    EXPECT_NEAR(fields[2].toDouble(), inhalt.pois[static_cast<size_t>(i)].longitude, 1e-6);
    // The file holds Windows-1252; a name whose bytes also form valid UTF-8 (the source's own
    // double-encoded "Ã¤") is read as UTF-8, where the converter keeps Windows-1252.
    const QString ours = inhalt.pois[static_cast<size_t>(i)].name;
    EXPECT_TRUE(fields[3] == ours || decodeText(encodeWindows1252(fields[3])) == ours) << ours.toStdString();
  }
}

// Sends way points through gpsbabel into each format and imports the result. Each case has its own
// file name and so its own group, which keeps the counts apart.
TEST_F(PoiImportTest, ConverterOutputsOfWayPointsImportWhole) {
  if (gpsbabel().isEmpty()) GTEST_SKIP() << "gpsbabel is not installed: files made by it are not tested";
  const QString data = testing::sharedDataPath(QStringLiteral("gpx"));
  struct Case {
    QString gpx;
    QString format;
    QString name;
    size_t count;
    double tolerance;  // the converter's OV2 writer rounds to about 1.5e-5 degree
  };
  const std::vector<Case> cases = {{"transform-wpt.gpx", "tomtom", "t1.ov2", 46, 2e-5},
                                   {"transform-wpt.gpx", "tomtom_asc", "t2.asc", 46, 1e-5},
                                   {"transform-wpt.gpx", "kml", "t3.kml", 46, 1e-5},
                                   {"umsonstdraussen.gpx", "tomtom_asc", "u.asc", 78, 1e-5}};
  for (const Case& c : cases) {
    const QString target = setup.file("in/" + c.name);
    // gpsbabel writes the target itself, so the folder that writeIn would otherwise fill has to be
    // made first.
    QDir().mkpath(setup.file("in"));
    runGpsbabel({"-i", "gpx", "-f", data + "/" + c.gpx, "-o", c.format, "-F", target});
    const QString key = importFile(target);
    const std::vector<StoredPoi> stored = rows(key);
    EXPECT_EQ(stored.size(), c.count) << c.name.toStdString();
    const std::vector<Wegpunkt> points = wayPoints(data + "/" + c.gpx);
    for (const StoredPoi& poi : stored) {
      // A point at 0,0 would mean that its coordinates were not read.
      EXPECT_FALSE(poi.latitude == 0 && poi.longitude == 0) << c.name.toStdString();
      EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Wegpunkt& p) {
        return std::fabs(p.lat - poi.latitude) < c.tolerance && std::fabs(p.lon - poi.longitude) < c.tolerance;
      })) << c.name.toStdString() << " " << poi.latitude << "," << poi.longitude;
    }
  }
}

// Name and description are joined with " - ", which each of the nine points must show. The second
// file checks that accented letters arrive whole.
TEST_F(PoiImportTest, RealKmlFiles) {
  const QString data = testing::sharedDataPath(QStringLiteral("gpx"));
  EXPECT_EQ(importFile(copyIn(data + "/kml-points.kml", "kml-points.kml")), "kml-points");
  const std::vector<StoredPoi> points = rows("kml-points");
  ASSERT_EQ(points.size(), 9u);
  for (const StoredPoi& poi : points) EXPECT_TRUE(poi.text.contains(" - ")) << poi.text.toStdString();
  // The descriptions are links: their text shows.
  EXPECT_EQ(points[0].text, "GCEBB - Cache Details") << points[0].text.toStdString();
  importFile(copyIn(data + "/earth-gc.kml", "earth-gc.kml"));
  const std::vector<StoredPoi> caches = rows("earth-gc");
  ASSERT_EQ(caches.size(), 2u);
  EXPECT_TRUE(caches[0].text.startsWith(QStringLiteral("Points géodésiques du Québec"))) << caches[0].text.toStdString();
  EXPECT_TRUE(caches[1].text.startsWith(QStringLiteral("Oozy rat in a sanitary zoo"))) << caches[1].text.toStdString();
}

}  // namespace
}  // namespace korvian
