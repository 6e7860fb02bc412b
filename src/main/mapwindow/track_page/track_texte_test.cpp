/*
 * Checks the text functions against fixed inputs, mainly at the edges where one form of text
 * changes into another. Every locale is passed explicitly, so the results do not depend on the
 * settings of the machine.
 */
#include "main/mapwindow/track_page/track_texte.h"

#include "common/vb/vb_format.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

const QLocale kDeutsch(QLocale::German, QLocale::Germany);

TEST(TrackTexteTest, DayListEntriesFollowTheTitleRules) {
  struct Fall {
    QStringList zeile;
    bool import;
    QString erwartet;
  };
  // The expected dates come from QLocale itself, so only the choice of format and the title rule
  // are tested, not Qt's wording. "A" and "L" are one character short of a title.
  const Fall faelle[] = {
      {{"2012-05-03", ""}, false, kDeutsch.toString(QDate(2012, 5, 3), QLocale::LongFormat)},
      {{"2012-05-03", "A"}, false, kDeutsch.toString(QDate(2012, 5, 3), QLocale::LongFormat)},
      {{"2012-05-03", "Ausflug"}, false, kDeutsch.toString(QDate(2012, 5, 3), QLocale::ShortFormat) + " - Ausflug"},
      {{"fit-sample", "Lauf am Morgen"}, true, "Lauf am Morgen"},
      {{"fit-sample", "L"}, true, "fit-sample"},
      {{"fit-sample", ""}, true, "fit-sample"},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(TageslistenEintrag(f.zeile, f.import, kDeutsch), f.erwartet) << f.zeile.join('|').toStdString();
  }
}

TEST(TrackTexteTest, TrackEntriesReadTheStoredTimesBack) {
  const QDateTime start(QDate(2012, 5, 3), QTime(14, 5, 7));
  const QDateTime ende(QDate(2012, 5, 3), QTime(15, 10));
  // The three locales differ in their date and time patterns, yet the entries must look alike,
  // since their output pattern is fixed.
  for (const QLocale& locale : {kDeutsch, QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    const QString a = Format(start, QStringLiteral("General Date"), locale);
    const QString b = Format(ende, QStringLiteral("General Date"), locale);
    // The seconds (14:05:07) must survive the way back, although the list entry shows only hours
    // and minutes.
    EXPECT_EQ(gespeicherteZeit(a, locale), start) << a.toStdString();
    // The title " " is empty once trimmed, so the entry takes the form with the full date.
    EXPECT_EQ(TracklistenEintrag({"1", a, b, " "}, locale), QStringLiteral("1 - 03.05.2012 / 14:05 - 15:10"));
    EXPECT_EQ(TracklistenEintrag({"2", a, b, "Heimweg"}, locale), QStringLiteral("2 - Heimweg - 14:05 - 15:10"));
  }
  // A midnight start is written without its time.
  const QString mitternacht = Format(QDateTime(QDate(2012, 5, 3), QTime(0, 0)), QStringLiteral("General Date"), kDeutsch);
  EXPECT_EQ(gespeicherteZeit(mitternacht, kDeutsch), QDateTime(QDate(2012, 5, 3), QTime(0, 0)));
  EXPECT_FALSE(gespeicherteZeit(QStringLiteral("kein Datum"), kDeutsch).isValid());
}

TEST(TrackTexteTest, DurationAndStandingTexts) {
  EXPECT_EQ(TrackDauerText(30), QStringLiteral("30 min"));
  EXPECT_EQ(TrackDauerText(59.9), QStringLiteral("59 min"));
  EXPECT_EQ(TrackDauerText(90), QStringLiteral("1.5 h"));
  EXPECT_EQ(TrackDauerText(3000), QStringLiteral("50.0 h"));
  EXPECT_EQ(TrackDauerText(3000.5), QStringLiteral("??"));
  EXPECT_EQ(StandzeitText(12.9), QStringLiteral("12"));
  EXPECT_EQ(StandzeitText(1400), QStringLiteral("1400"));
  EXPECT_EQ(StandzeitText(1401), QStringLiteral("??"));
}

TEST(TrackTexteTest, TimeZoneMustBeAWholeHourFromMinus12To14) {
  // Both ends of the range and their nearest neighbours outside, then texts that are not one whole
  // number.
  const std::pair<const char*, std::optional<qint16>> faelle[] = {
      {"1", 1},          {" -12 ", -12},       {"+14", 14},         {"0", 0},
      {"15", std::nullopt}, {"-13", std::nullopt}, {"1,5", std::nullopt}, {"1.5", std::nullopt},
      {"x", std::nullopt},  {"", std::nullopt},    {"1 2", std::nullopt},
  };
  for (const auto& [text, erwartet] : faelle) {
    EXPECT_EQ(ZeitZoneAusText(QString::fromLatin1(text)), erwartet) << text;
  }
}

}  // namespace
}  // namespace korvian
