/*
 * Checks the KML writer under German number settings, where a locale-dependent conversion would
 * put a comma into the coordinates. The fixture switches the locales and supplies a temporary
 * folder; the tests write a file there and inspect it as text or through xmllint and gpsbabel.
 * Both tools must be on the search path, otherwise the tests that start them fail.
 */
#include "main/shell/menus/position_kml.h"

#include "common/testing/suite_time.h"
#include "common/testing/widget_application.h"
#include "common/testing/test_files.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The output of a checking tool, run on the file; empty when the tool failed.
QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A tool that cannot start, runs too long, crashes or returns a non-zero code ends up here.
  // ADD_FAILURE marks the test as failed but lets it go on, so callers that only want validation
  // can ignore the returned text.
  if (!process.waitForFinished(testing::eventWaitMs()) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PositionKmlTest : public ::testing::Test {
 protected:
  PositionKmlTest() {
    testing::widgetApplication();
    // Qt and the C library keep separate number locales, so both are saved, switched and put back
    // by the destructor.
    previous_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    cLocale_ = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  }
  ~PositionKmlTest() override {
    QLocale::setDefault(previous_);
    std::setlocale(LC_NUMERIC, cLocale_.c_str());
  }

  QString path() const { return folder_.filePath("Korvian.kml"); }

  QTemporaryDir folder_;
  QLocale previous_;
  std::string cLocale_;
};

TEST_F(PositionKmlTest, CoordinatesTakeAPointInAGermanLocale) {
  const struct {
    double degrees;
    // The last row has twelve significant digits; the default precision of six would shorten it to
    // 6.99612.
    const char* text;
  } rows[] = {{7.5, "7.5"}, {-0.125, "-0.125"}, {50.936, "50.936"}, {12, "12"}, {6.99612345678, "6.99612345678"}};
  for (const auto& row : rows) EXPECT_EQ(kmlKoordinate(row.degrees), row.text);
}

TEST_F(PositionKmlTest, FileIsValidXmlAndReadsAsOnePointAtTheFix) {
  // The description carries a line break, markup and the CDATA end mark, the name characters that
  // XML must escape.
  PositionKml position{"Korvian", 7.5, 50.936, "Tempo 88 km/h\r\nHöhe 120 m ]]> <b>&amp;", "Position <hier> & \"dort\"",
                       "https://www.example.org"};
  ASSERT_TRUE(PositionKmlSchreiben(path(), position));
  const QString text = QString::fromUtf8(testing::readAll(path()));
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << text.toStdString();
  EXPECT_TRUE(text.contains("<coordinates>7.5,50.936,2</coordinates>"));
  EXPECT_TRUE(text.contains("<longitude>7.5</longitude>"));
  EXPECT_TRUE(text.contains("<href>https://www.example.org/bilder/korvianearth.gif</href>"));
  EXPECT_TRUE(text.contains("<name>Position &lt;hier&gt; &amp; \"dort\"</name>"));

  runTool("xmllint", {"--noout", path()});
  const QString csv = runTool("gpsbabel", {"-i", "kml", "-f", path(), "-o", "unicsv", "-F", "-"});
  QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << csv.toStdString();  // the header and one point
  // Latitude and longitude come before the quoted texts.
  const QStringList header = lines[0].trimmed().split(',');
  const QStringList point = lines[1].trimmed().split(',');
  ASSERT_EQ(header.mid(0, 3), (QStringList{"No", "Latitude", "Longitude"})) << csv.toStdString();
  // Latitude and longitude differ, so a swapped pair in the file would show here.
  EXPECT_DOUBLE_EQ(point[header.indexOf("Latitude")].toDouble(), 50.936);
  EXPECT_DOUBLE_EQ(point[header.indexOf("Longitude")].toDouble(), 7.5);
}

TEST_F(PositionKmlTest, DescriptionKeepsItsTextAcrossTheCdataEnd) {
  ASSERT_TRUE(PositionKmlSchreiben(path(), {"Korvian", 1, 2, "a ]]> b", "n", ""}));
  QProcess process;
  // The elements sit in the KML default namespace, which a plain name in XPath would not match,
  // hence local-name(). string() joins the CDATA sections into one text.
  process.start("xmllint", {"--xpath", "string(//*[local-name()='description'])", path()});
  ASSERT_TRUE(process.waitForFinished(testing::eventWaitMs()));
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), "a ]]> b");
}

TEST_F(PositionKmlTest, LogoOverlayOnlyWithAMakerServer) {
  ASSERT_TRUE(PositionKmlSchreiben(path(), {"Korvian", 7.5, 50.9, "", "", ""}));
  EXPECT_FALSE(testing::readAll(path()).contains("ScreenOverlay"));
  runTool("xmllint", {"--noout", path()});
}

TEST_F(PositionKmlTest, AnUnwritableFileIsReportedAndNothingIsLeft) {
  // A folder already occupies the target path, so no file can take its place. The listing below
  // counts files only, so a leftover temporary file would show up.
  const QString blocked = folder_.filePath("folder.kml");
  ASSERT_TRUE(QDir().mkpath(blocked));
  EXPECT_FALSE(PositionKmlSchreiben(blocked, {"Korvian", 7.5, 50.9, "", "", ""}));
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{});
}

}  // namespace
}  // namespace korvian
