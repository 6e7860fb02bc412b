/*
 * Checks the building blocks of a message entry one by one, without a tree: wrapping of titles,
 * the word filter, the distance number, the colour class with its bold marking, and the finished
 * text. Most tests run a table of cases that sit on both sides of a limit, and the name or input
 * printed with a failure tells which case broke.
 */
#include "main/traffic/window/farbklasse.h"
#include "main/traffic/window/filter_text.h"
#include "main/traffic/window/meldungs_text.h"
#include "main/traffic/window/testing/tmc_fenster_test_setup.h"
#include "main/traffic/window/titel_umbruch.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Overshoots and then cuts, so a piece of several characters also gives the exact length: "ab" to
// 5 is "ababa".
QString wiederholt(const QString& stueck, int laenge) {
  QString text;
  while (text.size() < laenge) text += stueck;
  return text.left(laenge);
}

// A title of `laenge` characters of "x" with `einsatz` placed at `position` (0-based).
QString titel(int laenge, int position, const QString& einsatz) {
  // `einsatz` overwrites as many characters as it has, so the title keeps the length under test.
  QString text = wiederholt(QStringLiteral("x"), laenge);
  text.replace(position, einsatz.size(), einsatz);
  return text;
}

TEST(TitelUmbrechenTest, BreaksByTheRulesOfTheTitleLength) {
  struct Fall {
    const char* name;
    QString titel;
    int zeilen;
    QString ersteZeileEndetMit;
  };
  const QString br = kZeilenumbruch;
  // An empty last field means the end of the first line is not checked. The expected ends show
  // where a break falls: after the comma and after "zwischen ", but before " - " and " in ", where
  // the first line holds nothing but "x".
  const Fall faelle[] = {
      {"81 characters, comma after the 33rd", titel(81, 33, QStringLiteral(", ")), 2, QStringLiteral(",")},
      {"80 characters stay whole", titel(80, 33, QStringLiteral(", ")), 1, QString()},
      {"comma before the middle search start stays", titel(81, 20, QStringLiteral(", ")), 1, QString()},
      {"shorter than 3 characters", QStringLiteral("A7"), 1, QString()},
      {"empty", QString(), 1, QString()},
      {"' - ' in 300 characters stays", titel(300, 100, QStringLiteral(" - ")), 1, QString()},
      {"' - ' in 301 characters breaks", titel(301, 100, QStringLiteral(" - ")), 2, QString(100, u'x')},
      {"'zwischen' from 221 characters", titel(221, 50, QStringLiteral("zwischen ")), 2, QStringLiteral("zwischen ")},
      {"' in ' from 351 characters", titel(351, 200, QStringLiteral(" in ")), 2, QString(200, u'x')},
  };
  for (const Fall& fall : faelle) {
    const QString ergebnis = TitelUmbrechen(fall.titel);
    const QStringList zeilen = ergebnis.split(br);
    EXPECT_EQ(zeilen.size(), fall.zeilen) << fall.name;
    if (!fall.ersteZeileEndetMit.isEmpty()) {
      EXPECT_TRUE(zeilen[0].endsWith(fall.ersteZeileEndetMit)) << fall.name;
    }
  }
  // The comma rule drops the space after the comma.
  EXPECT_EQ(TitelUmbrechen(titel(81, 33, QStringLiteral(", "))).split(br)[1], QString(46, u'x'));
}

TEST(FilterTest, WordsMustAllOccurInTheTitleInAnyCase) {
  struct Fall {
    const char* filter;
    const char* titel;
    bool passt;
  };
  // A blank at the end of the filter must be matched by a blank in the title. "Ende Stau"
  // therefore fails for "Stau ": the word is there, but nothing follows it.
  const Fall faelle[] = {
      {"stau", "A7 Stau zwischen Kassel und Göttingen", true},
      {"STAU", "Stockender Verkehr", false},
      {"Stau A7", "A7 Stau zwischen Kassel und Göttingen", true},
      {"Stau A7", "A9 Stau bei München", false},
      {"Stau ", "A7 Stau zwischen", true},
      {"Stau ", "A7 Staugefahr", false},
      {"Stau ", "Ende Stau", false},
      {"A7  stau", "A7 Stau", true},  // an empty word matches every title
      {"stau  a7", "A7 Stau", false},  // the empty second word gives "stau" its space
  };
  for (const Fall& fall : faelle) {
    EXPECT_EQ(FilterPasst(FilterWoerter(QString::fromUtf8(fall.filter)), QString::fromUtf8(fall.titel)), fall.passt)
        << fall.filter << " / " << fall.titel;
  }
}

// Passing the locales keeps the result independent of the machine, since the default is the system
// locale.
TEST(EntfernungsZahlTest, WholeAboveTwoOneDecimalBelowInTheLocalesFormat) {
  const QLocale deutsch(QLocale::German, QLocale::Germany);
  const QLocale englisch(QLocale::English, QLocale::UnitedKingdom);
  struct Fall {
    double km;
    const char* deutsch;
    const char* englisch;
  };
  // 2.5 and 3.5 together pin down rounding half to even: rounding half up would give 3 for the
  // first. Exactly 2 is not above the limit and keeps its decimal.
  const Fall faelle[] = {{1.26, "1,3", "1.3"}, {2, "2,0", "2.0"}, {2.5, "2", "2"}, {3.5, "4", "4"}, {0, "0,0", "0.0"}};
  for (const Fall& fall : faelle) {
    EXPECT_EQ(EntfernungsZahl(fall.km, false, deutsch), QString::fromLatin1(fall.deutsch)) << fall.km;
    EXPECT_EQ(EntfernungsZahl(fall.km, false, englisch), QString::fromLatin1(fall.englisch)) << fall.km;
  }
  EXPECT_EQ(EntfernungsZahl(10, true, englisch), QStringLiteral("6"));  // 6.21 miles
}

TEST(FarbklasseTest, LaterClassesOverrideEarlierOnes) {
  struct Fall {
    const char* text;
    const char* urgency;
    bool still;
    int farbe;
  };
  // "Gefahr" beats "Stau", but inside "Staugefahr" it does not count, and there even the urgency
  // "X" leaves the jam class. The urgency matches with trailing blanks. Cancelled or silently
  // merged messages override the rest.
  const Fall faelle[] = {
      {"Verkehr normal", "", false, kFarbeNormal},
      {"Stau zwischen A und B", "", false, kFarbeStau},
      {"Staugefahr", "", false, kFarbeStau},
      {"Gefahr durch Gegenstände", "", false, kFarbeGefahr},
      {"Stau, Gefahr durch Unfall", "", false, kFarbeGefahr},
      {"Verkehr normal", "X  ", false, kFarbeGefahr},
      {"Staugefahr, Achtung", "X", false, kFarbeStau},
      {"Stau aufgehoben", "", false, kFarbeAufgehoben},
      {"Gefahr durch Glätte", "", true, kFarbeAufgehoben},
  };
  for (const Fall& fall : faelle) {
    Meldung m;
    m.Text = QString::fromUtf8(fall.text);
    m.Urgency = QString::fromLatin1(fall.urgency);
    m.SilentMerged = fall.still ? 1 : 0;
    EXPECT_EQ(FarbklasseVon(m, QStringLiteral("Blitzer")), fall.farbe) << fall.text;
  }
  // No text and no urgency are set, so the danger class can come only from the word found in the
  // title.
  Meldung blitzer;
  blitzer.Title = QStringLiteral("Blitzer A7");
  EXPECT_EQ(FarbklasseVon(blitzer, QStringLiteral("Blitzer")), kFarbeGefahr);
}

TEST(FarbklasseTest, BoldOnlyWithinTwoMinutesOfFirstSeenOnTheRdsClock) {
  testing::TmcFensterInstallation inst;
  const QDateTime jetzt(QDate(2026, 5, 4), QTime(10, 0));
  struct Fall {
    QDateTime firstSeen;
    QDateTime rds;
    bool fett;
  };
  // The limit is inclusive: 120 s is still bold, 121 s is not. A missing time on either side gives
  // no bold.
  const Fall faelle[] = {
      {jetzt.addSecs(-120), jetzt, true},
      {jetzt.addSecs(-121), jetzt, false},
      {jetzt, jetzt, true},
      {jetzt.addSecs(-30), QDateTime(), false},  // no RDS clock yet
      {QDateTime(), jetzt, false},
  };
  for (const Fall& fall : faelle) {
    Meldung m;
    m.Text = QStringLiteral("Stau");
    m.FirstSeen = fall.firstSeen;
    FarbeUndFettSetzen(m, inst.settings, QString(), fall.rds);
    EXPECT_EQ(m.Bold != 0, fall.fett) << fall.firstSeen.toString().toStdString();
    // The colour must not depend on the times: it is the same in the bold and the plain cases.
    EXPECT_EQ(m.Colour, testing::kFarbeStauWert);
  }
}

TEST(MeldungsTextTest, LinesOfAnEntryWithHeadLine) {
  testing::TmcFensterInstallation inst;
  Meldung m;
  m.Title = QStringLiteral("A7 Kassel - Göttingen");
  m.DiversionText = QStringLiteral("Bitte umfahren");
  m.DurationText = QStringLiteral("bis 12:00");
  m.Updated = QDateTime(QDate(2026, 5, 4), QTime(9, 5));
  m.Distance = 12.4;
  const QLocale englisch(QLocale::English);
  QStringList zeilen = MeldungsText(m, inst.templates, false, false, englisch).split(kZeilenumbruch);
  const QString kopf = inst.templates.texts().text(89, kMessageColumn);
  // Title, duration and head line. The diversion text is held back, as it does not end in "!" and
  // the jam flag is false.
  ASSERT_EQ(zeilen.size(), 3) << "diversion only when advised, ending in ! or a jam";
  EXPECT_EQ(zeilen[1], QStringLiteral("bis 12:00"));
  EXPECT_TRUE(zeilen[2].contains(QStringLiteral("09:05"))) << zeilen[2].toStdString() << kopf.toStdString();
  EXPECT_TRUE(zeilen[2].contains(QStringLiteral("12 km"))) << zeilen[2].toStdString();
  // Only the jam flag changes, and that alone brings in the diversion text as the second line.
  zeilen = MeldungsText(m, inst.templates, false, true, englisch).split(kZeilenumbruch);
  EXPECT_EQ(zeilen.size(), 4);
  EXPECT_EQ(zeilen[1], QStringLiteral("Bitte umfahren"));
  m.POIId = 7;
  // Without the jam flag the diversion is gone again, so the POI hint stands at index 2 and the
  // head line at 3. 12.4 km are 7.7 miles, written as "8".
  zeilen = MeldungsText(m, inst.templates, true, false, englisch).split(kZeilenumbruch);
  EXPECT_EQ(zeilen[2], inst.templates.texts().text(81, kMessageColumn));
  EXPECT_TRUE(zeilen[3].contains(QStringLiteral("8 ") + inst.templates.texts().text(38, kTextColumn)));
}

}  // namespace
}  // namespace korvian
