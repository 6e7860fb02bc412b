/*
 * Drives the evaluation window over a log made from a shared GPX track and checks the summary, the
 * captions, the KML export and a failed export. The fixture writes that log into a temporary
 * folder and sets the texts the window needs, and fenster builds a window that reports to laeufe
 * and oeffner. Most checks call Activate directly, which returns when the evaluation is done; the
 * test that shows the window has to wait for it instead.
 */
#include "main/gps/ui/log_evaluation_window.h"

#include "common/run/clock.h"
#include "common/testing/event_wait.h"
#include "common/testing/outside_tool.h"
#include "common/testing/screenshot.h"
#include "common/testing/shared_data.h"
#include "common/testing/whole_captions.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/testing/drive_log.h"
#include "main/gps/ui/kml_export.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/language_test_files.h"
#include "platform/session/program_start.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvian {
namespace {

// Stands in for the system's opener: it keeps each URL and reports success, so a test can see what
// would have been opened without a program starting.
class MerkenderOeffner final : public SystemAPI::UrlOeffner {
 public:
  bool oeffnen(const QUrl& url) override {
    geoeffnet.append(url);
    return true;
  }
  QList<QUrl> geoeffnet;
};

// Runs a program and gives its exit code and standard output.
class LogEvaluationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::widgetApplication();
    // The C locale fixes the decimal point that the window title check relies on.
    QLocale::setDefault(QLocale::c());
    takeDialogDefaults(values.settings);
    values.texts.SprachTexte[39][kTextColumn] = "km";
    values.texts.SprachTexte[9][kTextColumn] = "km/h";
    // Rows 93 to 95 are templates: #1 to #5 mark the places for values and µ a line break.
    values.texts.SprachTexte[93][kTextColumn] = "Start #1 - Ende #2µFahrzeit #3 - Standzeit #4µStrecke #5";
    values.texts.SprachTexte[94][kTextColumn] = "µLuftlinie #1 - Max #2µHoch #3 m - Schnitt #4";
    values.texts.SprachTexte[95][kTextColumn] = "Geschwindigkeit: #1µHöhe: #2µZeit: #3µ#4µ#5";
    values.texts.SprachTexte[84][kTextColumn] = "Geschwindigkeit";
    values.texts.ButtonTexte[1] = "Abbrechen";
    values.texts.ButtonTexte[4] = "Schliessen";
    KORVIAN_NEED_SHARED_DATA("gpx/fit-sample.gpx");
    punkte = testing::gpxPunkte(testing::sharedDataPath("gpx/fit-sample.gpx"));
    ASSERT_FALSE(punkte.empty());
    log = ordner.filePath("fahrt.log");
    QFile datei(log);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    // The file closes when SetUp returns, which flushes the log before a window measures or reads
    // it.
    datei.write(testing::fahrtLog(punkte, QTime(9, 0), 5, 30));
  }

  // The constructor takes the log's size for the title, so the log must exist by now. The window
  // holds references to fixture members and has to go before them.
  std::unique_ptr<Auswertung> fenster(const QString& maker = {}) {
    return std::make_unique<Auswertung>(values, vorlagen, auswertung, log, maker, oeffner,
                                        [this](bool an) { laeufe.append(an); });
  }

  QTemporaryDir ordner;
  ProgramValues values;
  GpsFix fix;
  // Members are built in the order they are declared: values and fix must come before vorlagen,
  // clock and setter before zeit, and zeit before auswertung.
  ProgramTemplateEnvironment vorlagen{values, fix};
  ManualClock clock{QDateTime(QDate(2026, 5, 2), QTime(12, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  NmeaAuswertung auswertung{zeit};
  MerkenderOeffner oeffner;
  std::vector<testing::Punkt> punkte;
  QString log;
  QList<bool> laeufe;
};

TEST_F(LogEvaluationWindowTest, TheSummaryShowsAfterTheEvaluation) {
  auto w = fenster();
  EXPECT_FALSE(w->Google()->isEnabled());
  w->Activate();
  const QString text = w->InfoLabel()->text();
  EXPECT_TRUE(text.startsWith("Start 9:00:")) << text.toStdString();
  // Points are 5 seconds apart, so the end time counts the gaps and not the points: 13 points have
  // 12 gaps and end at 9:01:00.
  EXPECT_TRUE(text.contains(QTime(9, 0).addSecs(5 * static_cast<int>(punkte.size() - 1)).toString("H:mm:ss")))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\r\nStrecke ")) << "µ becomes a line break";
  EXPECT_TRUE(w->Google()->isEnabled());
  EXPECT_EQ(w->CClose()->text(), "Schliessen");
  // One start and one end, in this order: the callback must not stay at true after the run.
  EXPECT_EQ(laeufe, (QList<bool>{true, false}));
  EXPECT_TRUE(w->windowTitle().startsWith("fahrt.log - 0.")) << w->windowTitle().toStdString();
}

// Shown as a user opens it: the evaluation runs by itself and every caption shows whole. The
// picture is saved as log_evaluation_window.png in the build folder.
TEST_F(LogEvaluationWindowTest, TheShownWindowEvaluatesAndShowsItsCaptionsWhole) {
  // Real texts replace the short ones from SetUp, since only they show whether the captions fit.
  loadLanguageTexts(testing::kTemplateLanguageFolder + "/english.lng", values.texts);
  auto w = fenster();
  w->show();
  // Enabling the button is the last step of Activate, so it marks the end of the evaluation.
  ASSERT_TRUE(testing::waitUntil([&] { return w->Google()->isEnabled(); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->InfoLabel()->text().contains("9:00:")) << w->InfoLabel()->text().toStdString();
  EXPECT_EQ(testing::cutCaptions(*w), QStringList());
  testing::saveScreenshot(w->grab(), QStringLiteral("log_evaluation_window"));
}

TEST_F(LogEvaluationWindowTest, TheKmlFileIsValidAndHoldsOnePointPerPlacemark) {
  auto w = fenster(QStringLiteral("https://maker.example"));
  w->Activate();
  w->GoogleClick();
  const QString kml = kmlPfad(log);
  EXPECT_EQ(kml, ordner.filePath("fahrt.kml"));
  ASSERT_TRUE(QFile::exists(kml));
  ASSERT_EQ(oeffner.geoeffnet.size(), 1);
  EXPECT_EQ(oeffner.geoeffnet[0].toLocalFile(), kml);
  QFile datei(kml);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  const QByteArray inhalt = datei.readAll();
  const qsizetype marken = inhalt.count("<Placemark>") - 1;  // the track is one too
  // Placemarks arise only when the position changes, so there may be fewer than points; half is a
  // loose lower bound.
  EXPECT_GT(marken, static_cast<qsizetype>(punkte.size() / 2));
  EXPECT_TRUE(inhalt.contains("https://maker.example/bilder/korvianearth.gif"));
  // The check box is untouched, so transparenzAus is false and the points are extruded instead of
  // the track.
  EXPECT_TRUE(inhalt.contains("<extrude>1</extrude>\n         <altitudeMode>")) << "points extruded";

  const testing::ToolRun lint = testing::runTool("xmllint", {"--noout", kml});
  // The external tools are optional; by this point the checks on the file itself have already run.
  if (!lint.installed) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  ASSERT_TRUE(lint.ended) << lint.problem.toStdString();
  EXPECT_EQ(lint.exitCode, 0) << lint.errors.toStdString();
  const testing::ToolRun babel = testing::runTool("gpsbabel", {"-i", "kml", "-f", kml, "-o", "unicsv", "-F", "-"});
  if (!babel.installed) GTEST_SKIP() << "gpsbabel is not installed";
  ASSERT_TRUE(babel.ended) << babel.problem.toStdString();
  ASSERT_EQ(babel.exitCode, 0) << babel.errors.toStdString();
  // Trimming removes the last line break, so a header and 3 rows hold 3 breaks, which equals the
  // number of placemarks.
  EXPECT_EQ(babel.output.trimmed().count('\n'), marken) << "one point per placemark under a header line";
}

TEST_F(LogEvaluationWindowTest, AKmlFileThatCannotBeWrittenShowsTheErrorAndOpensNothing) {
  // The folder takes the target name, so the finished file cannot be put there.
  ASSERT_TRUE(QDir(ordner.path()).mkdir("fahrt.kml"));  // a folder where the file should go
  auto w = fenster();
  w->Activate();
  w->GoogleClick();
  EXPECT_TRUE(QFileInfo(kmlPfad(log)).isDir());
  EXPECT_TRUE(w->InfoLabel()->text().contains("fahrt.kml: ")) << w->InfoLabel()->text().toStdString();
  EXPECT_TRUE(oeffner.geoeffnet.isEmpty());
  // The listing leaves out folders, so a leftover temporary file would show beside the log.
  EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{"fahrt.log"}) << "no partial file";
}

}  // namespace
}  // namespace korvian
