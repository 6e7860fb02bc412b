/*
 * Checks the template functions against a fake environment with fixed texts, trip values and
 * clock, so that each expected string can be worked out by hand. The fixture sets the default
 * locale to German for the long date. Further tests cover line breaks, the language name and code
 * of several locales, and the measurement texts that are built on the same environment.
 */
#include "main/shell/languages/text_templates.h"

#include "main/shell/languages/measurement_texts_language.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvian {
namespace {

class FakeEnvironment : public TemplateEnvironment {
 public:
  FakeEnvironment() {
    texts_.SprachTexte[8][kTextColumn] = "mph";
    texts_.SprachTexte[9][kTextColumn] = "km/h";
    texts_.SprachTexte[18][kSpokenColumn] = "Meilen";
    texts_.SprachTexte[19][kSpokenColumn] = "Kilometer";
    texts_.SprachTexte[15][kSpokenColumn] = "#1 Stunden #2 Minuten";
    texts_.SprachTexte[16][kSpokenColumn] = "#1 Tage";
    // In the order of the TripValues fields. The values ending in .5 tell rounding to even from
    // rounding up (412.5 to 412, 61.5 to 62), and 87.9, 143.6 and 355.7 tell cutting from
    // rounding.
    trip_ = {87.9, 143.6, 61.5, 412.5, 980.4, 355.7, 102.5, 123.5, 45678.5};
  }

  QString programName() const override { return "Korvian"; }
  const LanguageTexts& texts() const override { return texts_; }
  bool milesPerHour() const override { return miles_; }
  TripValues tripValues() const override {
    ++tripReads_;
    return trip_;
  }
  QDateTime now() const override { return now_; }
  std::optional<QDateTime> drivingStart() const override { return start_; }

  LanguageTexts texts_;
  TripValues trip_;
  bool miles_ = false;
  QDateTime now_{QDate(2025, 3, 4), QTime(10, 30, 15)};
  std::optional<QDateTime> start_;
  // Mutable because tripValues() is const in the interface and still has to count its calls.
  mutable int tripReads_ = 0;
};

class TextVorlageTest : public ::testing::Test {
 protected:
  // "#date" is written with the default QLocale, so without this the expected German weekday and
  // month would depend on the machine. The default holds for the whole process, hence the reset in
  // TearDown.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  FakeEnvironment environment_;
};

TEST_F(TextVorlageTest, TemplatesAndResults) {
  struct Case {
    const char* vorlage;
    const char* expected;
  };
  // All five arguments are passed to each case. "#p" shows that "#P" is matched by case, and "#
  // allein" that a lone "#" passes through the whole placeholder table unchanged. "#drivetime"
  // gives plain zeros because start_ is not set.
  const Case cases[] = {
      {"#1 und #2, #3/#4/#5", "a und b, c/d/e"},
      {"#P - #1#1", "Korvian - aa"},
      {"#p bleibt", "#p bleibt"},
      {"Tempo #spnow, max #spmax, Schnitt #spmid", "Tempo 87 km/h, max 143 km/h, Schnitt 62 km/h"},
      {"#hnow/#hmax/#hmid/#hmin", "412 m/980 m/355 m/102 m"},
      {"#kmday #kmtxt von #kmall", "124 Kilometer von 45678"},
      {"Es ist #time Uhr", "Es ist 10:30 Uhr"},
      {"Heute ist #date", "Heute ist Dienstag, 4. März 2025"},
      {"Fahrzeit #drivetime", "Fahrzeit 0 Stunden 0 Minuten"},
      {"# allein", "# allein"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemAPI::TextVorlage(environment_, c.vorlage, "a", "b", "c", "d", "e"),
              QString::fromUtf8(c.expected))
        << c.vorlage;
  }
}

TEST_F(TextVorlageTest, EmptyArgumentsRemoveTheirPlaceholders) {
  // The omitted arguments default to empty strings, so their placeholders are replaced by nothing
  // and do not stay in the text.
  EXPECT_EQ(SystemAPI::TextVorlage(environment_, "[#1][#2][#5]"), "[][][]");
}

TEST_F(TextVorlageTest, ATemplateWithoutHashAfterTheArgumentsNeverReadsTheTripValues) {
  EXPECT_EQ(SystemAPI::TextVorlage(environment_, "Position #1 von #P", "3"),
            "Position 3 von Korvian");
  EXPECT_EQ(environment_.tripReads_, 0);
  // The counter check needs this second call: it proves that the fake does count, so the 0 above
  // means something.
  SystemAPI::TextVorlage(environment_, "#hnow");
  EXPECT_EQ(environment_.tripReads_, 1);
}

TEST_F(TextVorlageTest, MilesUseTheMileUnitTexts) {
  environment_.miles_ = true;
  // The switch picks two different texts: row 8 for the written unit after the number and row 18
  // for the spoken one.
  EXPECT_EQ(SystemAPI::TextVorlage(environment_, "#spnow in #kmtxt"), "87 mph in Meilen");
}

TEST_F(TextVorlageTest, DrivingTimeCountsHoursAndMidnights) {
  struct Case {
    QDateTime start;
    QDateTime now;
    const char* expected;
  };
  const QDate day(2025, 3, 4);
  // The second case stays one minute short of a day: 24 + 8 - 9 = 23 hour boundaries, so no day
  // text. In the fourth, 48 + 0 - 23 = 25 boundaries bring the day text, which counts 2 midnights
  // although 25 hours have passed.
  const Case cases[] = {
      {QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(11, 5)), "02 Stunden 05 Minuten"},
      {QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(1), QTime(8, 59)),
       "23 Stunden 59 Minuten"},
      // 25 hours later: one midnight lies between.
      {QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(1), QTime(10, 0)),
       "1 Tage 01 Stunden 00 Minuten"},
      // 25 hours later across two midnights.
      {QDateTime(day, QTime(23, 30)), QDateTime(day.addDays(2), QTime(0, 30)),
       "2 Tage 01 Stunden 00 Minuten"},
      // Yesterday 09:00 to 11:00: more than 24 hour boundaries.
      {QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(1), QTime(11, 0)),
       "1 Tage 02 Stunden 00 Minuten"},
      // A clock set back shows no negative time.
      {QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(8, 0)), "00 Stunden 00 Minuten"},
  };
  for (const Case& c : cases) {
    environment_.start_ = c.start;
    environment_.now_ = c.now;
    EXPECT_EQ(SystemAPI::Fahrzeittext(environment_), c.expected) << c.expected;
  }
}

TEST_F(TextVorlageTest, DrivingTimeTextsWithPlaceholdersOfTheirOwnDoNotRecurse) {
  // Row 15 now names the placeholder that inserts it. From 09:00 to 10:30:15 is 01:30, the seconds
  // being dropped, and the inner "#drivetime" has to survive as text.
  environment_.texts_.SprachTexte[15][kSpokenColumn] = "#1:#2 #drivetime";
  environment_.start_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0));
  EXPECT_EQ(SystemAPI::TextVorlage(environment_, "#drivetime"), "01:30 #drivetime");
}

TEST(ZeilenumbruecheTest, MicroSignsBecomeLineBreaks) {
  // The template is read as UTF-8, where the micro sign takes two bytes; it must arrive as the
  // single character U+00B5 to be found.
  EXPECT_EQ(SystemAPI::Zeilenumbrueche(QString::fromUtf8("einsµzweiµ")), "eins\r\nzwei\r\n");
  EXPECT_EQ(SystemAPI::Zeilenumbrueche("ohne"), "ohne");
}

TEST(SystemspracheTest, NamesTheSystemLanguage) {
  // The result depends on the machine, so only its form is checked. Under the C locale the name is
  // the passed "german" and the code is empty, which satisfies these checks as well.
  const QString name = SystemAPI::Systemsprache(true, "german");
  EXPECT_FALSE(name.isEmpty());
  EXPECT_EQ(name, name.toLower());
  EXPECT_LE(SystemAPI::Systemsprache(false, "german").size(), 2);
}

TEST(SystemspracheTest, NamesAndCodesOfLocales) {
  struct Case {
    QLocale locale;
    const char* name;
    const char* code;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "german", "de"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "english", "en"},
      {QLocale(QLocale::French, QLocale::Canada), "french", "fr"},
      // The C locale of a system without a language setting: the language file's name.
      {QLocale::c(), "italian", ""},
  };
  // "italian" is the fallback and matches none of the named locales, so it can appear only when
  // the locale names no language.
  for (const Case& c : cases) {
    EXPECT_EQ(SystemAPI::Systemsprache(true, "italian", c.locale), c.name) << c.name;
    EXPECT_EQ(SystemAPI::Systemsprache(false, "italian", c.locale), c.code) << c.name;
  }
}

TEST_F(TextVorlageTest, MeasurementTextsFillTheirTemplates) {
  // Each measurement kind has a row of its own in the message column, while the record text is
  // taken from the spoken column.
  environment_.texts_.SprachTexte[11][kMessageColumn] = "Beschleunigung von #1 auf #2 in #3 Sekunden";
  environment_.texts_.SprachTexte[12][kMessageColumn] = "Steigung #1 % auf #2 m";
  environment_.texts_.SprachTexte[13][kMessageColumn] = "Gef\u00e4lle #1 % auf #2 m";
  environment_.texts_.SprachTexte[35][kSpokenColumn] = "Neuer Rekord!";
  const VorlagenMessTexte texte(environment_);
  EXPECT_EQ(texte.beschleunigung("0", "100", "9,7"), "Beschleunigung von 0 auf 100 in 9,7 Sekunden");
  EXPECT_EQ(texte.steigung(8, 960), "Steigung 8 % auf 960 m");
  EXPECT_EQ(texte.gefaelle(7, 420), "Gef\u00e4lle 7 % auf 420 m");
  EXPECT_EQ(texte.neuerRekord(), "Neuer Rekord!");
}

}  // namespace
}  // namespace korvian
