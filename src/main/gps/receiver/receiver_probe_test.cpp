/*
 * Feeds fixed buffers to EmpfaengerBefund and compares everything it has gathered afterwards. The
 * table test runs one or more looks per case on a fresh object, which shows both what a single
 * look finds and what adds up over several. The second test follows one buffer through successive
 * looks and checks what is left of it. SiRF input comes from the program's own frame builder, the
 * NMEA and u-blox input from literal sentences.
 */
#include "main/gps/receiver/receiver_probe.h"

#include "main/gps/receiver/receiver_commands.h"
#include "main/shell/gps_values/tmc_frames.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// One case: the buffers in the order of the looks, then the state expected after the last one.
struct BefundFall {
  const char* name;
  QList<QByteArray> blicke;  // the buffer at each look, before the look trims it
  int art;
  int saetze;
  // Each entry carries its two trailing blanks, so "GGA  " is the exact text after one GGA.
  const char* liste;
  const char* ublox;
  bool tmc;
  bool gps;
  bool beidou;
};

// A single frame holds no boundary. Two in a row bring the end B0 B3 and the start A0 A2 together,
// which is the pattern looked for.
QByteArray sirf() { return ReceiverCommands::sirfFrame(QByteArray(40, '\x29')); }

const QByteArray kGga = "$GPGGA,083723.00,5155.55442,N,00434.65873,E,1,06,2.51,-4.0,M,46.0,M,,*70\r\n";
// Three start-up lines in one buffer: a greeting, the hardware and the firmware. A single look
// reads all three for the description, yet counts only the first "$".
const QByteArray kUbloxStart =
    "$GPTXT,01,01,02,u-blox ag - www.u-blox.com*50\r\n$GPTXT,01,01,02,HW  UBX-G70xx  00070000 *77\r\n"
    "$GPTXT,01,01,02,EXT CORE 1.00 (59842) Jun 27 2012 17:43:52*59\r\n";

TEST(EmpfaengerBefundTest, RecognisesWhatAReceiverSends) {
  // A look counts one sentence start however many the buffer holds, so two GGA in one buffer give
  // `saetze` 1, and a second look gives 2. The talker GN sets neither flag checked here, GB sets
  // BeiDou. An unknown type still counts as a sentence but leaves the list empty.
  const BefundFall faelle[] = {
      {"nmea", {kGga + kGga}, 0, 1, "GGA  ", "", false, true, false},
      {"talkers GN and GB",
       {"$GNGGA,1,2,3,4,5,6,7,8,9,10,11,12,13,14*00\r\n", "$GBGSV,1,1,04,01,02,03,04,05,06,07,08*00\r\n"},
       0, 2, "GGA  GSV  ", "", false, false, true},
      {"a type listed once", {kGga + kGga, kGga}, 0, 2, "GGA  ", "", false, true, false},
      {"unknown types counted, not listed", {"$GPXYZ,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16*00\r\n"}, 0, 1, "",
       "", false, true, false},
      {"one SiRF boundary", {sirf() + sirf()}, 4, 0, "", "", false, false, false},
      {"two looks at SiRF boundaries", {sirf() + sirf(), sirf() + sirf()}, 5, 0, "", "", false, false, false},
      {"SiRF status among NMEA",
       {kGga + QByteArray("\xA0\xA2\x00\x02\x12\x01\x00\x13\xB0\xB3", 10)}, 10, 1, "GGA  ", "", false, true, false},
      {"TMC receiver's answer", {QByteArray(60, 'x') + QByteArray("\x3F\x00\x00", 3)}, 0, 0, "", "", true, false,
       false},
      {"GSS from a TMC receiver", {"$GPGSS,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20*00\r\n"}, 0, 1,
       "GSS(TMC)  ", "", false, true, false},
      {"u-blox hardware and firmware", {kUbloxStart}, 0, 1, "", "u-blox Chip (UBX-G70xx) - FW 1.00", false, true,
       false},
      {"u-blox antenna", {kUbloxStart + "$GPTXT,01,01,02,ANTSTATUS=OK*3B\r\n"}, 0, 1, "",
       "u-blox Chip (UBX-G70xx) - FW 1.00\r\nStatus OK", false, true, false},
      {"u-blox without the hardware line", {"$GPTXT,01,01,02,u-blox ag - www.u-blox.com*50\r\n"}, 0, 1, "",
       "u-blox Chip", false, true, false},
      {"the first u-blox text stays",
       {"$GPTXT,01,01,02,u-blox ag - www.u-blox.com*50\r\n", kUbloxStart}, 0, 2, "", "u-blox Chip", false, true,
       false},
  };
  for (const BefundFall& fall : faelle) {
    EmpfaengerBefund befund;
    Satellitensysteme systeme;
    // `puffer` is a copy, because auswerten() trims the buffer it is given and the table is const.
    for (QByteArray puffer : fall.blicke) befund.auswerten(puffer, systeme);
    // Names the case in a failure message, as the expectations below are shared by all cases.
    SCOPED_TRACE(fall.name);
    EXPECT_EQ(befund.art, fall.art);
    EXPECT_EQ(befund.saetze, fall.saetze);
    EXPECT_EQ(befund.liste, QLatin1String(fall.liste));
    EXPECT_EQ(befund.ubloxText, QString::fromLatin1(fall.ublox));
    EXPECT_EQ(befund.tmcEmpfaenger, fall.tmc);
    EXPECT_EQ(systeme.SystemGPS, fall.gps);
    EXPECT_EQ(systeme.SystemBeiDou, fall.beidou);
  }
}

// A look frames one sentence: the buffer keeps what follows its "$", so the next look finds the
// next sentence.
TEST(EmpfaengerBefundTest, ALookConsumesUpToTheFirstSentenceStart) {
  QByteArray puffer = "noise" + kGga + "$GPRMC,rest";
  EmpfaengerBefund befund;
  Satellitensysteme systeme;
  EXPECT_TRUE(befund.auswerten(puffer, systeme));
  // The noise and the "$" are gone, and the type stays readable at the front.
  EXPECT_TRUE(puffer.startsWith("GPGGA,"));
  // The rest of the first GGA has no further "$", so this look goes on to the RMC.
  EXPECT_TRUE(befund.auswerten(puffer, systeme));
  EXPECT_EQ(puffer, "GPRMC,rest");
  EXPECT_EQ(befund.liste, u"GGA  RMC  ");
  QByteArray ohneSatz = "no sentence here";
  // Without a "$" the look returns false, and the count checked next stays at 2.
  EXPECT_FALSE(befund.auswerten(ohneSatz, systeme));
  EXPECT_EQ(befund.saetze, 2);
  // Only two bytes remain from the "$" on. The talker slice is shortened to them and the type is
  // empty, but the start still counts and "G" is left.
  QByteArray amEnde = "tail$G";  // a start too short for its talker
  EXPECT_TRUE(befund.auswerten(amEnde, systeme));
  EXPECT_TRUE(amEnde == "G");
}

}  // namespace
}  // namespace korvian
