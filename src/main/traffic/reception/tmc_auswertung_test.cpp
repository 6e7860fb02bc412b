/*
 * Feeds hand-built RDS groups to the group assembly and checks what they leave in the station row,
 * the message list, the decoding calls, the hints and the captions. The helpers pack four 16-bit
 * blocks into a record, and `empfangen` passes it on as if it came from the receiver unless a test
 * names another source. Messages are taken only after `tmcSender` or equivalent steps have given
 * the row a table number, a matching programme reference and a clock. Time stands still unless a
 * test advances `t.uhr`, so deadlines can be checked to the millisecond.
 */
#include "main/shell/gps_values/tmc_frames.h"
#include "main/traffic/testing/tmc_auswertung_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::rdsSatz;

// The top digit 0xD is 13, the country code of `kDeutschland`; the low two digits give the "12"
// that the tests expect as `piSender`.
constexpr quint16 kPi = 0xD312;

// Group 0A: bits 5 to 9 of block B hold the programme type, here 10, pop music in RDS, and the
// last digit holds the segment. Digit 8 gives 0x0548. Block D carries two characters, "AB" as
// 0x4142; the casts keep a character above 0x7F from spreading its sign into the high byte.
QByteArray namensGruppe(quint16 pi, int bLetzteZiffer, const char* zeichen) {
  return rdsSatz(pi, static_cast<quint16>(0x0400 | (10 << 5) | bLetzteZiffer), 0xE000,
                 static_cast<quint16>((static_cast<unsigned char>(zeichen[0]) << 8) | static_cast<unsigned char>(zeichen[1])));
}

// `name` must have eight characters, since four segments of two are read without a length check;
// short names are padded, as in "Verkehr ".
void nameSenden(testing::TmcAuswertungsStand& t, quint16 pi, const char* name) {
  for (int segment = 0; segment < 4; ++segment) t.empfangen(namensGruppe(pi, 8 | segment, name + 2 * segment));
}

// Group 8A with 0x8 as the single-group flag and 2 as the duration. The direction is bit 14 of
// block C above the event: direction 1 with event 101 gives 0x4065. Block D is the location.
QByteArray einzelGruppe(quint16 pi, int event, int location, int direction = 0) {
  return rdsSatz(pi, 0x8000 | 0x8 | 2, static_cast<quint16>((direction << 14) | event), static_cast<quint16>(location));
}
// Without the 0x8 flag the low three bits of block B are the continuity index that ties the groups
// together. Bit 15 of block C marks the first group: event 101 becomes 0x8065.
QByteArray ersteGruppe(quint16 pi, int ci, int event, int location) {
  return rdsSatz(pi, static_cast<quint16>(0x8000 | ci), static_cast<quint16>(0x8000 | event), static_cast<quint16>(location));
}
// Bit 15 of block C stays clear, bit 14 marks the second group and bits 12 and 13 tell how many
// groups still follow. Second group, sequence 1 and 0x123 give 0x5123. The 12 low bits and block D
// make 28 free bits per group.
QByteArray folgeGruppe(quint16 pi, int ci, bool zweite, int folge, quint16 c12, quint16 d) {
  return rdsSatz(pi, static_cast<quint16>(0x8000 | ci),
                 static_cast<quint16>((zweite ? 0x4000 : 0) | (folge << 12) | (c12 & 0xFFF)), d);
}

// A station of location table 1 with PI `pi`, the RDS clock received.
void tmcSender(testing::TmcAuswertungsStand& t, quint16 pi = kPi) {
  // These three values together let a message through. `piSender` is derived by `RdsGruppe` itself
  // so that it matches what later groups of the same `pi` yield; the offset of 4 half hours makes
  // 13:00 UTC 15:00 local time.
  t.sender().tabellenNummer = 1;
  t.sender().piSender = RdsGruppe{pi, 0, 0, 0}.piSender();
  t.zustand.empfang.uhr = {QDateTime(QDate(2019, 5, 4), QTime(13, 0), Qt::UTC), 4};
}

TEST(TmcAuswertungName, SegmentIsTheLowTwoBitsOfBlockB) {
  struct Fall {
    int ziffer;
    QByteArray name;
  };
  // Bits 2 and 3 must not matter: 0xC is 1100 and gives segment 0, 0xB is 1011 and gives segment
  // 3.
  const Fall faelle[] = {{0x8, "AB______"}, {0x0, "AB______"}, {0xC, "AB______"}, {0x1, "__AB____"},
                         {0x9, "__AB____"}, {0x2, "____AB__"}, {0xA, "____AB__"}, {0x7, "______AB"},
                         {0xF, "______AB"}, {0xB, "______AB"}};
  for (const Fall& f : faelle) {
    testing::TmcAuswertungsStand t;
    t.empfangen(namensGruppe(kPi, f.ziffer, "AB"));
    EXPECT_EQ(t.sender().namensSegmente.puffer(), f.name) << f.ziffer;
    EXPECT_EQ(t.sender().name, QByteArray(8, '_')) << "not whole: not shown";
  }
}

TEST(TmcAuswertungName, NewStationSendsTheTwoFramesAndRefreshesTheLabel) {
  testing::TmcAuswertungsStand t;
  nameSenden(t, kPi, "Bayern 2");
  EXPECT_EQ(t.sender().piSender, QStringLiteral("12"));
  EXPECT_EQ(t.sender().abstimmung, -5);
  // Each frame has ten bytes, so the 20 checked at the end mean that repeating the name adds no
  // frame.
  EXPECT_EQ(t.emulPuffer, TmcFrames::versionAnswer() + TmcFrames::tunedAnswer('F', 0));
  EXPECT_EQ(t.emulPuffer.toHex(), QByteArray("3f00005604232101013f") + "3f00004600015500003f");
  EXPECT_EQ(t.sender().radiotext, QStringLiteral("Popmusik für alle"));
  EXPECT_TRUE(t.rdsInfo.startsWith(QStringLiteral("Bayern 2 87.5 MHz A 1\nBayern 2 : Popmusik für alle"))) << t.rdsInfo.toStdString();
  // The same station again changes nothing.
  nameSenden(t, kPi, "Bayern 2");
  EXPECT_EQ(t.emulPuffer.size(), 20);
}

// The window's caption names the station only once its name is whole: every segment of the
// station, and a later name only when it comes twice in a row.
TEST(TmcAuswertungName, ANameShowsOnlyOnceWhole) {
  testing::TmcAuswertungsStand t;
  t.sender().tabellenNummer = 1;
  // Each call sends a message that is refused for want of a clock, which rewrites the caption, and
  // returns the part before the bracket with the frequency. An empty result means that no whole
  // name is known.
  const auto titel = [&t] {
    t.empfangen(einzelGruppe(kPi, 101, 11334));  // not taken without a clock: the caption tells why
    return t.fensterTitel.left(t.fensterTitel.indexOf(QLatin1Char('(')));
  };
  nameSenden(t, 0xD311, "BAYERN 1");
  EXPECT_EQ(titel(), QStringLiteral("BAYERN 1"));
  // The next station's segments from its third on: nothing of either name shows.
  const char* const zweiter = "Bayern 2";
  // Segments 2 and 3 of "Bayern 2" are "rn" and " 2". The underscores in front show that the new
  // programme reference cleared "BAYERN 1" before they were stored.
  for (int segment = 2; segment < 4; ++segment) t.empfangen(namensGruppe(kPi, 8 | segment, zweiter + 2 * segment));
  EXPECT_EQ(t.sender().namensSegmente.puffer(), QByteArray("____rn 2"));
  EXPECT_EQ(titel(), QString());
  for (int segment = 0; segment < 2; ++segment) t.empfangen(namensGruppe(kPi, 8 | segment, zweiter + 2 * segment));
  EXPECT_EQ(titel(), QStringLiteral("Bayern 2"));
  // A damaged round does not show; a new name does once it came twice.
  nameSenden(t, kPi, "Baxern 2");
  EXPECT_EQ(titel(), QStringLiteral("Bayern 2"));
  nameSenden(t, kPi, "Verkehr ");
  EXPECT_EQ(titel(), QStringLiteral("Bayern 2"));
  nameSenden(t, kPi, "Verkehr ");
  EXPECT_EQ(titel(), QStringLiteral("Verkehr "));
}

TEST(TmcAuswertungName, NoFramesWithoutAFrequencyButTheLabelStillRefreshes) {
  testing::TmcAuswertungsStand t;
  t.sender().frequenz = 0;
  t.sender().abstimmung = 0;
  nameSenden(t, kPi, "BAYERN 1");
  EXPECT_TRUE(t.emulPuffer.isEmpty());
  // The new station is still noted: the value goes from 0 to 1 instead of the -5 that follows when
  // the frames are sent.
  EXPECT_EQ(t.sender().abstimmung, 1);
  EXPECT_EQ(t.sender().piSender, QStringLiteral("12"));
  EXPECT_TRUE(t.rdsInfo.startsWith(QStringLiteral("BAYERN 1 0.0 MHz A 1"))) << t.rdsInfo.toStdString();
}

TEST(TmcAuswertungText, RadiotextCompletesAfterAWrapAndResetsOnTheSecondDifference) {
  testing::TmcAuswertungsStand t;
  t.playerTitel = QStringLiteral("Lied");
  // Group 2A: the low four bits of block B number the segment, blocks C and D carry its four
  // characters. The characters are shifted without a cast, so only ASCII texts fit here.
  const auto segment = [&t](int a, const char* vier) {
    t.empfangen(rdsSatz(kPi, static_cast<quint16>(0x2000 | a),
                        static_cast<quint16>((vier[0] << 8) | vier[1]), static_cast<quint16>((vier[2] << 8) | vier[3])));
  };
  segment(0, "Hall");
  segment(1, "o Du");
  segment(0, "Hall");  // wrap counter 1: not yet above the highest segment
  EXPECT_TRUE(t.sender().radiotext.isEmpty());
  segment(1, "o Du");  // wrap counter 2
  EXPECT_EQ(t.sender().radiotext.trimmed(), QStringLiteral("Hallo Du"));
  EXPECT_TRUE(t.rdsInfo.endsWith(QStringLiteral("________ : Hallo Du\nPlayer   : Lied"))) << t.rdsInfo.toStdString();
  // The buffer is blank again after completion, 16 segments of four characters, ready for the next
  // text.
  EXPECT_EQ(t.sender().textPuffer, QByteArray(64, ' '));

  segment(0, "Hall");
  segment(0, "Welt");  // first difference: marked only
  EXPECT_EQ(t.sender().textPuffer.left(4), QByteArray("Hall"));
  // Index 16 lies behind the counters of segments 0 to 15 and holds the state of the whole text;
  // here -3 marks one difference seen.
  EXPECT_EQ(t.sender().segmentZaehler[16], -3);
  segment(0, "Welt");  // second difference: a new text starts
  // The group that triggers the new start is not stored itself: the buffer is blank and does not
  // hold "Welt".
  EXPECT_EQ(t.sender().textPuffer, QByteArray(64, ' '));
  EXPECT_EQ(t.sender().segmentZaehler[16], 0);
}

TEST(TmcAuswertungKennung, Group3VariantZeroSetsTheTableVariantOneIsIgnored) {
  testing::TmcAuswertungsStand t;
  t.zustand.TMCSuchRunde = 5;
  // 0x3410 is a group 3A announcing that group 8A carries the application in block D, 0xCD46 for
  // TMC. The top two bits of block C are the variant: 0x6100 has 01 and is passed over.
  t.empfangen(rdsSatz(kPi, 0x3410, 0x6100, 0xCD46));
  EXPECT_EQ(t.sender().tabellenNummer, SenderZeile::kKeinTmc);
  EXPECT_EQ(t.sender().tmc, 0);
  // Variant 0 holds the table number in bits 6 to 11: 0x0066 shifted right by 6 is 1.
  t.empfangen(rdsSatz(kPi, 0x3410, 0x0066, 0xCD46));
  EXPECT_EQ(t.sender().tabellenNummer, 1);
  EXPECT_EQ(t.sender().tmc, 1);
  EXPECT_EQ(t.zustand.TMCSuchRunde, 1);
  // Table number 0 means a service without a usable table. It also resets the row, so the next
  // group would show if its table 1 were accepted in spite of the other application.
  t.empfangen(rdsSatz(kPi, 0x3410, 0x0000, 0xCD46));
  EXPECT_EQ(t.sender().tabellenNummer, SenderZeile::kKeinTmc);
  EXPECT_EQ(t.sender().tmc, 0);
  t.empfangen(rdsSatz(kPi, 0x3410, 0x0066, 0x4BD7));  // another application
  EXPECT_EQ(t.sender().tabellenNummer, SenderZeile::kKeinTmc);
}

TEST(TmcAuswertungUhr, ClockGroupSetsTheRdsClockUnlessTheYearIsImplausible) {
  testing::TmcAuswertungsStand t;
  // The day number has 17 bits: the upper two go into block B, the lower 15 into bits 1 to 15 of
  // block C. Bit 0 of block C is the top bit of the hour and stays 0, so only hours up to 15 can
  // be built.
  const auto uhrGruppe = [](int mjd, quint16 d) {
    return rdsSatz(kPi, static_cast<quint16>(0x4000 | (mjd >> 15)), static_cast<quint16>((mjd & 0x7FFF) << 1), d);
  };
  // Day 58607 is 4 May 2019. In 0xD462 the top four bits give hour 13, bits 6 to 11 minute 17, and
  // the low six bits, 100010, a set sign with 2 half hours, so -2.
  t.empfangen(uhrGruppe(58607, 0xD462));
  EXPECT_EQ(t.zustand.empfang.uhr.utc, QDateTime(QDate(2019, 5, 4), QTime(13, 17), Qt::UTC));
  EXPECT_EQ(t.zustand.empfang.uhr.offset, -2);
  // Subtracting 2400001 turns Qt's Julian day into the day number that RDS sends. 2022 and 1990
  // are both refused and leave the date alone, while 2021, two years ahead of the PC, is still
  // accepted.
  t.empfangen(uhrGruppe(static_cast<int>(QDate(2022, 1, 1).toJulianDay() - 2400001), 0));  // PC year 2019 + 3
  t.empfangen(uhrGruppe(static_cast<int>(QDate(1990, 12, 31).toJulianDay() - 2400001), 0));
  EXPECT_EQ(t.zustand.empfang.uhr.utc.date(), QDate(2019, 5, 4));
  t.empfangen(uhrGruppe(static_cast<int>(QDate(2021, 12, 31).toJulianDay() - 2400001), 0));
  EXPECT_EQ(t.zustand.empfang.uhr.utc.date(), QDate(2021, 12, 31));
}

TEST(TmcAuswertungMeldung, SingleGroupIsTakenOnlyFromATrustedGermanServiceWithClock) {
  testing::TmcAuswertungsStand t;
  t.sender().tabellenNummer = 1;
  t.empfangen(einzelGruppe(kPi, 101, 11334));
  EXPECT_TRUE(t.aufrufe.empty()) << "no clock yet";
  EXPECT_EQ(t.fensterTitel, QStringLiteral("(87.5 MHz) sendet Verkehrsmeldungen für Deutschland...Bitte warten"));
  tmcSender(t);
  t.antwort = QStringLiteral("Stau");
  t.empfangen(einzelGruppe(kPi, 101, 11334, 1));
  ASSERT_EQ(t.aufrufe.size(), 1u);
  const testing::TmcDatenAufruf& a = t.aufrufe.front();
  // Duration 2 comes from the low bits of `einzelGruppe`, country 13 from the top digit of the
  // programme reference.
  EXPECT_EQ(std::tuple(a.land, a.location, a.event, a.direction, a.duration, a.mGroup, a.pi),
            std::tuple(13, 11334, QStringLiteral("101"), 1, 2, 1, QStringLiteral("12")));
  ASSERT_EQ(t.hinweise.size(), 1u);
  EXPECT_EQ(t.hinweise.front().kategorie, 0);
  EXPECT_EQ(t.sortiert, 1);
  EXPECT_EQ(t.sender().tmc, 1);
  EXPECT_EQ(t.zustand.TMCSuchStatus, 1);
  // Event 0, location 0 and a foreign programme reference are each refused, so the count of calls
  // stays at one.
  t.empfangen(einzelGruppe(kPi, 0, 11334));
  t.empfangen(einzelGruppe(kPi, 101, 0));
  t.empfangen(einzelGruppe(0xD320, 101, 11334));  // another programme reference is not trusted
  EXPECT_EQ(t.aufrufe.size(), 1u);
}

TEST(TmcAuswertungMeldung, GermanReceiverServiceStopsTheInternetReplay) {
  testing::TmcAuswertungsStand t;
  tmcSender(t);
  t.zustand.empfang.internetIndex = 10;
  // The deadlines count from this tick: 1000 + 40000 gives 41000 and 1000 + 30000 gives 31000.
  t.uhr.advanceMs(1000);
  t.empfangen(einzelGruppe(0xD111, 101, 11334), TmcQuelle::Internet);
  EXPECT_FALSE(t.rdsInfo.isEmpty()) << "index 10 refreshes the label";
  EXPECT_EQ(std::pair(t.zustand.TMCSperreBis, t.zustand.TMCEmpfaengerHalten), std::pair(qint64{41000}, qint64{31000}));
  EXPECT_EQ(t.aufrufe.size(), 1u) << "the replay is taken whatever the station's table";
  // A trusted message from the receiver itself ends the replay: the index falls to 0 and a hint of
  // category 2 reports it.
  t.empfangen(einzelGruppe(kPi, 102, 11334));
  ASSERT_EQ(t.hinweise.size(), 1u);
  EXPECT_EQ(t.hinweise[0].text, QStringLiteral("Internet TMC Weitergabe AUS"));
  EXPECT_EQ(t.hinweise[0].kategorie, 2);
  EXPECT_EQ(t.zustand.empfang.internetIndex, 0);
}

TEST(TmcAuswertungMeldung, OtherCountryNamesItInTheCaption) {
  testing::TmcAuswertungsStand t;
  // The row gets the same programme reference, so only the country, top digit 0xA, can be what
  // refuses the message. The refusal also overwrites the table number set here.
  tmcSender(t, 0xA312);
  t.empfangen(einzelGruppe(0xA312, 101, 11334));
  EXPECT_TRUE(t.aufrufe.empty());
  EXPECT_EQ(t.sender().tabellenNummer, SenderZeile::kKeinTmc);
  EXPECT_EQ(t.fensterTitel, QStringLiteral("Land Österreich"));
}

// The status line of a message not taken stays only while none is taken: once the station's
// table number arrives and its messages are taken, the caption is the window's own again.
TEST(TmcAuswertungMeldung, TheStatusCaptionGivesWayOnceMessagesAreTaken) {
  struct Fall {
    const char* name;
    quint16 erstePi;  // the programme reference of the first message, not taken
    const char* status;
  };
  const Fall faelle[] = {
      {"encrypted service", kPi, "(87.5 MHz) hat nur verschlüsseltes TMC...auf nächsten TMC-Sender warten..."},
      {"another country", 0xA312, "Land Österreich"},
  };
  for (const Fall& f : faelle) {
    testing::TmcAuswertungsStand t;
    // The window's own caption for an empty list; the fixture needs a text here to tell it from
    // the status line.
    t.texte.SprachTexte[25][kTextColumn] = QStringLiteral("Keine Meldungen");
    tmcSender(t);
    t.sender().tabellenNummer = SenderZeile::kKeinTmc;
    t.empfangen(einzelGruppe(f.erstePi, 101, 11334));
    EXPECT_TRUE(t.aufrufe.empty()) << f.name;
    EXPECT_EQ(t.fensterTitel, QString::fromUtf8(f.status)) << f.name;

    // The table group makes the station usable again; the message after it is taken and gives the
    // caption back.
    t.empfangen(rdsSatz(kPi, 0x3410, 0x0066, 0xCD46));  // location table 1
    t.empfangen(einzelGruppe(kPi, 101, 11334));
    EXPECT_EQ(t.aufrufe.size(), 1u) << f.name;
    EXPECT_EQ(t.fensterTitel, QStringLiteral("Keine Meldungen")) << f.name;
  }
}

TEST(TmcAuswertungAblauf, RemovesOneExpiredTrafficEntryPerGroupAndNoPoi) {
  testing::TmcAuswertungsStand t;
  tmcSender(t);
  // One minute before the RDS clock's local time, so each entry has already expired when the first
  // group arrives.
  const QDateTime vorher = t.zustand.empfang.uhr.lokal().addSecs(-60);
  const auto anlegen = [&t, &vorher](int event, int ort) {
    Meldung& e = t.liste[t.liste.eintragAnhaengen()];
    e.EventCode = static_cast<std::int16_t>(event);
    e.Location = ort;
    e.EndTime = vorher;
  };
  // Event -1 marks a POI: it has expired like the others but must stay.
  anlegen(-1, 1);
  anlegen(101, 2);
  anlegen(102, 3);
  anlegen(103, 4);
  t.empfangen(einzelGruppe(kPi, 101, 11334));
  ASSERT_EQ(t.liste.MeldungsAnzahl(), 3);
  EXPECT_EQ(t.liste[1].EventCode, -1);
  // 103 in second place shows that entry 101 was removed and the last entry filled the gap,
  // instead of 102 moving up.
  EXPECT_EQ(t.liste[2].EventCode, 103);
  t.empfangen(einzelGruppe(kPi, 101, 11334));
  t.empfangen(einzelGruppe(kPi, 101, 11334));
  ASSERT_EQ(t.liste.MeldungsAnzahl(), 1);
  t.empfangen(einzelGruppe(kPi, 101, 11334));
  EXPECT_EQ(t.liste.MeldungsAnzahl(), 1);
}

TEST(TmcAuswertungFrequenz, FrequencyRecordSetsTheFrequencyAndLeavesThePiAlone) {
  testing::TmcAuswertungsStand t;
  t.sender().piText = QStringLiteral("D312");
  // The byte after the letter counts tenths of a MHz above 87.5: 0x0C is 12, and 875 + 12 gives
  // 887.
  t.empfangen(QByteArray("?  F\x0C    ?"));
  EXPECT_EQ(t.sender().frequenz, 887);
  EXPECT_EQ(t.sender().piText, QStringLiteral("D312"));
  EXPECT_EQ(t.zustand.TMCSperreBis, 0);
  EXPECT_TRUE(t.rdsInfo.isEmpty());
  // With "-" as `piText`, setting 218, the port pair and a running playback, the record also
  // clears `piText` and refreshes the label.
  t.sender().piText = QStringLiteral("-");
  t.einstellungen.EinstCheck[218] = true;
  t.portPaar = true;
  t.wiedergabe = true;
  t.empfangen(QByteArray("?  s\x0D    ?"));
  EXPECT_EQ(t.sender().frequenz, 888);
  EXPECT_TRUE(t.sender().piText.isEmpty());
  EXPECT_TRUE(t.rdsInfo.startsWith(QStringLiteral("________ 88.8 MHz A 1"))) << t.rdsInfo.toStdString();
}

TEST(TmcAuswertungWiedergabe, LogPlaybackResetsStationOneOnAnotherStationAndSetsTheTmcState) {
  testing::TmcAuswertungsStand t;
  t.wiedergabe = true;
  nameSenden(t, kPi, "Bayern 2");
  t.sender().tabellenNummer = 1;
  // The row is reset before the segment is stored, so "Dl" of the new station survives while the
  // name of the old one is gone.
  t.empfangen(namensGruppe(0xD220, 8, "Dl"));
  EXPECT_EQ(t.sender().name, QByteArray("________"));
  EXPECT_EQ(t.sender().namensSegmente.puffer(), QByteArray("Dl______"));
  EXPECT_EQ(t.sender().abstimmung, 0);
  EXPECT_EQ(t.sender().tabellenNummer, 0);
  // In playback block D holds 'F' and '?' instead of the application number. The table is again in
  // bits 6 to 11: 0x4040 gives 1, 0x4000 gives 0 and so no TMC.
  t.empfangen(rdsSatz(kPi, 0x3410, 0x4040, ('F' << 8) | '?'));
  EXPECT_EQ(std::pair(t.sender().tabellenNummer, t.sender().tmc), std::pair(1, 1));
  t.empfangen(rdsSatz(kPi, 0x3410, 0x4000, ('F' << 8) | '?'));
  EXPECT_EQ(std::pair(t.sender().tabellenNummer, t.sender().tmc), std::pair(SenderZeile::kKeinTmc, 0));
}

// The decoding's part of a multi-group message: the first group makes the entry.
class TmcMehrgruppenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmcSender(t);
    t.antwort = QStringLiteral("fertig");
    t.tmcDaten = t.ersteGruppenAnlegen();
  }
  // Counts the decodings of whole messages: the call for a first group carries a flag in
  // `diversion`, the final one 0.
  int vollstaendig() const {
    return static_cast<int>(std::count_if(t.aufrufe.begin(), t.aufrufe.end(),
                                          [](const testing::TmcDatenAufruf& a) { return a.diversion == 0; }));
  }
  testing::TmcAuswertungsStand t;
};

// Sequence 1 in the second group announces one more, 0 in the third makes it the last. After the
// second group's repeat the third has come only once, so nothing is decoded until it repeats too.
TEST_F(TmcMehrgruppenTest, ThreeGroupsCompleteWhenEachCameTwiceAlike) {
  t.empfangen(ersteGruppe(kPi, 3, 101, 11334));
  const QByteArray zweite = folgeGruppe(kPi, 3, true, 1, 0x123, 0x4567);
  const QByteArray dritte = folgeGruppe(kPi, 3, false, 0, 0xABC, 0xDEF0);
  t.empfangen(zweite);
  t.empfangen(dritte);
  t.empfangen(zweite);
  EXPECT_EQ(vollstaendig(), 0);
  EXPECT_EQ(t.liste[1].Complete, 0);
  t.empfangen(dritte);
  ASSERT_EQ(vollstaendig(), 1);
  EXPECT_EQ(t.liste[1].Complete, -1);
  // Each group fills a slot of 28 characters, one per free bit, so two groups take 56.
  EXPECT_EQ(t.liste[1].GroupBuffer.left(56),
            RdsGruppe({0, 0, 0x123, 0x4567}).freiBits() + RdsGruppe({0, 0, 0xABC, 0xDEF0}).freiBits());
  const testing::TmcDatenAufruf& a = t.aufrufe.back();
  // For a message of several groups the duration field passes the continuity index, here 3.
  EXPECT_EQ(std::tuple(a.location, a.event, a.duration, a.mGroup), std::tuple(11334, QStringLiteral("101"), 3, 0));
  EXPECT_EQ(t.hinweise.size(), 1u);
  t.empfangen(dritte);  // every further identical group decodes again
  EXPECT_EQ(vollstaendig(), 2);

  // One changed bit, 0xABD instead of 0xABC, restarts the count of this group and makes the entry
  // incomplete again.
  t.empfangen(folgeGruppe(kPi, 3, false, 0, 0xABD, 0xDEF0));  // a changed group
  EXPECT_EQ(t.liste[1].GroupCount[0], 0);
  EXPECT_EQ(t.liste[1].Complete, 0);
  EXPECT_EQ(vollstaendig(), 2);
}

TEST_F(TmcMehrgruppenTest, RepeatedSecondGroupBlanksLaterSlotsAnotherSequenceResetsCounts) {
  t.empfangen(ersteGruppe(kPi, 3, 101, 11334));
  t.empfangen(folgeGruppe(kPi, 3, true, 1, 0x123, 0x4567));
  t.empfangen(folgeGruppe(kPi, 3, false, 0, 0xABC, 0xDEF0));
  t.empfangen(folgeGruppe(kPi, 3, true, 1, 0x123, 0x4567));
  EXPECT_EQ(t.liste[1].GroupBuffer.mid(28, 28), RdsGruppe({0, 0, 0xABC, 0xDEF0}).freiBits());
  // `GroupCount` is indexed by the sequence number and counts repeats, not arrivals: 0 after the
  // first, 1 after the second.
  EXPECT_EQ(t.liste[1].GroupCount[1], 1);
  // Stray bits are planted in slot 2 to make the blanking visible. The buffer has 7 slots of 28,
  // so 140 characters remain behind the first two.
  t.liste[1].GroupBuffer.replace(56, 28, QString(28, QLatin1Char('1')));
  t.empfangen(folgeGruppe(kPi, 3, true, 1, 0x123, 0x4567));  // the same sequence blanks slots 2..6
  EXPECT_EQ(t.liste[1].GroupBuffer.mid(56), QString(140, QLatin1Char(' ')));
  EXPECT_EQ(t.liste[1].GroupCount[1], 2);
  t.empfangen(folgeGruppe(kPi, 3, true, 0, 0x321, 0x4567));  // another sequence: every count anew
  EXPECT_EQ(t.liste[1].GroupSequence, 0);
  EXPECT_EQ(t.liste[1].GroupCount, (std::array<std::uint8_t, 7>{}));
}

TEST_F(TmcMehrgruppenTest, StationsWithOneContinuityIndexAreToldApartAndTheWindowIsTenSeconds) {
  t.empfangen(ersteGruppe(kPi, 3, 101, 11334));
  // The row now trusts the second station, otherwise its first group would be refused and make no
  // entry.
  t.sender().piSender = QStringLiteral("20");
  t.empfangen(ersteGruppe(0xD320, 3, 102, 12000));
  ASSERT_EQ(t.liste.MeldungsAnzahl(), 2);
  t.empfangen(folgeGruppe(0xD320, 3, true, 0, 0x111, 0x2222));
  // 6 is the start value of an entry that has had no second group, so the group went to the other
  // station's entry only.
  EXPECT_EQ(t.liste[1].GroupSequence, 6);
  EXPECT_EQ(t.liste[2].GroupSequence, 0);
  // Exactly 10000 ms is already too late. In time, the repeat would have raised the count to 1 and
  // completed this message of two groups.
  t.uhr.advanceMs(10000);
  t.empfangen(folgeGruppe(0xD320, 3, true, 0, 0x111, 0x2222));
  EXPECT_EQ(t.liste[2].GroupCount[0], 0) << "too late for the entry";
  EXPECT_EQ(vollstaendig(), 0);
}

}  // namespace
}  // namespace korvian
