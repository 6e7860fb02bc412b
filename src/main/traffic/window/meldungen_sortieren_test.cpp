/*
 * Tests the message sort with tables whose entries hold one number in every sortable field.
 * `tabelle` builds such a list and `titel` reads the order back from the titles, so one expected
 * list of numbers can serve several keys. Covered are the keys, the road comparison and the limit
 * on passes.
 */
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/meldungen_sortieren.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A table whose entries carry the values of `werte` in every sort field, in that order.
MeldungsListe tabelle(const std::vector<int>& werte) {
  MeldungsListe liste;
  for (int wert : werte) {
    Meldung& m = liste[liste.eintragAnhaengen()];
    m.Title = QString::number(wert);
    m.Distance = wert;
    // Roads compare as text, where "A10" comes before "A2", so number order holds here only for
    // single digits.
    m.Road = QStringLiteral("A%1").arg(wert);
    m.UpdateClass = static_cast<std::uint8_t>(wert);
    m.RankValue = static_cast<float>(wert);
    // Larger numbers are seen later, which is why the time key yields the reverse order.
    m.FirstSeen = QDateTime(QDate(2026, 5, 4), QTime(8, 0)).addSecs(60 * wert);
  }
  return liste;
}

QStringList titel(const MeldungsListe& liste) {
  QStringList result;
  for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) result << liste[i].Title;
  return result;
}

TEST(TmcSortierenTest, EachKeySortsByItsField) {
  struct Fall {
    int schluessel;
    QStringList erwartet;
  };
  const Fall faelle[] = {
      {kSortEntfernung, {"1", "2", "3", "4"}},
      {kSortStrasse, {"1", "2", "3", "4"}},
      {kSortUrsache, {"1", "2", "3", "4"}},
      {kSortRichtung, {"1", "2", "3", "4"}},
      {kSortUhrzeit, {"4", "3", "2", "1"}},  // newest first
      {0, {"3", "1", "4", "2"}},
      {6, {"3", "1", "4", "2"}},
  };
  // Keys 0 and 6 lie just outside the valid range and must leave the order 3, 1, 4, 2 untouched.
  for (const Fall& fall : faelle) {
    MeldungsListe liste = tabelle({3, 1, 4, 2});
    TMC_sortieren(liste, fall.schluessel);
    EXPECT_EQ(titel(liste), fall.erwartet) << fall.schluessel;
  }
}

TEST(TmcSortierenTest, RoadsCompareByCharacterCodes) {
  MeldungsListe liste = tabelle({1, 2, 3});
  liste[1].Road = QStringLiteral("a1");
  liste[2].Road = QStringLiteral("B2");
  liste[3].Road = QStringLiteral("A3");
  TMC_sortieren(liste, kSortStrasse);
  // "A" is 65, "B" 66 and "a" 97, so "a1" comes last although a comparison ignoring case would put
  // it first.
  EXPECT_EQ(titel(liste), (QStringList{"3", "2", "1"}));
}

TEST(TmcSortierenTest, ASortedTableTakesOnePassAndAReversedOneSeveralCalls) {
  MeldungsListe sortiert = tabelle({1, 2, 3, 4});
  // A single pass without an exchange is enough to end the loop.
  EXPECT_EQ(TMC_sortieren(sortiert, kSortEntfernung), 1);

  std::vector<int> rueckwaerts;
  for (int w = 199; w >= 1; --w) rueckwaerts.push_back(w);
  MeldungsListe liste = tabelle(rueckwaerts);
  ASSERT_EQ(liste.MeldungsAnzahl(), 199);
  EXPECT_EQ(TMC_sortieren(liste, kSortEntfernung), 101) << "one call stops after 101 passes";
  EXPECT_NE(liste[1].Distance, 1);
  int aufrufe = 1;
  // Each pass moves the smallest entry one place forward. From place 199 it reaches place 98 after
  // 101 passes, and the second call needs 97 more plus one without exchanges.
  while (liste[1].Distance != 1 || liste[199].Distance != 199) {
    ASSERT_LT(aufrufe, 5);
    TMC_sortieren(liste, kSortEntfernung);
    ++aufrufe;
  }
  EXPECT_EQ(aufrufe, 2);
  for (int i = 1; i < 199; ++i) EXPECT_LT(liste[i].Distance, liste[i + 1].Distance);
}

}  // namespace
}  // namespace korvian
