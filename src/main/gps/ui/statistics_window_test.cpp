/*
 * Runs a Statistik window on day records in a temporary program folder and on record values in the
 * settings, and checks what it shows. SetUp() prepares folder, texts, settings and clock and
 * builds the window last. A test then writes its days with tag() and its slots in EinstSWerte, and
 * laden() brings both into the labels. Clicks, WertLoeschen() and Reset() act on the loaded
 * window, after which labels, settings and files are compared. The default QLocale is shared by
 * the whole process, so it is set before a test and put back after it.
 */
#include "main/gps/ui/statistics_window.h"

#include "common/testing/screenshot.h"
#include "common/testing/whole_captions.h"
#include "common/testing/widget_application.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/statistics/statistics_file.h"
#include "main/shell/main_window/program_template_environment.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/language_test_files.h"
#include "main/shell/testing/recording_prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvian {
namespace {

// The record labels share their numbers with the settings' slots: what a test puts into
// EinstSWerte[44] is expected in Wert(44).
class StatisticsWindowTest : public ::testing::Test {
 protected:
  // Widgets need the application object, so it comes first. If the ASSERT below fails, the window
  // isn't built, and GoogleTest then skips the test body, which would otherwise reach a null
  // pointer through fenster().
  void SetUp() override {
    testing::widgetApplication();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    values.setProgrammPfad(ordner.path());
    QDir().mkpath(ordner.filePath("Data/Language"));
    ASSERT_TRUE(QFile::copy(testing::kTemplateLanguageFolder + "/german.lng",
                            ordner.filePath("Data/Language/Standard.lng")));
    takeDialogDefaults(values.settings);
    allocateStatisticValues(values.settings);
    values.texts.SprachTexte[39][kTextColumn] = "km";
    values.texts.SprachTexte[9][kTextColumn] = "km/h";
    // "#1" is the place of the day count, so three days read "3 Tage". A count of one is expected
    // as "1 Tag", which differs from this text.
    values.texts.SprachTexte[16][kSpokenColumn] = "#1 Tage";
    values.texts.ButtonTexte[4] = "&Schliessen";
    values.texts.ButtonTexte[13] = "&Reset";
    // A fixed "now" keeps the results independent of the day the tests run on; it is also the last
    // of the 20 days written by the chart test.
    clock.set(QDateTime(QDate(2026, 4, 20), QTime(12, 0)));
    values.clock = &clock;
    fensterZeiger = std::make_unique<Statistik>(values, vorlagen, prompts, nullptr, StatistikHauptfenster{});
  }
  // The default locale would otherwise stay German, or whatever a test set, for the tests that run
  // later in the same process.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Times are stored as fractions of a day, with a quarter of the driving time as standing time:
  // 2.4 hours give 2.4 / 24 = 0.1 day driving and 2.4 / 96 = 0.025 day standing. A failed ASSERT
  // leaves just this helper; the test body runs on and is reported as failed.
  void tag(const QDate& datum, double km, double stunden) {
    ASSERT_TRUE(statistikTagAnhaengen(ordner.path(), {datum, stunden / 24, stunden / 96, km, 420, 10}));
  }

  // Sorted by name, so that a test can compare the result with a fixed list; a folder that doesn't
  // exist yet gives an empty list.
  QStringList statistikDateien() const {
    return QDir(ordner.filePath("LOG/Statistic")).entryList(QDir::Files, QDir::Name);
  }

  QTemporaryDir ordner;
  ProgramValues values;
  GpsFix fix;
  // Built from references to values and fix, so it has to be declared after both.
  ProgramTemplateEnvironment vorlagen{values, fix};
  testing::RecordingPrompts prompts;
  // Holds no valid time until SetUp() sets one.
  ManualClock clock{QDateTime()};
  Statistik& fenster() { return *fensterZeiger; }
  // Declared last and therefore destroyed first, while the values, templates, prompts and clock
  // that the window was given still exist.
  std::unique_ptr<Statistik> fensterZeiger;
};

TEST_F(StatisticsWindowTest, AveragesAndRecordsShowInTheirFormats) {
  // One day is the whole basis, so the averages equal that day: 100 km make 30 * 100 = 3000 km in
  // Wert(7), 0.1 day of driving makes 30 * 0.1 = 3 days in Wert(17), the standing time is 2.4 h /
  // 4 = 36 minutes, and the speed is 100 / 2.4 = 41.67, shown as 42 km/h.
  tag({2026, 4, 1}, 100, 2.4);
  // 9.25 lies exactly halfway between two tenths and is expected rounded up, with the German
  // comma: "9,3 s".
  values.settings.EinstSWerte[43] = 9.25;
  values.settings.EinstSWerte[44] = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
  fenster().SCheck()->setChecked(false);
  fenster().laden();
  EXPECT_EQ(fenster().Wert(6)->text(), "100,0 km");
  EXPECT_EQ(fenster().Wert(7)->text(), "3000 km");
  EXPECT_EQ(fenster().Wert(16)->text(), "02:24 h");
  EXPECT_EQ(fenster().Wert(17)->text(), "3 Tage, 00:00 h");
  EXPECT_EQ(fenster().Wert(18)->text(), "35 Tage, 12:00 h");
  EXPECT_EQ(fenster().Wert(22)->text(), "00:36 h");
  EXPECT_EQ(fenster().Wert(25)->text(), "42 km/h");
  EXPECT_EQ(fenster().Wert(32)->text(), "420 m");
  EXPECT_EQ(fenster().Wert(43)->text(), "9,3 s");
  EXPECT_EQ(fenster().Wert(44)->text(), QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat));
  EXPECT_EQ(fenster().Wert(26)->text(), "") << "an empty slot shows nothing";
  EXPECT_TRUE(fenster().windowTitle().endsWith(" / 1 Tag")) << fenster().windowTitle().toStdString();
  EXPECT_EQ(fenster().Command2()->text(), "&Reset");
  EXPECT_FALSE(fenster().Frame(5)->title().isEmpty());

  fenster().show();
  // The image counts device pixels and the window logical ones, so the two widths agree at a
  // device pixel ratio of 1.
  const QImage bild = fenster().grab().toImage();
  EXPECT_EQ(bild.width(), fenster().width());
  EXPECT_EQ(testing::cutCaptions(fenster()), QStringList());
  testing::saveScreenshot(bild, QStringLiteral("statistics_window"));
}

// Times of the averages name their days as many as there are: none under one day, one day in
// the singular; the chart's caption counts a single day or month in the singular too.
TEST_F(StatisticsWindowTest, DayCountsReadAsSpoken) {
  tag({2026, 4, 1}, 100, 1);  // an hour's drive, a quarter of an hour standing
  fenster().SCheck()->setChecked(false);
  fenster().laden();
  // With one hour of driving and 15 minutes of standing, Wert(17) is 30 * 1 h = 1 day and 6 hours,
  // Wert(18) is 365 * 1 h = 15 days and 5 hours, and Wert(23) is 30 * 0.25 h = 7.5 hours, which
  // stays below a day and so names none.
  const std::pair<int, const char*> zeiten[] = {
      {17, "1 Tag, 06:00 h"}, {18, "15 Tage, 05:00 h"}, {23, "07:30 h"}, {24, "3 Tage, 19:00 h"}};
  for (const auto& [wert, text] : zeiten) EXPECT_EQ(fenster().Wert(wert)->text(), text) << "Wert " << wert;
  EXPECT_TRUE(fenster().Frame(5)->title().endsWith(" / 1 Tag")) << fenster().Frame(5)->title().toStdString();
  // The click alone has to renew the caption; laden() isn't called again.
  fenster().OptJahr()->click();
  EXPECT_TRUE(fenster().Frame(5)->title().endsWith(" / 1 Monat - täglich"))
      << fenster().Frame(5)->title().toStdString();
}

// Dates follow the interface's language, not the system's locale ("Dez", not "Dec", in German).
TEST_F(StatisticsWindowTest, DatesFollowTheInterfacesLanguage) {
  // Replaces the German default from SetUp(), so that "14.12.26" can come only from the
  // interface's language.
  QLocale::setDefault(QLocale::c());
  tag({2026, 4, 1}, 100, 2.4);
  const QDate rekord(2026, 12, 14);
  values.settings.EinstSWerte[44] = QDateTime(rekord, QTime(10, 0));
  // A record read back from the store is its text ("14 Dec 2026 10:05:00").
  values.settings.EinstSWerte[11] = statisticValueText(QDateTime(rekord, QTime(10, 5)));
  // A number kept as text with a decimal comma. It has to be read as 123.4 under English too, and
  // only its display changes to a point.
  values.settings.EinstSWerte[10] = QStringLiteral("123,4");
  fenster().SCheck()->setChecked(false);
  struct Sprache {
    const char* name;
    const char* datum;
    const char* zahl;
  };
  // The same window is loaded twice, so the language has to be looked up on loading and not just
  // once when the window is built.
  for (const Sprache& s : {Sprache{"german", "14.12.26", "123,4"}, Sprache{"english", "12/14/26", "123.4"}}) {
    values.texts.SprachName = QString::fromLatin1(s.name);
    fenster().laden();
    EXPECT_EQ(fenster().Wert(44)->text(), QString::fromLatin1(s.datum)) << s.name;
    EXPECT_EQ(fenster().Wert(11)->text(), QString::fromLatin1(s.datum)) << s.name;
    // Compares the beginning only, since a unit may follow the number.
    EXPECT_TRUE(fenster().Wert(10)->text().startsWith(QString::fromLatin1(s.zahl))) << fenster().Wert(10)->text().toStdString();
  }
}

// A record's date in a long form stays in its column, clear of the running values beside it.
TEST_F(StatisticsWindowTest, ARecordsDateDoesNotRunIntoTheRunningValues) {
  fenster().laden();
  fenster().show();
  // The labels may have different parents, so their positions are mapped to the window before
  // rectangles are compared. An unknown name gives a null rectangle, which intersects nothing.
  const auto platz = [this](const char* name) {
    const QLabel* label = fenster().findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? QRect(label->mapTo(&fenster(), QPoint(0, 0)), label->size()) : QRect();
  };
  // A record's value and its date sit in neighbouring numbers, such as 10 and 11; the third entry
  // is the object name of the running value's label beside them.
  for (const auto& [wert, datum, laufend] : {std::tuple{10, 11, "Stkm"}, std::tuple{12, 13, "StZeit"},
                                             std::tuple{14, 15, "StTag"}}) {
    // The texts are set directly on the labels, so the test measures the room in the layout
    // whatever format laden() would choose.
    fenster().Wert(wert)->setText(QStringLiteral("1234,5 km"));
    fenster().Wert(datum)->setText(QStringLiteral("14 Dec 2026"));
    EXPECT_TRUE(testing::shownWhole(*fenster().Wert(datum))) << datum;
    EXPECT_TRUE(testing::shownWhole(*fenster().Wert(wert))) << wert;
    const QRect datumPlatz(fenster().Wert(datum)->mapTo(&fenster(), QPoint(0, 0)), fenster().Wert(datum)->size());
    EXPECT_FALSE(datumPlatz.intersects(platz(laufend))) << datum << " / " << laufend;
  }
  EXPECT_EQ(testing::cutCaptions(fenster()), QStringList());
}

// Calls WertLoeschen() directly instead of sending mouse events. Clearing slot 10 must take its
// date in slot 11 along, in the settings as well as in the label. Cleared slots hold an invalid
// QVariant, not a zero.
TEST_F(StatisticsWindowTest, ADoubleClickClearsARecordWithItsDate) {
  values.settings.EinstSWerte[10] = 123.0;
  values.settings.EinstSWerte[11] = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
  values.settings.EinstSWerte[31] = 900.0;
  fenster().laden();
  ASSERT_FALSE(fenster().Wert(10)->text().isEmpty());
  fenster().WertLoeschen(10);
  EXPECT_FALSE(values.settings.EinstSWerte[10].isValid());
  EXPECT_FALSE(values.settings.EinstSWerte[11].isValid());
  EXPECT_TRUE(fenster().Wert(11)->text().isEmpty());
  fenster().WertLoeschen(31);
  EXPECT_FALSE(values.settings.EinstSWerte[31].isValid());
}

// The first Reset() is answered with no and must leave record and file as they were. The second
// moves Stat_0426.txt (April 2026) to A_Stat_0426.txt. A new day then creates Stat_0426.txt again,
// and the third Reset() finds the archive name taken, so a further "A_" keeps both files.
TEST_F(StatisticsWindowTest, ResetMovesTheFilesAsideAndNeverOverwritesAnArchive) {
  tag({2026, 4, 1}, 10, 1);
  values.settings.EinstSWerte[41] = 7.5;
  fenster().laden();
  prompts.answerYes = false;
  fenster().Reset();
  EXPECT_EQ(values.settings.EinstSWerte[41].toDouble(), 7.5);
  EXPECT_EQ(statistikDateien(), QStringList{"Stat_0426.txt"});

  prompts.answerYes = true;
  fenster().Reset();
  EXPECT_FALSE(values.settings.EinstSWerte[41].isValid());
  // The question shows the button's text "&Reset" without the ampersand that marks its shortcut
  // key.
  EXPECT_EQ(prompts.boxes.last(), "question|" + fenster().windowTitle() + "|Reset");
  tag({2026, 4, 2}, 20, 1);
  fenster().Reset();
  EXPECT_EQ(statistikDateien(), (QStringList{"A_A_Stat_0426.txt", "A_Stat_0426.txt"}));
  EXPECT_EQ(fenster().tabelle().StatTageAnzahl, 0);
}

TEST_F(StatisticsWindowTest, TheOptionsChooseTheChartPeriod) {
  // Twenty days in one month tell the periods apart: 7 days at first, all 20 days for the month,
  // and a single month for the year.
  for (int d = 1; d <= 20; ++d) tag({2026, 4, d}, d, 1);
  fenster().laden();
  EXPECT_TRUE(fenster().Frame(5)->title().contains("/ 7")) << fenster().Frame(5)->title().toStdString();
  fenster().OptMon()->click();
  EXPECT_TRUE(fenster().Frame(5)->title().contains("/ 20")) << fenster().Frame(5)->title().toStdString();
  fenster().OptJahr()->click();
  // The blank after the 1 keeps a count such as 10 or 12 from matching.
  EXPECT_TRUE(fenster().Frame(5)->title().contains("/ 1 ")) << fenster().Frame(5)->title().toStdString();
  EXPECT_FALSE(fenster().StatPic()->pixmap().isNull());
}

}  // namespace
}  // namespace korvian
