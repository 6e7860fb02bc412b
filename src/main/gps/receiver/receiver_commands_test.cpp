/*
 * Checks the NMEA checksum helpers and the command bytes built for SiRF, u-blox and the special
 * receiver family against fixed expected bytes. The checksum tests come first, because the SiRF
 * NMEA test relies on nmeaChecksumMatches to judge generated sentences. SiRF payloads are checked
 * by length and sum, and some are then compared again as whole frames. The tests share no state
 * and open no port: the functions under test return bytes that are compared in memory.
 */
#include "main/gps/receiver/receiver_commands.h"

#include "main/shell/gps_values/nmea_checksum.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using namespace ReceiverCommands;

// QByteArray::fromHex skips characters that are not hexadecimal digits, so the expected frames
// below can be grouped with blanks.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(NmeaChecksum, KnownSentences) {
  struct Case {
    const char* sentence;
    const char* checksum;
  };
  // Sentences stand here with and without a star, because the sum must end at the star and not
  // take in the digits behind it. A lone "$" has nothing to sum and gives 00.
  const Case cases[] = {
      {"$PSRF107,0,1000,1000", "3D"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", "47"},
      {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "48"},
      {"$PSRF100,0,4800,8,1,0", "0F"},
      {"$PSRF100,0,38400,8,1,0", "3C"},
      {"$PSRF104,0,0,0,48000,237759,922,12,4", "2D"},
      {"$", "00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemAPI::NMEAPruefsumme(c.sentence), QString::fromLatin1(c.checksum)) << c.sentence;
  }
}

TEST(NmeaChecksum, MatchComparesTheValueAndNeedsStar) {
  EXPECT_TRUE(SystemAPI::nmeaChecksumMatches("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*49"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_TRUE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3D"));
  // Some receivers write the digits in lower case.
  EXPECT_TRUE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3d"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3e"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3"));
  // "G" follows "F" and ":" follows "9" in ASCII, so these two cases catch a digit test whose
  // range is one too wide.
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3G"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("$PSRF107,0,1000,1000*3:"));
}

// The sum is taken several bytes at a time: every length and every position of a byte counts
// as in a sum of one byte after the other.
TEST(NmeaChecksum, EveryLengthSumsAsByteAfterByte) {
  // Lengths 0 to 40 pass below, at and above 8, 16 and 32 bytes, so full blocks occur with
  // different numbers of bytes left over.
  for (int laenge = 0; laenge <= 40; ++laenge) {
    QByteArray satz = "$";
    quint8 erwartet = 0;
    for (int i = 0; i < laenge; ++i) {
      // Only letters A to Z arise, so no star can end the sum early. Steps of 7 make neighbours
      // differ, and adding the length shifts the start: length 3 begins "D", "K", "R".
      const char c = static_cast<char>('A' + (i * 7 + laenge) % 26);
      satz += c;
      erwartet ^= static_cast<quint8>(c);
    }
    EXPECT_EQ(SystemAPI::nmeaChecksumValue(satz), erwartet) << satz.constData();
    // Without the two bytes of the line end, the sentence ends in its star and two digits.
    const QByteArray mitSumme = SystemAPI::nmeaSentence(satz).chopped(2);
    EXPECT_TRUE(SystemAPI::nmeaChecksumMatches(mitSumme)) << mitSumme.constData();
    EXPECT_EQ(SystemAPI::nmeaChecksumValue(mitSumme + ",X*00"), erwartet) << "the sum ends at the first star";
    QByteArray falsch = mitSumme;
    if (laenge > 0) {
      // Index 0 is the "$", so index `laenge` is the last summed byte. Flipping its lowest bit
      // changes the XOR by 1, which must break the match. Length 0 is left out because that index
      // would hit the "$" itself.
      falsch[laenge] = static_cast<char>(falsch[laenge] ^ 0x01);
      EXPECT_FALSE(SystemAPI::nmeaChecksumMatches(falsch)) << falsch.constData();
    }
  }
  // A star as the first byte is not summed and ends nothing; its digits are the ones compared.
  EXPECT_EQ(SystemAPI::nmeaChecksumValue("*AB*"), 'A' ^ 'B');
  // The sum from index 1 is '0' ^ '3' = 0x30 ^ 0x33 = 0x03, and the digits behind the leading star
  // read 03 too.
  EXPECT_TRUE(SystemAPI::nmeaChecksumMatches("*03"));
  // 'A' ^ 'B' is 0x03 as well, but the digits compared are the AB behind the first star, not the
  // 03 at the end.
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches("*AB*03"));
  EXPECT_FALSE(SystemAPI::nmeaChecksumMatches(""));
}

TEST(SirfBinary, PayloadChecksumsAsPublished) {
  struct Case {
    const char* name;
    QByteArray payload;
    // Length of the payload alone, before CheckSumSIRF appends its two bytes.
    int length;
    const char* checksum;
  };
  const Case cases[] = {
      {"nmea 4800", sirfSwitchToNmeaPayload(4800), 24, "016C"},
      {"nmea 9600", sirfSwitchToNmeaPayload(9600), 24, "013F"},
      {"gga+vtg 4800", sirfNmeaGgaVtgPayload(4800), 24, "0161"},
      {"gga+vtg 9600", sirfNmeaGgaVtgPayload(9600), 24, "0134"},
      {"factory reset", sirfFactoryResetPayload(), 25, "0114"},
      {"cold start", sirfColdStartPayload(), 25, "0AE2"},
      {"power mask 25", sirfPowerMaskPayload(25), 3, "00C1"},
      {"elevation mask 7", sirfElevationMaskPayload(7), 5, "0103"},
      {"full power", sirfPowerPayload(100), 9, "026D"},
      {"sbas", sirfDgpsSbasPayload(), 7, "0086"},
      {"dgps on", sirfDgpsModePayload(true), 3, "00A8"},
      {"dgps off", sirfDgpsModePayload(false), 3, "00AA"},
      {"poll version", sirfPollVersionPayload(), 2, "0084"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.payload.size(), c.length) << c.name;
    // The last two bytes are the appended sum, high byte first. The power mask payload 8C 1C 19
    // gives 140 + 28 + 25 = 193 = 00C1.
    EXPECT_EQ(CheckSumSIRF(c.payload).right(2), hex(c.checksum)) << c.name;
  }
}

TEST(SirfBinary, ReducedPowerCapsAtTwentyFive) {
  // 50 is sent as 0x19 = 25, while 10 below passes unchanged as 0x0A. The last four bytes are the
  // same in both.
  EXPECT_EQ(sirfPowerPayload(50), hex("9700000019000000C8"));
  EXPECT_EQ(sirfPowerPayload(10), hex("970000000A000000C8"));
}

TEST(SirfBinary, ChecksumKeepsLowFifteenBits) {
  const QByteArray payload(200, static_cast<char>(0xFF));  // sum 51000 = 0xC738
  // 0xC738 & 0x7FFF = 0x4738, so only the top bit is lost.
  EXPECT_EQ(sirfChecksum(payload), 0x4738);
}

TEST(SirfBinary, FrameAndVersionAnswer) {
  EXPECT_EQ(sirfFrame(sirfPollVersionPayload()), hex("A0A200028400 0084B0B3"));
  // Two stray bytes stand before the frame, so the header has to be searched for. The length 0x15
  // = 21 covers the 06 and the 20 characters of text.
  const QByteArray answer = hex("0000A0A2001506") + "GSW3.2.4_3.1.00.12-S" + hex("1234B0B3");
  EXPECT_EQ(sirfVersionText(answer), QByteArray("GSW3.2.4_3.1.00.12-S"));
  // With fewer than 20 characters behind the header the result is empty, not a partial text.
  EXPECT_TRUE(sirfVersionText(hex("A0A2001506") + "short").isEmpty());
}

TEST(SirfBinary, OptimalSettingsEndEachFrameWithCrLf) {
  // The mask of 25 dBHz is sent as 0x19, the 7 degrees as 0x0046 = 70, that is in tenths.
  EXPECT_EQ(sirfOptimalSettings(), hex("A0A20003 8C1C19 00C1 B0B3 0D0A"
                                       "A0A20005 8B00320046 0103 B0B3 0D0A"
                                       "A0A20009 97000003E8000003E8 026D B0B3 0D0A"));
}

TEST(SirfNmea, SwitchAndColdStartSentences) {
  // Only the rate before the first comma is taken from the setting; the sentence brings its own
  // 8,1,0.
  EXPECT_EQ(psrfSwitchToSirf("4800,n,8,1"), QByteArray("$PSRF100,0,4800,8,1,0*0F\r\n"));
  EXPECT_EQ(psrfSwitchToSirf("38400,n,8,1"), QByteArray("$PSRF100,0,38400,8,1,0*3C\r\n"));
  EXPECT_EQ(psrfColdStartPosition("4800,n,8,1"),
            QByteArray("$PSRF104,0,0,0,48000,237759,922,12,4*2D\r\n"));
  const QList<QByteArray> only = psrfGgaVtgOnly();
  ASSERT_EQ(only.size(), 7);
  EXPECT_TRUE(only.first().startsWith("$PSRF103,01,00,00,01*"));
  EXPECT_TRUE(only.last().startsWith("$PSRF103,00,00,01,01*"));
  // The prefixes above leave the checksums open; here each sentence of both lists is verified
  // without its CR LF.
  for (const QByteArray& sentence : only + psrfColdStartOutputs()) {
    EXPECT_TRUE(SystemAPI::nmeaChecksumMatches(sentence.chopped(2))) << sentence.constData();
  }
}

TEST(Ubx, MessagesAndChecksumForms) {
  // The sums run from 06 on. CK_A is 06 + 04 + 04 + 01 = 0F, and CK_B adds up the running values
  // 06, 0A, 0E four times and 0F twice to 0x66.
  EXPECT_EQ(ubxSoftwareReset(), hex("B56206040400000001000F66"));
  EXPECT_EQ(ubxColdStart(), hex("B5620604 0400FFFF00000C5D"));
  EXPECT_EQ(SystemAPI::UBXPruefsumme(hex("B56206040400FFFF0000"), true), QByteArray("0C5D"));
  EXPECT_EQ(SystemAPI::UBXPruefsumme(hex("B56206040400FFFF0000"), false), hex("0C5D"));
}

TEST(SpecialReceiver, GgaVtgCommandIsFramedAndCarriesTheXorOfItsMessage) {
  const QByteArray command = specialReceiverGgaVtg();
  EXPECT_EQ(command, hex("2525F1040101010100000000F50D0A0301"));
  // "%%", message, XOR of the message, CR LF, then two trailing bytes.
  ASSERT_EQ(command.size(), 17);
  EXPECT_TRUE(command.startsWith("%%"));
  char check = 0;
  // Indexes 2 to 11 hold the message and index 12 its XOR: F1 ^ 04 = F5, as the four 01 bytes
  // cancel out.
  for (qsizetype i = 2; i < 12; ++i) check ^= command[i];
  EXPECT_EQ(check, command[12]);
  EXPECT_EQ(command.mid(13, 2), QByteArray("\r\n"));
}

}  // namespace
}  // namespace korvian
