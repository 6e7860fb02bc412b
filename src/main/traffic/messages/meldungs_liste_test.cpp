/*
 * Checks the rules of the message table: removal without gaps, the limits of both kinds of writer,
 * the match key, and the read-only blank record. The helpers fill the table through its own
 * writing methods, so after filling, the entry at index i holds location i and POIs follow the
 * traffic messages. Blank slots are compared as whole records with a default-constructed Meldung.
 */
#include "main/traffic/messages/meldungs_liste.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvian {
namespace {

Meldung verkehr(double location, int direction = 0, int updateClass = 1) {
  Meldung m;
  m.Location = location;
  m.Direction = static_cast<std::uint8_t>(direction);
  m.UpdateClass = static_cast<std::uint8_t>(updateClass);
  m.EventCode = 101;
  m.Title = QStringLiteral("Meldung %1").arg(location);
  return m;
}

// Fills the table with n traffic messages at locations 1..n.
void fuellen(MeldungsListe& liste, int n) {
  // This holds up to n = 180; past that each new message would take over the last entry.
  for (int i = 1; i <= n; ++i) {
    const auto platz = liste.verkehrsmeldungEintragen(i, 0, 1);
    liste[platz.index] = verkehr(i);
  }
}

// Gives back the index of the last POI, or 0 when n is 0.
int poisAnhaengen(MeldungsListe& liste, int n) {
  int letzter = 0;
  for (int i = 0; i < n; ++i) {
    letzter = liste.eintragAnhaengen();
    liste[letzter].EventCode = -1;
    liste[letzter].Title = QStringLiteral("POI %1").arg(i);
  }
  return letzter;
}

TEST(MeldungsListeRegeln, RemovingTheOnlyEntryLeavesABlankTableAndClearsTheList) {
  MeldungsListe liste;
  int geleert = 0;
  liste.setListeLeeren([&] { ++geleert; });
  fuellen(liste, 1);
  liste.entfernen(1);
  EXPECT_EQ(liste.MeldungsAnzahl(), 0);
  EXPECT_EQ(liste[1], Meldung{});
  EXPECT_EQ(geleert, 1);
}

TEST(MeldungsListeRegeln, RemovingEntryThreeOfFiveMovesTheLastIntoItsPlace) {
  MeldungsListe liste;
  int geleert = 0;
  liste.setListeLeeren([&] { ++geleert; });
  fuellen(liste, 5);
  liste.entfernen(3);
  EXPECT_EQ(liste.MeldungsAnzahl(), 4);
  EXPECT_EQ(liste[3].Location, 5);
  // Slot 5 is out of use but still readable, which lets the test see that it was blanked.
  EXPECT_EQ(liste[5], Meldung{});
  EXPECT_EQ(geleert, 0);
  // With four entries left, 5 is past the count; 0 is the working space and cannot be removed.
  EXPECT_THROW(liste.entfernen(5), VbError);
  EXPECT_THROW(liste.entfernen(0), VbError);
}

// With 180 messages, 19 POIs bring the count to 199 and a 20th reuses entry 199. A new traffic
// message at 199 is above its own limit of 180, so it too reuses the last entry, here a POI.
TEST(MeldungsListeRegeln, LimitsOfTrafficAndPoiWriters) {
  struct Fall {
    const char* name;
    int vorher;            // traffic messages already in use
    int pois;              // POI entries appended afterwards
    bool verkehrDazu;      // a new traffic message without a match at the end
    int erwarteteAnzahl;
    int letzterIndex;      // index the last writer got
  };
  const Fall faelle[] = {
      {"traffic appends at 179", 179, 0, true, 180, 180},
      {"traffic takes over entry 180", 180, 0, true, 180, 180},
      {"POI appends up to 199 above 180", 180, 19, false, 199, 199},
      {"POI takes over entry 199", 180, 20, false, 199, 199},
      {"traffic at 199 takes over entry 199", 180, 19, true, 199, 199},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    MeldungsListe liste;
    fuellen(liste, f.vorher);
    int letzter = poisAnhaengen(liste, f.pois);
    if (f.verkehrDazu) {
      const auto platz = liste.verkehrsmeldungEintragen(5000, 1, 3);
      EXPECT_TRUE(platz.neu);
      EXPECT_EQ(liste[platz.index], Meldung{}) << "a taken-over entry starts blank";
      liste[platz.index] = verkehr(5000, 1, 3);
      letzter = platz.index;
    }
    EXPECT_EQ(liste.MeldungsAnzahl(), f.erwarteteAnzahl);
    EXPECT_EQ(letzter, f.letzterIndex);
    EXPECT_EQ(std::as_const(liste)[MeldungsListe::kLeer], Meldung{});
    EXPECT_EQ(liste[1].Location, 1);
  }
}

TEST(MeldungsListeRegeln, AMatchAtTheLimitChangesOnlyTheMatchedEntry) {
  MeldungsListe liste;
  fuellen(liste, 180);
  // A full copy, so that every slot, 0 and 200 included, can be compared afterwards.
  const MeldungsListe vorher = liste;
  const auto platz = liste.verkehrsmeldungEintragen(17, 0, 1);
  EXPECT_FALSE(platz.neu);
  EXPECT_EQ(platz.index, 17);
  EXPECT_EQ(liste.MeldungsAnzahl(), 180);
  for (int i = 0; i <= MeldungsListe::kLeer; ++i) {
    EXPECT_EQ(std::as_const(liste)[i], vorher[i]) << i;
  }
}

TEST(MeldungsListeRegeln, OnlyLocationDirectionAndUpdateClassMatch) {
  MeldungsListe liste;
  fuellen(liste, 3);
  liste[2].EventCode = 701;
  liste[2].PISender = QStringLiteral("D3");
  EXPECT_EQ(liste.verkehrsmeldungEintragen(2, 0, 1).index, 2);
  // The new entry is left blank, so it cannot match the search that follows.
  EXPECT_TRUE(liste.verkehrsmeldungEintragen(2, 1, 1).neu);
  EXPECT_TRUE(liste.verkehrsmeldungEintragen(2, 0, 2).neu);
}

// The constness of the list picks the operator: only the const one accepts 200.
TEST(MeldungsListeRegeln, IndexTwoHundredIsReadOnly) {
  MeldungsListe liste;
  const MeldungsListe& lesend = liste;
  EXPECT_NO_THROW((void)lesend[MeldungsListe::kLeer]);
  EXPECT_THROW((void)liste[MeldungsListe::kLeer], VbError);
  EXPECT_THROW(liste.tauschen(0, MeldungsListe::kLeer), VbError);
}

}  // namespace
}  // namespace korvian
