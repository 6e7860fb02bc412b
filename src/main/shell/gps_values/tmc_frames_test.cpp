/*
 * Pins the TMC frames byte by byte, so that a change in letters, parameters or padding shows up at
 * once. It also covers the limits of the station byte, the order in which the emulated receiver
 * picks a request, and the two detection patterns.
 */
#include "main/shell/gps_values/tmc_frames.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// fromHex skips characters that are not hexadecimal digits, so the stray spaces in some literals
// below do no harm.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(TmcFrames, RequestsSentByTheProgram) {
  EXPECT_EQ(TmcFrames::version(), hex("FF56787856"));
  EXPECT_EQ(TmcFrames::moduleSetupC(), hex("FF430D0043"));
  EXPECT_EQ(TmcFrames::moduleSetupA(), hex("FF41096D41"));
  EXPECT_EQ(TmcFrames::stop(), hex("FF53787853"));
  // Station 125 is 7D in the third byte.
  EXPECT_EQ(TmcFrames::tune(125), hex("FF467D7846"));
  EXPECT_EQ(TmcFrames::tuneSpecialModule(125), hex("FF737D0573"));
}

TEST(TmcFrames, StationBytes) {
  EXPECT_EQ(TmcFrames::stationByte(87.5), 0);
  EXPECT_EQ(TmcFrames::stationByte(100.0), 125);
  EXPECT_EQ(TmcFrames::stationByte(108.0), 205);
  EXPECT_EQ(TmcFrames::stationByte(87.4), std::nullopt);
  // 1131 - 875 = 256, the first value that no longer fits a byte; 87.4 MHz misses the lower end
  // with -1.
  EXPECT_EQ(TmcFrames::stationByte(113.1), std::nullopt);
}

TEST(TmcFrames, EmulatedReceiverAnswers) {
  struct Case {
    const char* received;
    QList<QByteArray> answers;
  };
  const Case cases[] = {
      {"FF56787856", {hex("3F000056042321010 13F")}},
      {"FF53787853", {hex("3F0000530 06F6B00003F")}},
      {"FF467D7846", {hex("3F0000467D015500003F")}},
      {"FF797D0179", {hex("3F000079006F6B00003F"), hex("3F0000667D015500003F")}},
      {"FF78000178", {hex("3F000078006F6B00003F")}},
      // Both S and V: only the first in the order S, V, F, y, x is answered.
      {"FF56787856FF53787853", {hex("3F000053006F6B00003F")}},
      // F is recognised with the station byte of the text's third byte.
      {"FF467D7846FF46107846", {hex("3F0000467D015500003F")}},
      {"FF46", {}},
      {"24475047", {}},
  };
  // The request text is printed on failure, as it is what tells the cases apart.
  for (const Case& c : cases) {
    EXPECT_EQ(TmcFrames::emulationAnswers(hex(c.received)), c.answers) << c.received;
  }
}

TEST(TmcFrames, DetectionPatterns) {
  EXPECT_TRUE(TmcFrames::isReceiverAnswer(hex("41423F000053")));
  EXPECT_FALSE(TmcFrames::isReceiverAnswer(hex("3F0001")));
  // The leading x shows that the pattern may stand anywhere in the text.
  EXPECT_TRUE(TmcFrames::isModemProbeRejection(QByteArray("x") + hex("4572720000 3F")));
  EXPECT_FALSE(TmcFrames::isModemProbeRejection("OK\r\n"));
}

}  // namespace
}  // namespace korvian
