/*
 * Checks the sun time calculation and the day and night brightness step built on it. The
 * SunTimesTest cases call sonnenZeiten directly for dates and places with known results. The
 * DayNightTest cases drive TagNacht::schritt through run() at a chosen clock time and read the
 * outcome from the brightness factor, the state, the recorded ramps and notices, and the calls to
 * the fake window. The factor and the state are in-out arguments that carry over between runs, so
 * a test sets them beforehand to choose its starting point.
 */
#include "main/app/housekeeping/day_night.h"

#include "main/app/housekeeping/sun_times.h"
#include "main/app/housekeeping/testing/recording_windows.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/settings/settings_store.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "platform/settings/registry.h"
#include "platform/testing/fake_display_gamma.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// Sun times against dawn and dusk of python3-astral with the same monthly depression
// (testdata/sun_times.csv, made by testdata/make_sun_times.py), compared in UTC.
TEST(SunTimesTest, AgreeWithAstralWithinFourMinutes) {
  QFile file(QStringLiteral(KORVIAN_HOUSEKEEPING_TESTDATA "/sun_times.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  // Skips the header row, which would fail the number comparisons below.
  file.readLine();
  int rows = 0;
  // Hours lie on a circle, so the difference is folded to the shorter way round. For 23.95 and
  // 0.05 the plain difference is 23.9 hours; the remainder by 24 is -0.1, which gives 6 minutes.
  const auto minutesApart = [](double a, double b) {
    return std::abs(std::remainder(a - b, 24.0)) * 60;
  };
  while (!file.atEnd()) {
    const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(u',');
    // Has to abort the test, not just report, because the fields up to f[5] are indexed below.
    ASSERT_EQ(f.size(), 6);
    const SonnenZeiten zeiten =
        sonnenZeiten(QDate::fromString(f[3], Qt::ISODate), f[1].toDouble(), f[2].toDouble(), 0);
    const QString place = f[0] + " " + f[3];
    EXPECT_FALSE(zeiten.immerTag || zeiten.immerNacht) << place.toStdString();
    EXPECT_LE(minutesApart(zeiten.aufgang, f[4].toDouble()), 4) << place.toStdString();
    EXPECT_LE(minutesApart(zeiten.untergang, f[5].toDouble()), 4) << place.toStdString();
    ++rows;
  }
  // Without the row count an empty or shortened table would pass, since the loop would simply
  // check less.
  EXPECT_EQ(rows, 35);
}

TEST(SunTimesTest, ZoneAndWrapIntoTheDay) {
  // Madrid in June, central European summer time: sunset about 22:00, not 17:29.
  const SonnenZeiten madrid = sonnenZeiten(QDate(2026, 6, 15), 40.42, -3.70, 2);
  // Accepts 21:36 to 22:12, narrow enough that leaving out the two zone hours fails.
  EXPECT_NEAR(madrid.untergang, 21.9, 0.3);
  // Sydney in UTC: sunrise falls before midnight of the day before and wraps to the evening.
  const SonnenZeiten sydney = sonnenZeiten(QDate(2026, 6, 15), -33.87, 151.21, 0);
  // At 151 degrees east solar time runs about ten hours ahead of UTC, so the morning event lands
  // in the UTC evening and the evening event in the UTC morning. The result has to stay within 0
  // to 24 and may have sunrise after sunset.
  EXPECT_GT(sydney.aufgang, 18);
  EXPECT_LT(sydney.untergang, 12);
}

TEST(SunTimesTest, PolarDayAndNight) {
  EXPECT_TRUE(sonnenZeiten(QDate(2026, 6, 21), 69.65, 18.96, 2).immerTag);
  EXPECT_TRUE(sonnenZeiten(QDate(2026, 12, 21), 69.65, 18.96, 1).immerNacht);
}

// Writes the calls down as text in their order. A click does not change nachtDesign; the test sets
// it itself to play a loaded night design.
class FakeTagNachtFenster final : public TagNachtFenster {
 public:
  void abdunklungEntladen() override { aufrufe.append("entladen"); }
  void dunkelStarten(bool sofort) override { aufrufe.append(sofort ? "dunkel sofort" : "dunkel"); }
  bool nachtDesignGeladen() const override { return nachtDesign; }
  void MOber_Click(int index) override { aufrufe.append(QStringLiteral("MOber %1").arg(index)); }
  QStringList aufrufe;
  bool nachtDesign = false;
};

// TagNacht keeps references to the members here, so a test can change settings_ or the table
// between runs and the next run sees it. tagNacht_ therefore has to stay declared after everything
// it refers to.
class DayNightTest : public ::testing::Test {
 protected:
  DayNightTest() {
    // The defaults go in first, so that the values set after them hold for the test.
    takeDialogDefaults(settings_);
    settings_.EinstCheck[207] = true;
    settings_.EinstWerte[1][241] = "20";
    auto& t = vorlagen_.texte.SprachTexte;
    t[20][2] = "night";
    // The minutes left in the fade take the place of #1, in two digits: "darker in 01".
    t[21][2] = "darker in #1";
    t[22][2] = "day";
    t[23][2] = "brighter in #1";
  }
  // The monthly table: night from 20:00, day from 8:00.
  void useTable() {
    // Months count from 1, so row 0 stays unused. The times are day fractions: 20:00 is 0.8333 and
    // 8:00 is 0.3333.
    for (std::size_t m = 1; m <= 12; ++m) schaltzeiten_[m] = {0, 20.0 / 24, 8.0 / 24};
  }
  // The default second 32 is the one at which the step is due each minute; other values test that
  // it stays idle.
  void run(const QTime& time, int S = 32) {
    TagNachtLage lage{52.5, 13.4, false, S, QDateTime(QDate(2026, 6, 15), time), 2};
    tagNacht_.schritt(lage, faktor_, stand_);
  }
  QString gammaValue() const {
    // The fallback text tells a value that was never written from one that was.
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgramValuesKey, "Gamma", "<none>");
  }

  QTemporaryDir store_;
  Registry::ScopedStoreFolder storeFolder_{store_.path()};
  SettingsArrays settings_;
  TagNacht::Schaltzeiten schaltzeiten_{};
  testing::FesteVorlagen vorlagen_;
  testing::HinweisProtokoll hinweise_;
  testing::FakeDisplayGamma gamma_;
  FakeTagNachtFenster fenster_;
  TagNacht tagNacht_{settings_, schaltzeiten_, vorlagen_, hinweise_, &gamma_, fenster_};
  double faktor_ = 0;
  // The sign carries the mode: 1 to 2 is the automatic state, -1 a forced day, -2 a forced night,
  // and 0 means nothing has been set yet.
  double stand_ = 0;
};

TEST_F(DayNightTest, FadeTable) {
  useTable();
  struct Fall {
    QTime now;
    double standBefore;
    double g;
    QString notice;  // empty: none
  };
  // The fade takes 20 minutes, beginning at night start and ending at day start. At 20:05 g is 1 +
  // 5/20 = 1.25 with 15 minutes left; at 7:50 ten minutes are left, so g is 1 + 10/20 = 1.5. The
  // last row starts in the state it ends in, so neither ramp nor notice may appear.
  const Fall faelle[] = {
      {QTime(20, 5), 1, 1.25, "darker in 15|2|1|120"},
      {QTime(20, 19), 1.25, 1.95, "darker in 01|2|1|120"},
      {QTime(20, 30), 1.95, 2, "night|2|1|120"},
      {QTime(7, 50), 2, 1.5, "brighter in 10|2|1|120"},
      {QTime(8, 30), 1.5, 1, "day|2|1|120"},
      {QTime(12, 0), 1, 1, ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.now.toString().toStdString());
    hinweise_.zeilen.clear();
    gamma_.ramps.clear();
    stand_ = f.standBefore;
    // Reset so that the factor checked below must come from this run.
    faktor_ = 0;
    run(f.now);
    EXPECT_DOUBLE_EQ(faktor_, f.g);
    EXPECT_DOUBLE_EQ(stand_, f.g);
    EXPECT_EQ(hinweise_.zeilen, f.notice.isEmpty() ? QStringList() : QStringList{f.notice});
    // Guards the access to ramps[0] below.
    ASSERT_EQ(gamma_.ramps.size(), f.notice.isEmpty() ? 0U : 1U);
    if (!f.notice.isEmpty()) {
      // The top ramp entry is 65280 divided by g: 52224 for 1.25 and 32640 for 2.
      EXPECT_EQ(gamma_.ramps[0][1][255], std::lround(256.0 * 255 / f.g));
    }
  }
}

TEST_F(DayNightTest, FirstDayRunSetsTheStateWithoutRampOrNotice) {
  run(QTime(13, 0));
  EXPECT_EQ(stand_, 1);
  EXPECT_EQ(faktor_, 1);
  EXPECT_TRUE(gamma_.ramps.empty());
  EXPECT_TRUE(hinweise_.zeilen.isEmpty());
  EXPECT_EQ(gammaValue(), "<none>");
  // Only once a minute (S 32) after that, or when the loop asks (negative factor).
  run(QTime(23, 0), 30);
  EXPECT_EQ(stand_, 1);
  faktor_ = -1;
  run(QTime(23, 0), 0);
  EXPECT_EQ(stand_, 2);
  EXPECT_EQ(gammaValue(), "1");
}

TEST_F(DayNightTest, ForcedNightDimsAtOnceAndWritesTheHalfRamp) {
  settings_.EinstCheck[236] = true;
  // A forced night must hold at noon, against what the sun times say.
  stand_ = -2;
  for (int run_ = 0; run_ < 2; ++run_) {
    faktor_ = 0;
    run(QTime(12, 0));
  }
  EXPECT_EQ(stand_, -2);
  EXPECT_EQ(faktor_, 2);
  EXPECT_TRUE(hinweise_.zeilen.isEmpty());
  ASSERT_EQ(gamma_.ramps.size(), 2U);  // written again at every run
  // The identity ramp is 256 * i; divided by 2 it is 128 * i, up to 32640.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(gamma_.ramps[1][0][static_cast<std::size_t>(i)], 128 * i);
  EXPECT_EQ(gamma_.ramps[1][2][255], 32640);
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"dunkel sofort", "dunkel sofort"}));
  // A forced day gives the identity ramp and unloads the dimming.
  stand_ = -1;
  faktor_ = 0;
  run(QTime(23, 0));
  EXPECT_EQ(gamma_.ramps.back()[0][255], 65280);
  EXPECT_EQ(fenster_.aufrufe.last(), "entladen");
}

TEST_F(DayNightTest, DeepNightStartsTheDimmingOnlyWithItsSetting) {
  useTable();
  settings_.EinstCheck[236] = false;
  stand_ = 2;
  run(QTime(23, 0));
  EXPECT_EQ(fenster_.aufrufe, QStringList{"entladen"});
  settings_.EinstCheck[236] = true;
  fenster_.aufrufe.clear();
  faktor_ = 0;
  run(QTime(23, 0));
  faktor_ = 0;
  // The fade ends at 20:20, so 20:30 is only 10 minutes later and the dimming is unloaded although
  // its setting is on.
  run(QTime(20, 30));  // within 15 minutes after the fade: no dimming yet
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"dunkel", "entladen"}));
}

TEST_F(DayNightTest, SunTimesWithShiftAndPolarDay) {
  // Berlin area in June: sunset about 21:30 local; with a shift of 60 minutes 22:00 is still day.
  settings_.EinstWerte[1][240] = "60";
  // The shift moves the night start to about 22:30.
  stand_ = 1;
  run(QTime(22, 0));
  EXPECT_EQ(faktor_, 1);
  settings_.EinstWerte[1][240] = "0";
  faktor_ = 0;
  run(QTime(23, 30));
  EXPECT_EQ(faktor_, 2);
  // North of the polar circle at midnight in June: day.
  faktor_ = 0;
  stand_ = 1;
  tagNacht_.schritt({69.65, 18.96, false, 32, QDateTime(QDate(2026, 6, 21), QTime(0, 30)), 2}, faktor_, stand_);
  EXPECT_EQ(faktor_, 1);
}

TEST_F(DayNightTest, NightDesignFollowsTheTimeOfDay) {
  useTable();
  settings_.EinstCheck[207] = false;
  settings_.EinstCheck[80] = true;
  run(QTime(23, 0));
  EXPECT_EQ(fenster_.aufrufe, QStringList{"MOber 100"});
  EXPECT_EQ(faktor_, 3);  // computed without a gamma change
  // With the design loaded, the second night run must not click again; the run at noon then clicks
  // the same entry to leave the design. Three runs give two clicks.
  fenster_.nachtDesign = true;
  faktor_ = 0;
  run(QTime(23, 0));
  faktor_ = 0;
  run(QTime(12, 0));
  EXPECT_EQ(fenster_.aufrufe, (QStringList{"MOber 100", "MOber 100"}));
  EXPECT_TRUE(gamma_.ramps.empty());
}

}  // namespace
}  // namespace korvian
