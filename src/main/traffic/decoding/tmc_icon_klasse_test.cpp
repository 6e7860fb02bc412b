/*
 * Checks the icon class in two ways: with short hand-written texts that pin down single rules and
 * their order, and with the event list the program ships. The second test reads that list from the
 * path in TMC_EVENT_LIST, classifies each row and then compares a few known event codes.
 */
#include "main/traffic/decoding/tmc_icon_klasse.h"

#include "common/testing/test_files.h"
#include "main/traffic/tmcdb/event_lists.h"

#include <QSet>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TmcIconKlasse, KeywordRules) {
  struct Fall {
    const char* text;
    const char* urgency;
    const char* klasse;
  };
  // Several cases fix the precedence of the rules. "Fahrbahn blockiert" is a closure because only
  // "Fahrstreifen" and "spur" rule that out, while "Standspur blockiert" contains "spur", matches
  // no later keyword and ends as TMC_Info. "Staugefahr" stays TMC_Stau even with urgency "X".
  const Fall faelle[] = {
      {"Straße gesperrt", "", "TMC_Sperrung"},
      {"Fahrbahn blockiert", "", "TMC_Sperrung"},
      {"Fahrstreifen gesperrt", "", "TMC_Spur"},
      {"Standspur blockiert", "", "TMC_Info"},
      {"Verkehrsbehinderung", "X", "TMC_Gefahr"},
      {"Achtung Geisterfahrer", "", "TMC_Gefahr"},
      {"gefährliche Situation", "", "TMC_Gefahr"},
      {"Glättegefahr", "", "TMC_Gefahr"},
      {"Staugefahr", "", "TMC_Stau"},
      {"Staugefahr", "X", "TMC_Stau"},
      {"Unfall", "", "TMC_Unfall"},
      {"Baum umgestürzt", "", "TMC_Unfall"},
      {"dichter Verkehr", "", "TMC_Stau"},
      {"stockender Verkehr", "", "TMC_Stau"},
      {"Tagesbaustelle", "", "TMC_Baustelle"},
      {"Fahrbahnverengung", "", "TMC_Spur"},
      {"Belagserneuerung", "", "TMC_Baustelle"},
      {"Hochwasser", "", "TMC_Wetter"},
      {"Sturm", "", "TMC_Wetter"},
      {"schlechte Sicht", "", "TMC_Wetter"},
      {"Straßenglätte", "", "TMC_Glaette"},
      {"Eisbildung", "", "TMC_Glaette"},
      {"Schneefall", "", "TMC_Frost"},
      {"Frost", "", "TMC_Frost"},
      {"starker Wind", "", "TMC_Wind"},
      {"Seitenwind", "", "TMC_Wind"},
      {"Veranstaltung", "", "TMC_Info"},
      {"", "", "TMC_Info"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(tmcIconKlasse(QString::fromUtf8(f.text), QString::fromLatin1(f.urgency)), QString::fromLatin1(f.klasse));
  }
}

TEST(TmcIconKlasse, ShippedEventList) {
  const QString pfad = QStringLiteral(TMC_EVENT_LIST);
  const auto zeilen = tmcdb::readEventList(testing::readAll(pfad), pfad);
  // Stops the test on a short or empty list, for which the loop below would check little or
  // nothing.
  ASSERT_GT(zeilen.size(), 1000u);
  const QSet<QString> klassen{"TMC_Sperrung", "TMC_Gefahr",  "TMC_Unfall", "TMC_Stau", "TMC_Baustelle", "TMC_Spur",
                              "TMC_Wetter",   "TMC_Glaette", "TMC_Frost",  "TMC_Wind", "TMC_Info"};
  QHash<int, QString> nachCode;
  for (const QVariantList& zeile : zeilen) {
    // Column 6 is passed as the text and column 5 as the urgency; column 0 is the event code.
    const QString klasse = tmcIconKlasse(zeile[6].toString(), zeile[5].toString());
    EXPECT_TRUE(klassen.contains(klasse)) << zeile[6].toString().toStdString();
    // If a code occurs twice, the later row replaces the earlier one.
    nachCode.insert(zeile[0].toInt(), klasse);
  }
  const std::pair<int, const char*> erwartet[] = {{101, "TMC_Stau"},       {201, "TMC_Unfall"},  {401, "TMC_Sperrung"},
                                                  {701, "TMC_Baustelle"},  {1003, "TMC_Glaette"}, {1205, "TMC_Wind"},
                                                  {1009, "TMC_Wetter"}};
  for (const auto& [code, klasse] : erwartet) {
    // A code that is absent from the list yields an empty string and so fails the comparison too.
    EXPECT_EQ(nachCode.value(code), QString::fromLatin1(klasse)) << code;
  }
}

}  // namespace
}  // namespace korvian
