/*
 * Checks the running statistics position by position, and the record format and month files
 * beneath them. The fixture drives Tagesstatistik with a hand-set clock, a slot list and a
 * temporary folder, so a test moves the time, sends positions and then looks at slots, members or
 * file lines. Further tests without the fixture cover a write that fails halfway, the text form of
 * a record and the file name.
 */
#include "main/gps/statistics/trip_statistics.h"

#include "common/testing/test_files.h"
#include "main/gps/statistics/statistics_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>

namespace korvian {
namespace {

using namespace StatistikSlot;

class TagesstatistikTest : public ::testing::Test {
 protected:
  // The record lines of a month; a missing file gives an empty list, the same as a file without
  // records.
  QStringList zeilen(const QDate& monat) const {
    QFile datei(statistikDatei(ordner.path(), monat));
    if (!datei.open(QIODevice::ReadOnly)) {
      return {};
    }
    return QString::fromLatin1(datei.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  void um(const QDate& tag, const QTime& zeit) { clock.set(QDateTime(tag, zeit)); }
  // Reads through value(), so an index beyond the list gives an empty slot and thus 0.
  double slot(int nummer) const { return Statistikwert::zahl(slotWerte.value(nummer)); }
  double slotTage(int nummer) const { return Statistikwert::tage(slotWerte.value(nummer)); }

  QTemporaryDir ordner;
  // The members below are built in this order and refer to those above: the clock shift to the
  // clock, the statistics to the slots and the shift. Moving them would hand over objects not yet
  // constructed.
  ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  UnavailableClockSetter setter;
  ClockShift zeit{clock, setter};
  // Enough empty slots from the start for the tests to index the list directly.
  QList<QVariant> slotWerte = QList<QVariant>(101);
  StatistikWerteListe werte{slotWerte};
  Tagesstatistik statistik{werte, zeit, ordner.path()};
};

// With no earlier update stored there is no day to close, so no file appears.
TEST_F(TagesstatistikTest, FirstUpdateEver) {
  statistik.StatistikSchreiben(0.5f, 30, 250);
  EXPECT_TRUE(zeilen(QDate(2024, 3, 5)).isEmpty());
  EXPECT_EQ(slotWerte[LetzteAktualisierung].toDateTime(), clock.now());
  EXPECT_EQ(slotWerte[StillstandHeute].toTime(), QTime(0, 0));
  EXPECT_EQ(slot(NiedrigsteHoehe), 250);
  EXPECT_EQ(slot(HoeheAnzahlHeute), 1);
  EXPECT_FLOAT_EQ(slot(StreckeHeute), 0.5);
  EXPECT_EQ(slot(Hoechstgeschwindigkeit), 30);
}

TEST_F(TagesstatistikTest, MidnightAtTheEndOfAMonthClosesTheDayInItsMonthFile) {
  um(QDate(2024, 3, 31), QTime(23, 0));
  statistik.StatistikSchreiben(1, 50, 100);
  um(QDate(2024, 3, 31), QTime(23, 30));
  statistik.StatistikSchreiben(10, 50, 100);
  um(QDate(2024, 4, 1), QTime(0, 10));
  statistik.StatistikSchreiben(2, 50, 120);
  const QStringList maerz = zeilen(QDate(2024, 3, 1));
  ASSERT_EQ(maerz.size(), 1);
  // 23:00 to 23:30 is the driving time, 1 + 10 the distance, with two samples of 100 m. The 2 km
  // that arrive after midnight belong to April.
  EXPECT_EQ(maerz[0], "\"31.03.2024\",\"00:30:00\",\"00:00:00\",\"11.00\",\"100\",\"2\"");
  EXPECT_TRUE(zeilen(QDate(2024, 4, 1)).isEmpty());
  EXPECT_FLOAT_EQ(slot(StreckeHeute), 2);
  EXPECT_EQ(slot(HoeheAnzahlHeute), 1);
  // The new day starts counting at its first position, 00:10; the 40 minutes since 23:30 go to
  // neither day.
  EXPECT_NEAR(slotTage(FahrzeitHeute), 0, 1e-9);
}

TEST_F(TagesstatistikTest, SameDayOfTheMonthOneMonthLaterIsANewDay) {
  statistik.StatistikSchreiben(3, 40, 100);
  um(QDate(2024, 4, 5), QTime(9, 0));
  // Ends the run first, so the day change meets a start time of 0.
  statistik.zaehllaufBeenden();
  statistik.StatistikSchreiben(1, 40, 100);
  ASSERT_EQ(zeilen(QDate(2024, 3, 1)).size(), 1);
  EXPECT_TRUE(zeilen(QDate(2024, 3, 1))[0].startsWith("\"05.03.2024\""));
  // 1 and not 4: the distance of the closed day must not be carried into the new one.
  EXPECT_FLOAT_EQ(slot(StreckeHeute), 1);
}

TEST_F(TagesstatistikTest, StandstillCountsFromLastMovingToNextMovingFix) {
  statistik.StatistikSchreiben(1, 50, 0);
  clock.advanceMs(60'000);
  statistik.StatistikSchreiben(1, 50, 0);  // last moving fix before the stop
  EXPECT_DOUBLE_EQ(statistik.StatKmOhneHalt, 2);
  clock.advanceMs(60'000);
  statistik.StatistikSchreiben(0, 0, 0);
  EXPECT_EQ(statistik.StatKmOhneHalt, 0);
  clock.advanceMs(240'000);
  statistik.StatistikSchreiben(0.5f, 20, 0);  // first moving fix after it
  // From the last moving position at 10:01 to the next at 10:06, not from the first standing one
  // at 10:02.
  EXPECT_EQ(slotWerte[StillstandHeute].toTime(), QTime(0, 5));
  EXPECT_DOUBLE_EQ(statistik.StatKmOhneHalt, 0.5);
  // The stop clears the running distance but not the record of 2 reached before it.
  EXPECT_DOUBLE_EQ(slot(LaengsteStreckeOhneHalt), 2);
}

TEST_F(TagesstatistikTest, DrivingTimeSumsTheCountingRunsOfADay) {
  um(QDate(2024, 3, 5), QTime(8, 0));
  statistik.StatistikSchreiben(0, 10, 0);
  um(QDate(2024, 3, 5), QTime(9, 0));
  statistik.StatistikSchreiben(0, 10, 0);
  // The three hours until 12:00 fall between two runs and are not counted: 1 h + 2 h = 3 h.
  statistik.zaehllaufBeenden();
  um(QDate(2024, 3, 5), QTime(12, 0));
  statistik.StatistikSchreiben(0, 10, 0);
  um(QDate(2024, 3, 5), QTime(14, 0));
  statistik.StatistikSchreiben(0, 10, 0);
  EXPECT_NEAR(slotTage(FahrzeitHeute), 3.0 / 24, 1e-9);
}

TEST_F(TagesstatistikTest, AltitudeMeanAndExtremes) {
  // The clock stands still here, as altitude values depend on the samples and not on time.
  for (const float hoehe : {100.0f, 200.0f, 300.0f}) {
    statistik.StatistikSchreiben(0, 10, hoehe);
  }
  EXPECT_FLOAT_EQ(slot(HoeheMittelHeute), 200);
  EXPECT_EQ(slot(HoeheAnzahlHeute), 3);
  EXPECT_EQ(slot(HoechsteHoehe), 300);
  EXPECT_EQ(slot(NiedrigsteHoehe), 100);
}

// Fixes before the receiver gave an altitude (an RMC before the first GGA) count the trip but
// not as an altitude of 0 m.
TEST_F(TagesstatistikTest, FixesWithoutAnAltitudeLeaveTheAltitudesAlone) {
  statistik.StatistikSchreiben(0.1f, 20, std::nullopt);
  EXPECT_TRUE(Statistikwert::leer(slotWerte[NiedrigsteHoehe]));
  EXPECT_EQ(slot(HoeheAnzahlHeute), 0);
  for (const float hoehe : {1050.0f, 1147.0f}) statistik.StatistikSchreiben(0.1f, 20, hoehe);
  statistik.StatistikSchreiben(0.1f, 20, std::nullopt);
  EXPECT_EQ(slot(NiedrigsteHoehe), 1050);
  EXPECT_EQ(slot(HoechsteHoehe), 1147);
  // (1050 + 1147) / 2; the two positions without altitude do not enter the mean, though all four
  // add 0.1 to the distance.
  EXPECT_FLOAT_EQ(slot(HoeheMittelHeute), 1098.5);
  EXPECT_EQ(slot(HoeheAnzahlHeute), 2);
  EXPECT_FLOAT_EQ(slot(StreckeHeute), 0.4f);
}

TEST_F(TagesstatistikTest, StoredValuesReadBackAsTextContinueTheDay) {
  // Same date as the clock, so the day goes on and nothing is written to a file.
  slotWerte[LetzteAktualisierung] = QStringLiteral("2024-03-05T07:00:00");
  slotWerte[StreckeHeute] = QStringLiteral("12,5");
  slotWerte[FahrzeitHeute] = QStringLiteral("0,0625");
  slotWerte[StillstandHeute] = QStringLiteral("00:10:00");
  slotWerte[HoeheAnzahlHeute] = QStringLiteral("4");
  slotWerte[HoeheMittelHeute] = QStringLiteral("100");
  statistik.StatistikSchreiben(0.5f, 10, 200);
  EXPECT_DOUBLE_EQ(slot(StreckeHeute), 13);
  // The new run starts at this very position and adds no time, and the hours since 07:00 do not
  // count.
  EXPECT_NEAR(slotTage(FahrzeitHeute), 0.0625, 1e-9);
  // Four stored samples of 100 m and one of 200 m: 600 / 5.
  EXPECT_FLOAT_EQ(slot(HoeheMittelHeute), 120);
  // The slot is not empty and no standstill has ended, so the text is left as it was.
  EXPECT_EQ(slotWerte[StillstandHeute].toString(), "00:10:00");
  EXPECT_TRUE(zeilen(QDate(2024, 3, 1)).isEmpty());
}

TEST_F(TagesstatistikTest, ClosedDaysThatCannotBeWrittenAreWrittenLaterInOrder) {
  // A file where the folder belongs keeps the records out.
  const QString sperre = QDir(ordner.path()).filePath(QStringLiteral("LOG"));
  ASSERT_TRUE(testing::writeFile(sperre, "no folder"));
  um(QDate(2024, 3, 5), QTime(23, 0));
  statistik.StatistikSchreiben(1, 50, 100);
  um(QDate(2024, 3, 6), QTime(0, 10));
  statistik.StatistikSchreiben(2, 50, 120);
  um(QDate(2024, 3, 6), QTime(0, 20));
  statistik.StatistikSchreiben(3, 50, 130);
  um(QDate(2024, 3, 7), QTime(0, 10));
  statistik.StatistikSchreiben(4, 50, 140);
  // Both day changes failed to write, yet the counters started again each time, as the distance of
  // 4 shows.
  ASSERT_EQ(statistik.ausstehendeTage().size(), 2u);
  EXPECT_EQ(statistik.ausstehendeTage().front().datum, QDate(2024, 3, 5));
  EXPECT_FLOAT_EQ(slot(StreckeHeute), 4);

  ASSERT_TRUE(QFile::remove(sperre));
  um(QDate(2024, 3, 7), QTime(0, 20));
  // An ordinary update on the same day is enough, because waiting records are tried before
  // anything else.
  statistik.StatistikSchreiben(1, 50, 150);
  EXPECT_TRUE(statistik.ausstehendeTage().empty());
  // 6 March has 00:10 to 00:20 as driving time, 2 + 3 km and the mean of 120 and 130 m.
  EXPECT_EQ(zeilen(QDate(2024, 3, 1)),
            QStringList({"\"05.03.2024\",\"00:00:00\",\"00:00:00\",\"1.00\",\"100\",\"1\"",
                         "\"06.03.2024\",\"00:10:00\",\"00:00:00\",\"5.00\",\"125\",\"2\""}));
}

// Limits the size of files this process writes while it lives.
class DateiGroessenGrenze {
 public:
  explicit DateiGroessenGrenze(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &vorher_);
    // By default SIGXFSZ ends the process; when it is ignored, the write beyond the limit fails
    // with an error the code can handle.
    signalVorher_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again.
    const rlimit grenze{bytes, vorher_.rlim_max};
    gesetzt_ = setrlimit(RLIMIT_FSIZE, &grenze) == 0;
  }
  ~DateiGroessenGrenze() {
    setrlimit(RLIMIT_FSIZE, &vorher_);
    std::signal(SIGXFSZ, signalVorher_);
  }
  // A copy would restore the limit and the signal handler a second time.
  DateiGroessenGrenze(const DateiGroessenGrenze&) = delete;
  DateiGroessenGrenze& operator=(const DateiGroessenGrenze&) = delete;
  bool gesetzt() const { return gesetzt_; }

 private:
  rlimit vorher_{};
  void (*signalVorher_)(int) = nullptr;
  bool gesetzt_ = false;
};

TEST(StatistikDatei, RecordThatDoesNotFitLeavesNoPartOfItsLine) {
  QTemporaryDir ordner;
  const StatistikTag tag{QDate(2024, 3, 5), 0.25, 0.01, 123.45, 245.5, 1834};
  ASSERT_TRUE(statistikTagAnhaengen(ordner.path(), tag));
  const QString pfad = statistikDatei(ordner.path(), tag.datum);
  const qint64 groesse = QFileInfo(pfad).size();
  {
    // Leaves room for 10 bytes, less than a line, so the record cannot be completed. The block
    // ends the limit before the next append.
    const DateiGroessenGrenze grenze(static_cast<rlim_t>(groesse + 10));
    ASSERT_TRUE(grenze.gesetzt());
    EXPECT_FALSE(statistikTagAnhaengen(ordner.path(), tag));
  }
  EXPECT_EQ(QFileInfo(pfad).size(), groesse);
  EXPECT_TRUE(statistikTagAnhaengen(ordner.path(), tag));
  // The same record gives a line of the same length, so the file doubles exactly if no remnant is
  // left.
  EXPECT_EQ(QFileInfo(pfad).size(), 2 * groesse);
}

TEST(StatistikZeile, WrittenInOneFormatAndReadBack) {
  const StatistikTag tag{QDate(2010, 3, 5), (3600 + 23 * 60 + 45) / 86400.0, 600 / 86400.0, 123.45,
                         245.5, 1834};
  const QString zeile = statistikZeile(tag);
  EXPECT_EQ(zeile, "\"05.03.2010\",\"01:23:45\",\"00:10:00\",\"123.45\",\"245.5\",\"1834\"");
  const auto gelesen = statistikZeileLesen(zeile);
  ASSERT_TRUE(gelesen);
  EXPECT_EQ(gelesen->datum, tag.datum);
  // Compared with a tolerance, since the time passes through text in whole seconds and back into a
  // fraction of a day.
  EXPECT_NEAR(gelesen->fahrzeit, tag.fahrzeit, 1e-9);
  EXPECT_DOUBLE_EQ(gelesen->strecke, 123.45);
  EXPECT_EQ(gelesen->hoeheAnzahl, 1834);
  const auto deutsch =
      statistikZeileLesen("\"05.03.2010\",\"01:23:45\",\"00:10:00\",\"123,45\",\"245,5\",\"1834\"");
  ASSERT_TRUE(deutsch);
  EXPECT_DOUBLE_EQ(deutsch->hoeheMittel, 245.5);
  // Too few fields, and below no fields at all, give no record.
  EXPECT_FALSE(statistikZeileLesen("\"05.03.2010\",\"x\""));
  EXPECT_FALSE(statistikZeileLesen("garbage"));
  // The count is a Long: a larger one makes the line unreadable.
  const QString mitAnzahl = QStringLiteral("\"05.03.2010\",\"01:23:45\",\"00:10:00\",\"1\",\"2\",\"%1\"");
  EXPECT_EQ(statistikZeileLesen(mitAnzahl.arg(QStringLiteral("2147483647"))).value().hoeheAnzahl, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest value has no
  // plain int literal.
  EXPECT_EQ(statistikZeileLesen(mitAnzahl.arg(QStringLiteral("-2147483648"))).value().hoeheAnzahl, -2147483647 - 1);
  // One above the largest 32-bit value must be refused, not wrapped to a negative count.
  EXPECT_FALSE(statistikZeileLesen(mitAnzahl.arg(QStringLiteral("2147483648"))));
  EXPECT_FALSE(statistikZeileLesen(mitAnzahl.arg(QStringLiteral("-21147483648"))));
}

TEST(StatistikDatei, NameOfTheMonth) {
  // Month 03 comes before year 10, and the day of the month does not enter the name.
  EXPECT_TRUE(statistikDatei("/p", QDate(2010, 3, 17)).endsWith("/Stat_0310.txt"));
}

}  // namespace
}  // namespace korvian
