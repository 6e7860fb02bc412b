/*
 * Pins the bit positions of the RDS group fields, the record layout, the clock arithmetic and the
 * character table against worked values. One group is read in several roles, because the meaning
 * of a bit depends on the group type, which the accessors themselves do not check. The date
 * conversion is also compared with Qt's calendar over nearly fifty years.
 */
#include "main/traffic/reception/rds_gruppe.h"
#include "main/traffic/reception/rds_zeichen.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(RdsGruppeFelder, BitFieldsOfEachBlock) {
  // 8A, TP, PTY 10, T 0, F 1, duration 5; C: diversion, direction, extent 3, event 1602; D 12952.
  const RdsGruppe g{0xD312, 0x8000 | 0x0400 | (10 << 5) | 0x8 | 5, 0x8000 | 0x4000 | (3 << 11) | 1602, 12952};
  EXPECT_EQ(g.land(), 13);
  EXPECT_EQ(g.programmReferenz(), 0x12);
  EXPECT_EQ(g.piSender(), QStringLiteral("12"));
  EXPECT_EQ(g.piText(), QStringLiteral("D312"));
  EXPECT_EQ(g.typ(), 8);
  EXPECT_EQ(g.version(), 0);
  EXPECT_EQ(g.programmArt(), 10);
  EXPECT_EQ(g.tFlag(), 0);
  EXPECT_EQ(g.fFlag(), 1);
  EXPECT_EQ(g.dauerOderIndex(), 5);
  EXPECT_EQ(g.ersteBit(), 1);
  EXPECT_EQ(g.richtung(), 1);
  EXPECT_EQ(g.ausdehnung(), 3);
  EXPECT_EQ(g.ereignis(), 1602);
  EXPECT_EQ(g.ort(), 12952);
  EXPECT_EQ(g.gruppenFolge(), 1);  // bits 13-12 of C
  // C is DE42 here, so its low 12 bits E42 and D 3298 give the 28 bits; the event code lies in the
  // same bits, because a following group reads the block differently.
  EXPECT_EQ(g.freiBits(), QStringLiteral("111001000010") + QStringLiteral("0011001010011000"));
  EXPECT_EQ(RdsGruppe({0x0A05, 0x1800, 0, 0}).version(), 1);
  EXPECT_EQ(RdsGruppe({0x0A05, 0x8010, 0, 0}).tFlag(), 1);
  EXPECT_EQ(RdsGruppe({0x0A05, 0x800F, 0, 0}).textSegment(), 15);
  EXPECT_EQ(RdsGruppe({0x0A05, 0x800F, 0, 0}).namensSegment(), 3);
  EXPECT_EQ(RdsGruppe({0, 0, 0x3000, 0}).gruppenFolge(), 3);
  EXPECT_EQ(RdsGruppe({0x0A05, 0, 0, 0}).piSender(), QStringLiteral("05"));
}

TEST(RdsGruppeFelder, RecordRoundTripAndShortRecord) {
  const QByteArray satz = RdsGruppe{0xD111, 0x3410, 0x0066, 0xCD46}.satz();
  EXPECT_EQ(satz, QByteArray::fromHex("3FD11134100066CD463F"));
  const auto g = RdsGruppe::ausSatz(satz);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->tmcKennung());
  EXPECT_FALSE(g->variante1());
  EXPECT_EQ(g->tabellenNummer(), 1);
  // One byte short of a record yields nothing instead of a partly filled group.
  EXPECT_FALSE(RdsGruppe::ausSatz(QByteArray(9, '?')));
}

TEST(RdsGruppeUhr, TimeAndOffsetFields) {
  struct Fall {
    quint16 c, d;
    QTime zeit;
    int offset;
  };
  const Fall faelle[] = {
      {0x0001, 0x3444, QTime(19, 17), 4},    // hour 16 + 3, minute 17, +2 h
      {0x0000, 0xD462, QTime(13, 17), -2},   // offset 2 with the sign bit: -1 h
      {0x0000, 0x0000, QTime(0, 0), 0},
      {0x0001, 0x8000, QTime(), 0},          // hour 24 is no time of day
  };
  for (const Fall& f : faelle) {
    const RdsGruppe g{0xD220, 0x4000, f.c, f.d};
    EXPECT_EQ(g.uhrzeit(), f.zeit) << f.d;
    EXPECT_EQ(g.zeitOffset(), f.offset) << f.d;
  }
  // Day bits: two of B, fifteen of C.
  EXPECT_EQ(RdsGruppe({0, 0x4002, 0x0002, 0}).modJulTag(), (2 << 15) | 1);
}

TEST(RdsGruppeUhr, ModifiedJulianDayGivesTheGregorianDate) {
  EXPECT_EQ(rdsDatum(45218), QDate(1982, 9, 6));  // the standard's own example
  EXPECT_EQ(rdsDatum(51544), QDate(2000, 1, 1));
  EXPECT_EQ(rdsDatum(58607), QDate(2019, 5, 4));
  for (QDate tag(1991, 1, 1); tag < QDate(2040, 1, 1); tag = tag.addDays(13)) {
    // Qt counts whole Julian days; taking off 2400001 gives the Modified Julian Day, as 2451545
    // becomes 51544 for 2000-01-01.
    ASSERT_EQ(rdsDatum(static_cast<int>(tag.toJulianDay() - 2400001)), tag);
  }
}

TEST(RdsZeichen, GermanLettersOfTheRdsTable) {
  EXPECT_EQ(rdsText(QByteArray("H\x97rertelefon")), QStringLiteral("Hörertelefon"));
  EXPECT_EQ(rdsText(QByteArray("\x91\x99\x8D\xD1")), QStringLiteral("äüßÄ"));
  // The carriage return turns into a space, while the underscore, which stands for a name position
  // not yet received, stays visible.
  EXPECT_EQ(rdsText(QByteArray("A\rB_")), QStringLiteral("A B_"));
}

}  // namespace
}  // namespace korvian
