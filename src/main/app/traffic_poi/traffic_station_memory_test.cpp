/*
 * Checks that the station memory works on the traffic state itself: values set through it are read
 * back from the state's own table, and slots outside the range are tried too.
 */
#include "main/app/traffic_poi/traffic_station_memory.h"

#include "common/run/clock.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TrafficStationMemory, ActsOnTheTrafficStateStationTable) {
  VerkehrsZustand zustand;
  ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
  // A known tick makes the time marks exact: 100000 - 14000 = 86000 and 100000 - 27000 = 73000.
  clock.advanceMs(100000);
  TrafficStationMemory memory(zustand, clock);
  zustand.SenderNr = 3;
  zustand.SenderTabelle[3].name = "SWR3____";
  zustand.SenderTabelle[3].radiotext = QStringLiteral("Nachrichten");
  zustand.SenderTabelle[3].textPuffer[0] = 'X';

  EXPECT_EQ(memory.current(), 3);
  memory.setFrequency(3, 1012);
  memory.setHoldState(3, 2);
  memory.setTableNumber(3, 0);
  memory.clearNameAndText(3);
  memory.moveTimeMarksBack(14000, 27000);
  const SenderZeile& station = zustand.SenderTabelle[3];
  EXPECT_EQ(memory.frequency(3), 1012);
  EXPECT_EQ(memory.holdState(3), 2);
  EXPECT_EQ(station.tabellenNummer, 0);
  // A cleared name and text buffer keep their fixed widths, filled with underscores and spaces;
  // only the radiotext becomes empty.
  EXPECT_EQ(station.name, QByteArray(8, '_'));
  EXPECT_TRUE(station.radiotext.isEmpty());
  EXPECT_EQ(station.textPuffer, QByteArray(64, ' '));
  EXPECT_EQ(zustand.TMCSperreBis, 86000);
  EXPECT_EQ(zustand.TMCEmpfaengerHalten, 73000);

  // slots outside 1..4 read as empty and take nothing
  for (const int slot : {0, 5, -1}) {
    memory.setFrequency(slot, 900);
    EXPECT_EQ(memory.frequency(slot), 0);
  }
  // Row 0 is read from the state directly, because the memory would report 0 for it even after a
  // stray write.
  EXPECT_EQ(zustand.SenderTabelle[0].frequenz, 0);
}

}  // namespace
}  // namespace korvian
