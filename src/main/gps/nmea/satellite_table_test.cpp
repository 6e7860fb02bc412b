#include "main/gps/nmea/satellite_table.h"

#include "main/gps/nmea/nmea_fields.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

namespace korvian {
namespace {

class SatTabelleTest : public ::testing::Test {
 protected:
  void senden(const QByteArrayList& saetze) {
    for (const QByteArray& satz : saetze) {
      SatTalker talker;
      ASSERT_TRUE(satTalkerVon(satz, talker)) << satz.constData();
      if (satz.mid(3, 3) == "GSV") tabelle.gsv(talker, NmeaFields(satz));
      if (satz.mid(3, 3) == "GSA") tabelle.gsa(talker, NmeaFields(satz));
    }
  }
  bool sichtbar(SatTalker talker, int nummer) const {
    const Satellit* sat = tabelle.finde(talker, nummer);
    return sat && sat->sichtbar;
  }
  bool genutzt(SatTalker talker, int nummer) const {
    const Satellit* sat = tabelle.finde(talker, nummer);
    return sat && sat->genutzt;
  }

  SatTabelle tabelle;
};

// A receiver that reports GPS twice per second, once per signal (the last field), the second
// signal heard from fewer satellites.
const QByteArrayList kZweiSignale = {
    "$GPGSV,2,1,05,05,06,110,19,10,24,284,34,13,37,124,29,15,63,083,11,1",
    "$GPGSV,2,2,05,16,11,248,10,1",
    "$GPGSV,1,1,03,05,06,110,,10,24,284,40,13,37,124,,6",
    "$GLGSV,1,1,02,65,53,144,,66,58,305,32,1",
};

TEST_F(SatTabelleTest, EachTalkerCountsOnceWithTheBestSignalOfItsGroups) {
  for (int sekunde = 0; sekunde < 3; ++sekunde) {
    senden(kZweiSignale);
    EXPECT_EQ(tabelle.imBlick(), 7) << "5 GPS and 2 GLONASS, the second GPS group not added";
    EXPECT_EQ(tabelle.eintraege().size(), 7u);
    EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 5)->signal, 19) << "an empty signal of the other group";
    EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 10)->signal, 40);
    EXPECT_TRUE(sichtbar(SatTalker::GP, 16)) << "heard on one signal only";
    EXPECT_EQ(tabelle.mitSignal(), 6);
  }
  // The next second the weaker signal is the better one no more.
  senden({"$GPGSV,1,1,05,10,24,284,20,1"});
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 10)->signal, 20);
}

TEST_F(SatTabelleTest, ASatelliteOfALongGroupStaysForTheWholeCycle) {
  QByteArrayList gruppe;
  for (int nachricht = 1; nachricht <= 8; ++nachricht) {
    const int nummer = nachricht * 2;
    gruppe << "$GPGSV,8," + QByteArray::number(nachricht) + ",08," + QByteArray::number(nummer) + ",30,100,40";
  }
  for (int runde = 0; runde < 2; ++runde) {
    for (const QByteArray& satz : gruppe) {
      senden({satz});
      EXPECT_TRUE(sichtbar(SatTalker::GP, 2)) << satz.constData();
    }
  }
  EXPECT_EQ(tabelle.mitSignal(), 8);
  // The group without satellite 2: it leaves at its end.
  for (int nachricht = 1; nachricht <= 8; ++nachricht) {
    senden({"$GPGSV,8," + QByteArray::number(nachricht) + ",08,40,30,100,40"});
  }
  EXPECT_FALSE(sichtbar(SatTalker::GP, 2));
}

// A satellite gone for several cycles is looked at no more, until a group names it again.
TEST_F(SatTabelleTest, ASatelliteGoneForCyclesShowsAgainWhenNamed) {
  const QByteArrayList mit16 = {"$GPGSV,2,1,04,05,06,110,19,10,24,284,34,13,37,124,29",
                                "$GPGSV,2,2,04,16,11,248,10"};
  const QByteArrayList ohne16 = {"$GPGSV,2,1,04,05,06,110,19,10,24,284,34,13,37,124,29",
                                 "$GPGSV,2,2,04,15,63,083,00"};
  senden(mit16);
  senden(mit16);
  EXPECT_TRUE(sichtbar(SatTalker::GP, 16));
  for (int runde = 0; runde < 4; ++runde) senden(ohne16);
  EXPECT_FALSE(sichtbar(SatTalker::GP, 16));
  EXPECT_EQ(tabelle.imBlick(), 4);
  EXPECT_EQ(tabelle.mitSignal(), 3) << "satellite 15 without a signal";
  senden(mit16);
  senden({mit16[0]});
  EXPECT_TRUE(sichtbar(SatTalker::GP, 16));
  EXPECT_FALSE(sichtbar(SatTalker::GP, 15)) << "left at the end of the cycle that came without it";
  EXPECT_EQ(tabelle.mitSignal(), 4);
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 16)->signal, 10);
}

TEST_F(SatTabelleTest, ATalkerThatStopsLeavesTheCountAndTheView) {
  const QByteArrayList sekunde = {"$GPGSV,1,1,02,05,06,110,19,10,24,284,34",
                                  "$GLGSV,1,1,01,65,53,144,30"};
  senden(sekunde);
  EXPECT_EQ(tabelle.imBlick(), 3);
  // GLONASS switched off: its count and satellite go once the GPS groups have come round.
  for (int i = 0; i < 7; ++i) senden({sekunde[0]});
  EXPECT_EQ(tabelle.imBlick(), 2);
  EXPECT_FALSE(sichtbar(SatTalker::GL, 65));
  EXPECT_TRUE(sichtbar(SatTalker::GP, 5));
  senden({sekunde[1]});
  EXPECT_EQ(tabelle.imBlick(), 3);
  EXPECT_TRUE(sichtbar(SatTalker::GL, 65));
}

TEST_F(SatTabelleTest, GsaMarksTheUsedSatellitesOfItsSystem) {
  senden({"$GPGSV,1,1,03,05,06,110,19,10,24,284,34,13,37,124,29", "$GLGSV,1,1,02,65,53,144,30,66,58,305,32",
          "$GAGSV,1,1,02,05,42,071,39,08,08,190,20", "$BDGSV,1,1,01,05,27,090,40"});
  // A receiver of NMEA 4.10 names the system of each GSA.
  senden({"$GNGSA,A,3,05,10,,,,,,,,,,,1.0,0.6,0.8,1", "$GNGSA,A,3,66,,,,,,,,,,,,1.0,0.6,0.8,2",
          "$GNGSA,A,3,08,,,,,,,,,,,,1.0,0.6,0.8,3", "$GNGSA,A,3,05,,,,,,,,,,,,1.0,0.6,0.8,4"});
  EXPECT_TRUE(genutzt(SatTalker::GP, 5) && genutzt(SatTalker::GP, 10) && !genutzt(SatTalker::GP, 13));
  EXPECT_TRUE(genutzt(SatTalker::GL, 66) && !genutzt(SatTalker::GL, 65));
  EXPECT_TRUE(genutzt(SatTalker::GA, 8) && !genutzt(SatTalker::GA, 5)) << "Galileo 5 is not GPS 5";
  EXPECT_TRUE(genutzt(SatTalker::GB, 5));
  EXPECT_EQ(tabelle.genutzt(), 5);
  // The next GSA of a system replaces only that system's marks.
  senden({"$GNGSA,A,3,13,,,,,,,,,,,,1.0,0.6,0.8,1"});
  EXPECT_TRUE(!genutzt(SatTalker::GP, 5) && genutzt(SatTalker::GP, 13) && genutzt(SatTalker::GL, 66));
  // A talker's own GSA.
  senden({"$GLGSA,A,3,65,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GL, 65) && !genutzt(SatTalker::GL, 66) && genutzt(SatTalker::GP, 13));
  EXPECT_EQ(tabelle.genutzt(), 4);
}

TEST_F(SatTabelleTest, CombinedGsaWithoutSystemNumbersKeepsBothSystems) {
  // NMEA 4.0: one GN talker for GPS and GLONASS, told apart by the numbers.
  senden({"$GNGSV,2,1,05,05,06,110,19,10,24,284,34,13,37,124,29,65,53,144,30", "$GNGSV,2,2,05,66,58,305,32"});
  senden({"$GNGSA,A,3,05,13,,,,,,,,,,,1.0,0.6,0.8", "$GNGSA,A,3,66,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GN, 5) && genutzt(SatTalker::GN, 13) && genutzt(SatTalker::GN, 66));
  EXPECT_FALSE(genutzt(SatTalker::GN, 10) || genutzt(SatTalker::GN, 65));
  // Without a fix the lists are empty: no satellite is used.
  senden({"$GNGSA,A,1,,,,,,,,,,,,,,,", "$GNGSA,A,1,,,,,,,,,,,,,,,"});
  EXPECT_EQ(tabelle.genutzt(), 0);
  // GPS numbers in a GPS receiver's GSA find the GPS entries of a combined GSV too.
  senden({"$GPGSA,A,3,10,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GN, 10));
}


TEST_F(SatTabelleTest, TheSystemNumberOfAGsaChoosesItsSystemWhateverTheTalker) {
  senden({"$GPGSV,1,1,03,05,06,110,19,10,24,284,34,13,37,124,29", "$QZGSV,1,1,01,193,34,332,30",
          "$PQGSV,1,1,03,02,20,116,31,05,34,137,32,09,16,119,33,0,4"});
  // An LTE module lists BeiDou and then an empty QZSS under the BeiDou talker.
  senden({"$GPGSA,A,3,05,10,,,,,,,,,,,1.0,0.6,0.8,1", "$PQGSA,A,3,05,09,,,,,,,,,,,1.0,0.6,0.8,4",
          "$PQGSA,A,3,,,,,,,,,,,,,1.0,0.6,0.8,5"});
  EXPECT_TRUE(genutzt(SatTalker::GB, 5) && genutzt(SatTalker::GB, 9) && !genutzt(SatTalker::GB, 2))
      << "the empty QZSS list leaves BeiDou's marks";
  EXPECT_TRUE(genutzt(SatTalker::GP, 5) && genutzt(SatTalker::GP, 10));
  EXPECT_EQ(tabelle.genutzt(), 4);
  // QZSS under the BeiDou talker is QZSS by its own number; BeiDou keeps its marks.
  senden({"$PQGSA,A,3,193,,,,,,,,,,,,1.0,0.6,0.8,5"});
  EXPECT_TRUE(genutzt(SatTalker::QZ, 1) && genutzt(SatTalker::GB, 5) && genutzt(SatTalker::GP, 5));
  EXPECT_EQ(tabelle.genutzt(), 5);
  // A GPS talker's GSA naming GLONASS replaces GLONASS's marks, not GPS's.
  senden({"$GLGSV,1,1,01,65,53,144,30", "$GPGSA,A,3,65,,,,,,,,,,,,1.0,0.6,0.8,2"});
  EXPECT_TRUE(genutzt(SatTalker::GL, 65) && genutzt(SatTalker::GP, 10));
  // A GSA of more than 12 satellites has no system number: its field 18 is a satellite (04).
  senden({"$GPGSA,A,3,13,05,14,15,16,17,18,19,20,21,22,23,24,25,26,04,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GP, 13) && !genutzt(SatTalker::GP, 10));
  EXPECT_TRUE(genutzt(SatTalker::GB, 5) && genutzt(SatTalker::GB, 9)) << "no BeiDou GSA";
}


// A receiver of NMEA 4.10 sends one group per signal; the group of the second signal leaves the
// places out (its last sentence as one receiver sends it).
const QByteArrayList kOhnePlatz = {
    "$GPGSV,1,1,03,06,40,133,35,09,36,327,30,12,61,213,20,1",
    "$GPGSV,3,1,10,02,,,30,05,,,31,07,,,32,12,,,33,8",
    "$GPGSV,3,2,10,13,,,34,15,,,35,19,,,36,8",
    "$GPGSV,3,3,10,06,,,40,09,,,27,30,,,39,8*6B",
};

TEST_F(SatTabelleTest, AnEmptyPlaceKeepsTheHeldOneAndASatelliteNeverPlacedIsCountedOnly) {
  for (int sekunde = 0; sekunde < 3; ++sekunde) {
    senden(kOhnePlatz);
    const Satellit* sechs = tabelle.finde(SatTalker::GP, 6);
    ASSERT_TRUE(sechs);
    EXPECT_TRUE(sechs->platziert);
    EXPECT_DOUBLE_EQ(sechs->hoehe, 40);
    EXPECT_DOUBLE_EQ(sechs->azimut, 133);
    EXPECT_DOUBLE_EQ(sechs->signal, 40) << "the better signal of the second group";
    EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 9)->azimut, 327);
    EXPECT_EQ(tabelle.imBlick(), 10);
    int platziert = 0;
    for (const Satellit& sat : tabelle.eintraege()) {
      EXPECT_TRUE(sat.sichtbar) << sat.nummer;
      platziert += sat.platziert ? 1 : 0;
    }
    EXPECT_EQ(platziert, 3) << "06, 09 and 12 have places, the seven others never had one";
  }
  // Only one of the two fields: the other keeps its value, the satellite still has no place.
  senden({"$GPGSV,1,1,01,30,25,,39,8"});
  EXPECT_DOUBLE_EQ(tabelle.finde(SatTalker::GP, 30)->hoehe, 25);
  EXPECT_FALSE(tabelle.finde(SatTalker::GP, 30)->platziert);
}

TEST_F(SatTabelleTest, GalileoBeiDouAndQzssAreKeptUnderTheirOwnNumbers) {
  senden({"$GAGSV,1,1,03,301,26,315,40,103,35,240,43,05,11,185,41", "$BDGSV,1,1,02,214,34,246,25,06,08,330,20",
          "$GBGSV,1,1,01,427,78,059,44", "$QZGSV,1,1,01,193,34,332,30",
          "$GNGSV,1,1,04,305,20,100,30,406,30,200,31,195,40,300,32,65,50,10,33"});
  struct Fall {
    SatTalker talker;
    int nummer;
    char system;
    int systemNummer;
  };
  const Fall faelle[] = {{SatTalker::GA, 1, 'E', 1},   {SatTalker::GA, 3, 'E', 3},   {SatTalker::GA, 5, 'E', 5},
                         {SatTalker::GB, 14, 'C', 14}, {SatTalker::GB, 6, 'C', 6},   {SatTalker::GB, 27, 'C', 27},
                         {SatTalker::QZ, 1, 'J', 1},   {SatTalker::GN, 305, 'E', 5}, {SatTalker::GN, 406, 'C', 6},
                         {SatTalker::GN, 195, 'J', 3}, {SatTalker::GN, 65, 'R', 65}};
  for (const Fall& f : faelle) {
    const Satellit* sat = tabelle.finde(f.talker, f.nummer);
    ASSERT_TRUE(sat) << f.nummer;
    EXPECT_EQ(systemBuchstabe(*sat), f.system) << f.nummer;
    EXPECT_EQ(systemNummer(*sat), f.systemNummer) << f.nummer;
  }
  EXPECT_EQ(tabelle.eintraege().size(), std::size(faelle));
}

// Receivers of NMEA 4.0 send one GN GSA per system without its number: BeiDou and Galileo are
// told by their numbers, as GLONASS is.
TEST_F(SatTabelleTest, CombinedGsaWithoutSystemNumbersMarksBeiDouAndGalileoUnderTheirSystems) {
  senden({"$GPGSV,1,1,03,05,06,110,19,10,24,284,34,13,37,124,29", "$GLGSV,1,1,01,65,53,144,30",
          "$BDGSV,1,1,02,206,08,330,20,214,34,246,25", "$GBGSV,1,1,01,27,78,059,44",
          "$GAGSV,1,1,02,05,42,071,39,08,08,190,20"});
  senden({"$GNGSA,A,3,05,13,,,,,,,,,,,1.0,0.6,0.8", "$GNGSA,A,3,65,,,,,,,,,,,,1.0,0.6,0.8",
          "$GNGSA,A,3,214,427,,,,,,,,,,,1.0,0.6,0.8", "$GNGSA,A,3,305,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GP, 5) && genutzt(SatTalker::GP, 13) && !genutzt(SatTalker::GP, 10))
      << "the GSA of another system leaves the GPS marks";
  EXPECT_TRUE(genutzt(SatTalker::GL, 65));
  EXPECT_TRUE(genutzt(SatTalker::GB, 14) && genutzt(SatTalker::GB, 27) && !genutzt(SatTalker::GB, 6));
  EXPECT_TRUE(genutzt(SatTalker::GA, 5) && !genutzt(SatTalker::GA, 8));
  EXPECT_EQ(tabelle.genutzt(), 6);
  // The next BeiDou GSA replaces the BeiDou marks only.
  senden({"$GNGSA,A,3,206,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GB, 6) && !genutzt(SatTalker::GB, 14) && genutzt(SatTalker::GP, 5));
  EXPECT_EQ(tabelle.genutzt(), 5);
  // A system's own GSA finds its satellites under their own numbers.
  senden({"$BDGSA,A,3,214,,,,,,,,,,,,1.0,0.6,0.8", "$GNGSA,A,3,08,,,,,,,,,,,,1.0,0.6,0.8,3",
          "$QZGSV,1,1,01,193,34,332,30", "$QZGSA,A,3,193,,,,,,,,,,,,1.0,0.6,0.8"});
  EXPECT_TRUE(genutzt(SatTalker::GB, 14) && !genutzt(SatTalker::GB, 6));
  EXPECT_TRUE(genutzt(SatTalker::GA, 8) && !genutzt(SatTalker::GA, 5));
  EXPECT_TRUE(genutzt(SatTalker::QZ, 1));
}

}  // namespace
}  // namespace korvian
