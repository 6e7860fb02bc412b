/*
 * Checks the defaults of a new set of port records, the search of the forwarding table, and
 * closing records that were never opened.
 */
#include "main/shell/gps_values/gps_ports.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(GpsPorts, TableAndRecords) {
  GpsPorts ports;
  EXPECT_EQ(ports.TMCPort.Einstellung, "38400,n,8,1");
  EXPECT_TRUE(ports.GPSPort.Einstellung.isEmpty());
  ports.PortTabelle[1] = 20;
  ports.PortTabelle[GpsPorts::kVirtPortIndex] = 21;
  EXPECT_TRUE(ports.inPortTabelle(20));
  EXPECT_TRUE(ports.inPortTabelle(21));
  // Eight of the ten slots searched still hold 0, which marks a free slot and so must not count as
  // found.
  EXPECT_FALSE(ports.inPortTabelle(0));
  EXPECT_FALSE(ports.inPortTabelle(3));

  // Closing records that were never opened touches no descriptor.
  const ComPortTabelle tabelle(QStringLiteral("/nonexistent"));
  const W32Comms comms(tabelle);
  ports.alleSchliessen(comms);
  EXPECT_EQ(ports.GPSPort.Handle, 0);
  EXPECT_FALSE(ports.SplitterPort.Offen);
}

}  // namespace
}  // namespace korvian
