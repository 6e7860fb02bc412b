/*
 * Checks the text rules of the search with tables of inputs and expected results, without a
 * database or a timer. The tests share no state and can run in any order. Most loops stream the
 * input of the case into the assertion, so a failure names the row it came from.
 */
#include "main/mapwindow/search/such_text.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The rows stand in pairs around the limits, such as "Weg 1" and "Weg 12" for the length. Where
// nothing is split off, the street must equal the input exactly, including the trailing blank of
// "Landstrasse ", whose number part is empty and counts as 0.
TEST(SuchTextTest, AHouseNumberIsSplitOffTheEndOfAStreetText) {
  struct Fall {
    const char* text;
    const char* strasse;
    const char* nummer;
  };
  const Fall faelle[] = {
      {"Hauptstrasse 12", "Hauptstrasse", "12"},
      {"Hauptstrasse 3a", "Hauptstrasse", "3a"},  // its value 3 is above 0
      {"Hauptstrasse 0", "Hauptstrasse 0", ""},
      {"Hauptstrasse a3", "Hauptstrasse a3", ""},
      {"Im Pardiel 55b", "Im Pardiel", "55b"},
      {"Weg 1", "Weg 1", ""},                          // not longer than 5 characters
      {"Weg 12", "Weg", "12"},
      {"Am Weg 123456", "Am Weg 123456", ""},          // the blank lies before the last six
      {"Am Weg 12345", "Am Weg", "12345"},
      {"Landstrasse", "Landstrasse", ""},
      {"Landstrasse ", "Landstrasse ", ""},
  };
  for (const Fall& f : faelle) {
    const StrasseUndNummer t = teileHausnummerAb(QString::fromUtf8(f.text));
    EXPECT_EQ(t.strasse, QString::fromUtf8(f.strasse)) << f.text;
    EXPECT_EQ(t.nummer, QString::fromUtf8(f.nummer)) << f.text;
  }
}

TEST(SuchTextTest, KeysOfAnotherLayoutBecomeUmlautsAndSomeBeginningsWait) {
  EXPECT_EQ(ersetzeTastenUmlaute(QStringLiteral("M[nchen;'")), QStringLiteral("Münchenö'")) << "the key of ä is kept for names with '";
  for (const char* text : {"S", "sc", "SCH", "b", "bA", "Bad", "bad "}) EXPECT_TRUE(wartetAufMehrText(QString::fromLatin1(text))) << text;
  // "Schw" and "Bad R" have outgrown the words waited for, "Badi" differs from "Bad " in its
  // fourth character, and the empty text does not wait although it begins every word.
  for (const char* text : {"", "Schw", "Bad R", "Badi", "Va", "Sa"}) EXPECT_FALSE(wartetAufMehrText(QString::fromLatin1(text))) << text;
}

// Each row runs one name against one typed text. "STÄDTLE" with "st'dt" shows that the ä rule
// ignores case too, and "Städtle" with an acute accent shows that just the straight apostrophe
// stands for ä. Empty typed text matches a name, while text longer than the name does not.
TEST(SuchTextTest, ApostrophesStandForEachOtherAndTheKeyOfAeForAe) {
  struct Fall {
    const char* name;
    const char* getippt;
    bool treffer;
  };
  const Fall faelle[] = {
      {"Avinguda d\u00B4Enclar", "avinguda d'enc", true}, {"Avinguda d'Enclar", "Avinguda d\u2019E", true},
      {"Avinguda d\u2019Enclar", "Avinguda d\u00B4E", true}, {"L\u02BCAquila", "l`a", true},
      {"Städtle", "St'dt", true},                            {"STÄDTLE", "st'dt", true},
      {"Städtle", "St\u00B4dt", false},                      {"Avinguda dä", "Avinguda d\u2019", false},
      {"Avinguda dEnclar", "Avinguda d'", false},            {"Ab", "Abc", false},
      {"Vaduz", "", true},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(beginntMitGetipptem(QString::fromUtf8(f.name), QString::fromUtf8(f.getippt)), f.treffer) << f.name << " / " << f.getippt;
  }
  // The characters in the brackets are compared in the order of kApostrophe, so reordering that
  // array fails here even though the pattern would match the same names.
  EXPECT_EQ(getipptMuster(QStringLiteral("d'E*")), QString::fromUtf8("d['\u2019\u00B4`\u02BC\u00E4]E[*]"));
  EXPECT_EQ(getipptMuster(QString::fromUtf8("d\u2019E")), QString::fromUtf8("d['\u2019\u00B4`\u02BC]E"));
  // The letter is taken from the entry, so it keeps its capital although the text was typed in
  // lower case.
  EXPECT_EQ(naechsterBuchstabe(QString::fromUtf8("Avinguda d\u00B4Enclar"), QStringLiteral("avinguda d'")), QStringLiteral("E"));
}

TEST(SuchTextTest, DelaysOfTheSearchTimer) {
  EXPECT_EQ(suchVerzoegerungMs(false, 0), 250);
  EXPECT_EQ(suchVerzoegerungMs(true, 2), 900);
  // 1600 - 80 * 3 = 1360 and 1400 - 70 * 19 = 70 are still above the lower bound; twenty
  // characters bring 1600 down to 0 and the bound applies.
  EXPECT_EQ(tastaturVerzoegerungMs(1600, 80, 3), 1360);
  EXPECT_EQ(tastaturVerzoegerungMs(1400, 70, 19), 70);
  EXPECT_EQ(tastaturVerzoegerungMs(1600, 80, 20), 50) << "never below 50 ms";
  EXPECT_EQ(tastaturVerzoegerungMs(1400, 70, 40), 50);
}

// The rows leave out one language part at a time. With an empty fourth part German falls back to
// the first name, and without a first name the English one stands alone, without parentheses.
TEST(SuchTextTest, MultiLanguageStreetNames) {
  struct Fall {
    const char* name;
    bool deutsch;
    const char* text;
  };
  const Fall faelle[] = {
      {"Landstrasse", true, "Landstrasse"},
      {"|Via Roma|Rome Street|", true, "Via Roma (Rome Street)"},
      {"|Via Roma|Rome Street|Romstrasse", true, "Romstrasse (Rome Street)"},
      {"|Via Roma|Rome Street|Romstrasse", false, "Via Roma (Rome Street)"},
      {"|Via Roma||Romstrasse", true, "Romstrasse"},
      {"||Rome Street|", true, "Rome Street"},
      {"|||", true, ""},
      // The import stores an apostrophe as the acute accent; the list shows the apostrophe.
      {"Hof´s Weg", true, "Hof's Weg"},
      {"|Rue d´Alsace|Alsace Street|", true, "Rue d'Alsace (Alsace Street)"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(strassenName(QString::fromUtf8(f.name), f.deutsch), QString::fromUtf8(f.text)) << f.name;
}

TEST(SuchTextTest, KeysOfTheOnScreenKeyboardEditTheText) {
  struct Fall {
    const char* text;
    int taste;
    const char* zeichen;
    const char* ergebnis;
  };
  // The codes 117 and 100 change nothing even though a character comes with them, because codes
  // above 99 are ignored. With -1 the two UTF-8 bytes of ü arrive as one character, and backspace
  // on empty text leaves it empty.
  for (const Fall& f : {Fall{"Vad", 99, "", "Va"}, Fall{"", 99, "", ""}, Fall{"Vad", 98, "", ""},
                        Fall{"Vad", 117, "u", "Vad"}, Fall{"Va", 100, "d", "Va"}, Fall{"Va", 0, "d", "Vad"},
                        Fall{"Zu", -1, "\xC3\xBC", "Zu\xC3\xBC"}, Fall{"Im", 32, "", "Im "}, Fall{"Nr", 49, "", "Nr1"}}) {
    EXPECT_EQ(tastenEingabe(QString::fromUtf8(f.text), f.taste, QString::fromUtf8(f.zeichen)), QString::fromUtf8(f.ergebnis))
        << f.text << " " << f.taste;
  }
}

TEST(SuchTextTest, TheNextLetterOfAMatchingEntry) {
  EXPECT_EQ(naechsterBuchstabe(QStringLiteral("Vaduz"), QStringLiteral("vad")), QStringLiteral("u"));
  // A fully typed entry has no next letter, which gives the same empty result as an entry that
  // does not match.
  EXPECT_EQ(naechsterBuchstabe(QStringLiteral("Vaduz"), QStringLiteral("Vaduz")), QString());
  EXPECT_EQ(naechsterBuchstabe(QStringLiteral("Vaduz"), QStringLiteral("Sch")), QString());
}

}  // namespace
}  // namespace korvian
