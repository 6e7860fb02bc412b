/*
 * Drives the acceleration timing and the gradient measurement with synthetic fixes and compares
 * the announcements they make. The fahren helpers feed one sample at a time, clear MessHinweis
 * before the call and collect what the call puts there. Second, distance and altitude run on
 * between calls, so a test can join several stretches into one drive. TestTexte gives fixed
 * wording, which lets the expected strings be compared whole.
 */
#include "common/run/clock.h"
#include "main/gps/statistics/acceleration_timing.h"
#include "main/gps/statistics/gradient_measurement.h"
#include "main/gps/statistics/statistics_values.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace korvian {
namespace {

class TestTexte final : public MessTexte {
 public:
  QString beschleunigung(const QString& von, const QString& bis, const QString& sekunden) const override {
    return von + "-" + bis + " in " + sekunden;
  }
  QString steigung(int prozent, int meter) const override {
    return QStringLiteral("up %1 % over %2 m").arg(prozent).arg(meter);
  }
  QString gefaelle(int prozent, int meter) const override {
    return QStringLiteral("down %1 % over %2 m").arg(prozent).arg(meter);
  }
  QString neuerRekord() const override { return QStringLiteral("Record"); }
};

class MeasurementTest : public ::testing::Test {
 protected:
  // The expected times are written with a decimal point, so the default locale must not come from
  // the machine.
  void SetUp() override { QLocale::setDefault(QLocale::c()); }

  // Feeds one fix per second from second `ab`; collects every announcement.
  void fahren(const QList<double>& tempi, bool stabil = false) {
    for (const double tempo : tempi) {
      ergebnis.MessHinweis.clear();
      beschleunigung.Beschleunigung(tempo, sekunde++ / 86400.0, stabil, einstellungen, jetzt,
                                    ergebnis);
      // The clock moves after the call, so a result carries the tick from before this step.
      clock.advanceMs(1000);
      if (!ergebnis.MessHinweis.isEmpty()) hinweise << ergebnis.MessHinweis;
    }
  }

  static QList<double> rampe(double von, double bis, double schritt) {
    QList<double> tempi;
    // The allowance keeps the end value when repeated addition of a step such as 100 / 12 lands
    // slightly above it.
    for (double v = von; v <= bis + 1e-9; v += schritt) tempi << v;
    return tempi;
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0))};
  QDateTime jetzt{QDate(2026, 5, 1), QTime(10, 0)};
  QList<QVariant> rekordWerte;
  StatistikWerteListe rekorde{rekordWerte};
  TestTexte texte;
  MessEinstellungen einstellungen;
  MessErgebnis ergebnis;
  Beschleunigungsmessung beschleunigung{clock, rekorde, texte};
  // 10:00:00 as second of the day, like the clock; it runs on across calls of fahren.
  int sekunde = 36000;
  QStringList hinweise;
};

TEST_F(MeasurementTest, AStartFromStandstillIsAnnouncedTwoSamplesAfterItsEnd) {
  fahren(QList<double>(100, 0.0));
  fahren(rampe(5, 55, 5));
  EXPECT_TRUE(hinweise.isEmpty()) << hinweise.join(QLatin1Char('|')).toStdString();
  fahren({60});  // the end sample of 0-50 now lies two samples back
  // 10 s raw, less 0.3 s for a normal vehicle.
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 9.7");
  EXPECT_EQ(ergebnis.MessText, "0-50 in 9.7");
  EXPECT_EQ(ergebnis.MessZeit, clock.tickMs() - 1000);
  fahren(rampe(65, 120, 5));
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 9.7|0-100 in 20.0");
}

TEST_F(MeasurementTest, TheVehicleClassSetsTheTimeWindows) {
  struct Fall {
    int faktor;
    double schritt;  // km/h per second
    const char* erwartet;
  };
  // At 5 km/h per second 30, 50 and 100 are reached after 6, 10 and 20 s. The same run gives 9.7
  // with factor 2 and 9.9 with factor 4, so the factor changes the reported figure as well as what
  // is reported.
  const Fall faelle[] = {
      {2, 5, "0-50 in 9.7|0-100 in 20.0"},
      {1, 5, ""},  // 10 s to 50 is beyond a fast vehicle's window
      {4, 5, "0-30 in 4.8|0-50 in 9.9|0-100 in 20.0"},
      {2, 10, "0-30 in 2.6|0-50 in 5.7|0-100 in 11.0"},
      {1, 12.5, "0-30 in 1.9"},  // the later ends skip the speed bands of their end markers
  };
  for (const Fall& fall : faelle) {
    Beschleunigungsmessung messung(clock, rekorde, texte);
    einstellungen.zeitfaktor = fall.faktor;
    QStringList gemeldet;
    int s = 0;
    for (const double tempo : QList<double>(20, 0.0) + rampe(fall.schritt, 130, fall.schritt)) {
      ergebnis.MessHinweis.clear();
      messung.Beschleunigung(tempo, s++ / 86400.0, false, einstellungen, jetzt, ergebnis);
      if (!ergebnis.MessHinweis.isEmpty()) gemeldet << ergebnis.MessHinweis;
    }
    EXPECT_EQ(gemeldet.join('|').toStdString(), fall.erwartet) << "factor " << fall.faktor << " step " << fall.schritt;
  }
}

// The order matters: the unstable run comes first, while the record list is still empty, and each
// later run meets the records of the one before.
TEST_F(MeasurementTest, OnlyAStableConnectionKeepsRecordsAndOnlyFasterOnes) {
  const auto start = [](double schritt) { return QList<double>(10, 0.0) + rampe(schritt, 130, schritt); };
  fahren(start(6));  // not stable: shown, never stored
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 8.0|0-100 in 16.7");
  EXPECT_TRUE(Statistikwert::leer(rekorde.wert(41)));

  hinweise.clear();
  fahren(start(6), true);
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 8.0. Record|0-100 in 16.7. Record");
  // At 6 km/h per second the speed is 48 after 8 s and 54 after 9 s, so 50 falls at 8.333 s; less
  // 0.3 s that is 8.033. The record keeps the unrounded time while the text shows 8.0.
  EXPECT_NEAR(Statistikwert::zahl(rekorde.wert(41)), 8.033, 1e-3);
  EXPECT_NEAR(Statistikwert::zahl(rekorde.wert(43)), 16.667, 1e-3);
  EXPECT_EQ(rekorde.wert(44).toDateTime(), jetzt);

  hinweise.clear();
  jetzt = jetzt.addDays(1);
  fahren(start(5), true);  // slower: shown, records kept
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 9.7|0-100 in 20.0");
  EXPECT_NEAR(Statistikwert::zahl(rekorde.wert(43)), 16.667, 1e-3);
  EXPECT_EQ(rekorde.wert(44).toDateTime(), jetzt.addDays(-1));

  hinweise.clear();
  fahren(start(10), true);  // faster: replaces them
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-30 in 2.6|0-50 in 5.7. Record|0-100 in 11.0. Record");
  EXPECT_DOUBLE_EQ(Statistikwert::zahl(rekorde.wert(43)), 11.0);
  EXPECT_EQ(rekorde.wert(44).toDateTime(), jetzt);
}

TEST_F(MeasurementTest, ElasticityRunsStartFromASteadySpeed) {
  fahren({50, 50.5, 51, 50, 50});
  fahren({60, 70, 80, 90, 100, 110, 120, 130});
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "50-100 in 6.0");
  einstellungen.meilen = true;
  hinweise.clear();
  // The samples stay in km/h and only the label is in miles: 100 and 130 km/h are 62.1 and 80.8
  // mph. Gaining 30 km/h at 6 per second takes 5 s.
  fahren({100, 100, 100, 106, 112, 118, 124, 130, 136, 142});
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "62-81 in 5.0");
}

TEST_F(MeasurementTest, SamplesAreTakenOncePerSecondAndBelowHalfAKilometreAnHourCountAsStanding) {
  fahren({0.4, 0.3});
  // sekunde already points to the next fix, so minus 1 repeats the last second and is dropped. The
  // call after it has no speed and adds nothing either.
  beschleunigung.Beschleunigung(20, (sekunde - 1) / 86400.0, false, einstellungen, jetzt, ergebnis);
  beschleunigung.Beschleunigung(std::nullopt, sekunde / 86400.0, false, einstellungen, jetzt, ergebnis);
  EXPECT_EQ(beschleunigung.anzahl(), 2);
  fahren(rampe(5, 60, 5));
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-50 in 9.7");  // standing from the 0.3 sample on

  fahren(QList<double>(300, 0.0));
  EXPECT_EQ(beschleunigung.anzahl(), Beschleunigungsmessung::kProben);
}

TEST_F(MeasurementTest, APresetRunIsAnnouncedOnlyWithinItsTime) {
  einstellungen.automatisch = false;
  einstellungen.nachVorgabe = true;
  // 12.5 km/h per second reaches 100 in 8 s, within the preset time; the run at 100 / 12 needs 12
  // s, which is beyond it.
  fahren(QList<double>(5, 0.0) + rampe(12.5, 125, 12.5));
  EXPECT_EQ(hinweise.join(QLatin1Char('|')), "0-100 in 8.0");
  hinweise.clear();
  fahren(QList<double>(5, 0.0) + rampe(100.0 / 12, 125, 100.0 / 12));
  EXPECT_TRUE(hinweise.isEmpty()) << hinweise.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Statistikwert::zahl(rekorde.wert(43)), 0);
}

class GradientTest : public ::testing::Test {
 protected:
  // Drives `meter` of road in steps of `schritt` m at `prozent` percent (along the road).
  void fahren(double meter, double prozent, double schritt = 20) { fahren(messung, meter, prozent, schritt); }

  // The target is a parameter so that each case of a table can use a fresh measurement; weg and
  // hoehe run on, as the differences between samples are what counts.
  void fahren(Steigungsmessung& ziel, double meter, double prozent, double schritt = 20) {
    // prozent is rise over level distance, but schritt runs along the road, so the tangent is
    // turned into a sine: 8.5 % gives 0.0847, or 1.69 m of height per 20 m.
    const double r = prozent / 100 / std::sqrt(1 + prozent * prozent / 10000);
    for (double s = 0; s < meter - 1e-9; s += schritt) {
      weg += schritt;
      hoehe += r * schritt;
      const double tageskm = einstellungen.meilen ? weg / 1000 * 0.6213712 : weg / 1000;
      ergebnis.MessHinweis.clear();
      ziel.Steigung(hoehe, tageskm, einstellungen, ergebnis);
      if (!ergebnis.MessHinweis.isEmpty()) hinweise << ergebnis.MessHinweis;
    }
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0))};
  TestTexte texte;
  MessEinstellungen einstellungen;
  MessErgebnis ergebnis;
  Steigungsmessung messung{clock, texte};
  double weg = 0;
  double hoehe = 400;
  QStringList hinweise;
};

TEST_F(GradientTest, AClimbIsReportedOnceTheRoadIsLevelAgain) {
  struct Fall {
    double prozent;
    double mindest;
    bool meilen;
    const char* erwartet;  // the start of the one report; empty: none
  };
  // Whole percents are cut, not rounded: 8.5 becomes 8 and -7.3 becomes 7. With a limit of 10 the
  // 8.5 % slope itself counts as level and is not steep enough to report.
  const Fall faelle[] = {
      {8.5, 7, false, "up 8 % over "},
      {8.5, 10, false, ""},
      {8.5, 7, true, "up 8 % over "},  // miles give the same gradient
      {-7.3, 7, false, "down 7 % over "},
      {-6.5, 7, false, ""},
  };
  for (const Fall& fall : faelle) {
    Steigungsmessung neu(clock, texte);
    hinweise.clear();
    einstellungen.mindestSteigung = fall.mindest;
    einstellungen.meilen = fall.meilen;
    fahren(neu, 1000, fall.prozent);
    EXPECT_TRUE(hinweise.isEmpty()) << "while on the slope";
    fahren(neu, 200, 0);
    const QString wie = QStringLiteral("%1 % with %2").arg(fall.prozent).arg(fall.mindest);
    if (*fall.erwartet == 0) {
      EXPECT_TRUE(hinweise.isEmpty()) << wie.toStdString();
      continue;
    }
    ASSERT_EQ(hinweise.size(), 1) << wie.toStdString();
    EXPECT_TRUE(hinweise[0].startsWith(QLatin1String(fall.erwartet))) << hinweise[0].toStdString();
    // Stretches of an even slope differ in gradient only by rounding, so which length wins is not
    // fixed and the test checks just its range.
    const int meter = hinweise[0].section(' ', -2, -2).toInt();
    EXPECT_GT(meter, 100);
    EXPECT_LE(meter, 1000);
    // At 8.5 % the second level sample brings the last six steps below 7 %, so the report empties
    // the buffer there and 8 of the 10 level samples remain.
    EXPECT_LT(neu.anzahl(), 200 / 20) << "a report starts the samples again";
  }
}

TEST_F(GradientTest, AnAltitudeJumpOrNoProgressRestartsOrSkipsTheSamples) {
  fahren(200, 2);
  EXPECT_EQ(messung.anzahl(), 10);
  // 0.4 m further on is still the same whole metre, so the sample is dropped.
  messung.Steigung(hoehe, weg / 1000 + 0.0004, einstellungen, ergebnis);  // under a metre on
  EXPECT_EQ(messung.anzahl(), 10);
  hoehe += 20;
  // A rise of 2 m per metre exceeds the limit of 1.5, and the new sample goes with the rest.
  fahren(10, 0, 10);  // 20 m up within 10 m of road
  EXPECT_EQ(messung.anzahl(), 0);
  fahren(100, 0);
  EXPECT_EQ(messung.anzahl(), 5);
  fahren(3000, 0);
  EXPECT_EQ(messung.anzahl(), Steigungsmessung::kProben);
}

}  // namespace
}  // namespace korvian
